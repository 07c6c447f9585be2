/*
 * Draws a level as a column of coloured segments with an optional held peak. setSpecs() fills the
 * colour array, whose size is the segment count, and setValue() turns a value into a level and
 * asks for a repaint. paint() does the rest: it lights the segments and also raises, draws and
 * expires the peak, so the hold advances with paints, not with calls to setValue().
 */
#include "TvoVuMeter2.h"

#include "MeterScale.h"

TvoVuMeter2::TvoVuMeter2 (int rate)
    : refreshRate (rate)
{
    setSpecs (7, 2, 1);
}

void TvoVuMeter2::setSpecs (int green, int yellow, int red)
{
    segmentColours.clearQuick();

    const auto add = [this] (int count, juce::Colour colour)
    {
        for (int i = 0; i < juce::jmin (count, maximumSegmentsPerColour); ++i)
            segmentColours.add (colour);
    };

    // Brightness is limited to 1, so the red stays pure red.
    add (green, juce::Colours::green.withBrightness (0.7f));
    add (yellow, juce::Colours::yellow.withBrightness (0.8f));
    add (red, juce::Colours::red.withBrightness (1.1f));
}

void TvoVuMeter2::setValue (float value)
{
    const auto range = MeterScale::usableRange (dbMin, dbMax, { startDbMin, startDbMax });
    // With the range -60 to 0 dB, a gain of 0.5 is about -6 dB and gives level 0.9.
    level = MeterScale::levelForValue (value, linearScale, range);
    repaint();
}

juce::Colour TvoVuMeter2::segmentColour (int index) const
{
    return juce::isPositiveAndBelow (index, segmentColours.size()) ? segmentColours.getUnchecked (index)
                                                                   : juce::Colour();
}

void TvoVuMeter2::drawSegment (juce::Graphics& g, float y, float width, float segmentHeight, juce::Colour colour) const
{
    g.setColour (colour);

    if (roundedStyle)
    {
        g.fillEllipse (1.0f, y, width - 2.0f, segmentHeight - 2.0f);
        return;
    }

    g.fillRect (0.0f, y, width, segmentHeight);

    // The separator at the segment's top edge.
    g.setColour (backgroundColour);
    g.drawLine (1.0f, y, width - 1.0f, y, 2.0f);
}

void TvoVuMeter2::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto count = segmentColours.size();

    g.fillAll (backgroundColour);

    // Without segments there is no segment height, and nothing to light or hold.
    if (count > 0)
    {
        const auto segmentHeight = h / (float) count;
        const auto topOf = [&] (int i) { return reversed ? (float) i * segmentHeight : h - (float) (i + 1) * segmentHeight; };

        // The level is public and may hold anything; it is drawn within 0 ... 1.
        const auto drawnLevel = MeterScale::levelInRange (level);
        // Level 0.75 with 10 segments gives 7.5: seven segments are drawn in full and the eighth
        // with alpha 0.5.
        const auto lit = drawnLevel * (float) count;
        const auto full = juce::jlimit (0, count, (int) lit);

        for (int i = 0; i < full; ++i)
            drawSegment (g, topOf (i), w, segmentHeight, segmentColour (i));

        if (full < count)
            drawSegment (g, topOf (full), w, segmentHeight, segmentColour (full).withAlpha (lit - (float) full));

        if (holdPeak && ! reversed)
        {
            // Strictly greater, so a steady level does not restart the hold.
            if (drawnLevel > peakLevel)
            {
                holdCounter = 0;
                peakLevel = drawnLevel;
                const auto k = (int) ((float) count * drawnLevel);
                // Top edge of the highest full segment. Below one whole segment k is 0 and the
                // edge is the component's bottom, so the peak's fill lies out of view.
                peakY = (float) getHeight() - (float) k * segmentHeight;
                peakColour = segmentColour (juce::jmax (0, juce::jmin (count - 1, k - 1)));
            }

            if (peakY >= 0.0f)
                drawSegment (g, peakY, w, segmentHeight, peakColour.withAlpha (1.0f));

            // Tested after drawing, so the expiring peak is still shown in this paint; the next
            // one takes the current level as its new peak.
            if (holdCounter++ >= holdTime)
            {
                holdCounter = 0;
                peakLevel = 0.0f;
                peakY = -1.0f;
            }
        }
    }

    g.setColour (backgroundColour.brighter (0.4f));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
}
