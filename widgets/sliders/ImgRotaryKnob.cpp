/*
 * Turns the slider's value into a frame index and draws that part of the film strip. Mirroring for
 * a reversed knob happens in the value conversions and the frame choice, so the stored value
 * itself stays unmirrored.
 */
#include "ImgRotaryKnob.h"

ImgRotaryKnob::ImgRotaryKnob (const juce::Image& strip, int frameCount, bool isReversed, bool directionLock)
    : TvoLongPressSlider (bothAxes, directionLock, RotaryHorizontalVerticalDrag),
      filmStrip (strip),
      reversed (isReversed)
{
    setSliderSnapsToMousePosition (false);
    setRange (0.0, 1.0);
    setMouseDragSensitivity (128);

    // The frame height divides by the count.
    numFrames = juce::jmax (1, frameCount);
    currentFrame = 0;

    if (filmStrip.isValid())
    {
        frameWidth = filmStrip.getWidth();
        frameHeight = filmStrip.getHeight() / numFrames;
    }
}

ImgRotaryKnob::~ImgRotaryKnob() = default;

double ImgRotaryKnob::mirrored (double value) const noexcept
{
    // On a range of 0 to 1, 0.25 becomes 0.75. Applying it twice gives the value back, so one
    // function serves both conversions.
    return reversed ? getMinimum() + getMaximum() - value : value;
}

int ImgRotaryKnob::getFrameForValue (double value) const noexcept
{
    const auto lastFrame = juce::jmax (0, numFrames - 1);
    // Truncation leaves the last frame to the very end: with 128 frames, proportion 0.5 gives 63.5
    // and so frame 63.
    return juce::jlimit (0, lastFrame, (int) ((double) lastFrame * getLinearProportion (mirrored (value))));
}

void ImgRotaryKnob::paint (juce::Graphics& g)
{
    currentFrame = getFrameForValue (getValue());

    // A strip with fewer pixel rows than frames has a frameHeight of 0.
    if (! filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto sourceY = currentFrame * frameHeight;

    if (sourceY + frameHeight > filmStrip.getHeight())
        return;

    if (! isEnabled())
        g.setOpacity (0.2f);

    g.drawImage (filmStrip, 0, 0, frameWidth, frameHeight, 0, sourceY, frameWidth, frameHeight);
}

juce::String ImgRotaryKnob::getTextFromValue (double)
{
    return getTextValueSuffix();
}

double ImgRotaryKnob::proportionOfLengthToValue (double proportion)
{
    return mirrored (juce::Slider::proportionOfLengthToValue (proportion));
}

double ImgRotaryKnob::valueToProportionOfLength (double value)
{
    return juce::Slider::valueToProportionOfLength (mirrored (value));
}
