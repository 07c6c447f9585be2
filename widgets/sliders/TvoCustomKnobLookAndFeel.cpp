#include "TvoCustomKnobLookAndFeel.h"

#include <cmath>

TvoCustomKnobLookAndFeel::TvoCustomKnobLookAndFeel (float radiusReductionToUse)
    : radiusReduction (radiusReductionToUse)
{
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF404040));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF606060));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xFFABAB2A));
}

TvoCustomKnobLookAndFeel::~TvoCustomKnobLookAndFeel() = default;

float TvoCustomKnobLookAndFeel::getKnobRadius (int width, int height, float reduction) noexcept
{
    return (float) juce::jmin (width / 2, height / 2) - reduction;
}

void TvoCustomKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                 float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto radius = getKnobRadius (width, height, radiusReduction);

    // A reduction larger than the knob leaves nothing to draw; a negative ellipse must
    // not reach the renderer.
    if (! (radius > 0.0f) || ! std::isfinite (radius))
        return;

    const auto centreX = (float) x + 0.5f * (float) width;
    const auto centreY = (float) y + 0.5f * (float) height;
    const juce::Rectangle<float> knob (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);

    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (knob);

    if (innerLabel.isNotEmpty())
    {
        g.setColour (findColour (juce::Slider::textBoxTextColourId));
        g.setFont (12.0f);
        g.drawText (innerLabel, knob.toType<int>(), juce::Justification::centred, true);
    }

    g.setColour (findColour (juce::Slider::textBoxOutlineColourId));
    g.drawEllipse (knob, 1.0f);

    // A position that is not a number (an empty range) points at the start.
    const auto position = std::isnan (sliderPos) ? 0.0f : juce::jlimit (0.0f, 1.0f, sliderPos);
    const auto angle = rotaryStartAngle + position * (rotaryEndAngle - rotaryStartAngle);

    juce::Path pointer;
    pointer.addRectangle (-1.5f, -radius, 3.0f, 0.3f * radius);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}
