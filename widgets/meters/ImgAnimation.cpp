/*
 * Shows one frame of a vertical film strip: setValue() turns a value into a frame index, and
 * paint() copies that frame's rows to the top-left corner.
 */
#include "ImgAnimation.h"

#include "MeterScale.h"

ImgAnimation::ImgAnimation (juce::Image strip, int frames)
    : filmStrip (std::move (strip))
    , numFrames (juce::jmax (1, frames))
{
    if (filmStrip.isValid())
    {
        frameWidth = filmStrip.getWidth();
        // Whole rows per frame: 1000 rows in 128 frames give 7 each, and the last 104 rows are
        // left over.
        frameHeight = filmStrip.getHeight() / numFrames;
    }
}

void ImgAnimation::setValue (float v)
{
    value = v;
    currentFrame = MeterScale::frameForValue (v, numFrames);

    if (numFrames >= 2)
        repaint();
}

void ImgAnimation::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    if (frameHeight <= 0)
        return;

    // currentFrame is public: a value written from outside is held to the strip.
    const auto frame = juce::jlimit (0, numFrames - 1, currentFrame);
    g.drawImage (filmStrip, 0, 0, frameWidth, frameHeight, 0, frame * frameHeight, frameWidth, frameHeight);
}
