/*
 * Draws a background picture and, over it, one frame of a vertical needle strip. setValue() picks
 * the frame and paint() limits it again, since the index is also open to direct writes.
 */
#include "NeedleVuMeter.h"

#include "MeterScale.h"

NeedleVuMeter::NeedleVuMeter (const juce::Image& background, const juce::Image& needle, int frames)
    : backgroundImage (background)
    , needleStrip (needle)
    , numFrames (juce::jmax (1, frames))
{
    if (needleStrip.isValid())
    {
        frameWidth = needleStrip.getWidth();
        // Integer division: a strip with fewer rows than frames gets height 0, and paint() then
        // leaves the needle out.
        frameHeight = needleStrip.getHeight() / numFrames;
    }
}

void NeedleVuMeter::setValue (float value)
{
    currentFrame = MeterScale::frameForValue (value, numFrames);
    repaint();
}

int NeedleVuMeter::getDrawnFrame() const noexcept
{
    // A frame written from outside may lie past the strip: the nearer end is shown.
    return juce::jlimit (0, numFrames - 1, currentFrame);
}

void NeedleVuMeter::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (needleStrip.isValid() && frameHeight > 0)
        g.drawImage (needleStrip, 0, 0, frameWidth, frameHeight, 0, getDrawnFrame() * frameHeight, frameWidth, frameHeight);
}
