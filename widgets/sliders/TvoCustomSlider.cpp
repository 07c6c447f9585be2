#include "TvoCustomSlider.h"

TvoCustomSlider::TvoCustomSlider (int width, int height, bool directionLock)
    : TvoLongPressSlider (horizontalAxis, directionLock, LinearHorizontal)
{
    setSize (width, height);
    colour = juce::Colour (0xFFA0A0A0);
    repaint();

    setSliderSnapsToMousePosition (false);
    setScrollWheelEnabled (false);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
}

TvoCustomSlider::~TvoCustomSlider() = default;

void TvoCustomSlider::paint (juce::Graphics& g)
{
    const auto frameWidth = (float) juce::jmax (getWidth() - 1, 0);
    const auto frameHeight = (float) juce::jmax (getHeight() - 1, 0);
    const juce::Rectangle<float> frame (0.5f, 0.5f, frameWidth, frameHeight);

    g.setColour (colour.darker (1.0f).darker (1.0f));
    g.fillRoundedRectangle (frame, cornerSize);

    // The thumb's travel is never negative: in a slider narrower than it is high the
    // thumb stays at the left end instead of leaving the frame.
    const auto thumbSide = frameHeight - 4.0f;
    const auto travel = juce::jmax (0.0f, frameWidth - frameHeight);

    if (thumbSide > 0.0f)
    {
        const auto position = (float) getLinearProportion (getValue()) * travel;
        g.setColour (colour);
        g.fillRoundedRectangle (2.5f + position, 2.5f, thumbSide, thumbSide, cornerSize - 1.0f);
    }

    g.setColour (colour);
    g.drawRoundedRectangle (frame, cornerSize, 1.0f);
}
