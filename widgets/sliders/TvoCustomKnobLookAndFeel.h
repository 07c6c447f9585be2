#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    How TvoCustomKnob draws itself: a filled round body with a thin ring, an optional
    label in its middle and a short pointer bar touching the rim.

    The colours are this look-and-feel's own colour settings (setColour on it, not on
    the slider): juce::Slider::backgroundColourId for the body,
    textBoxOutlineColourId for the ring (and a text box's outline), thumbColourId for the
    pointer and textBoxTextColourId for the inner label.
*/
class TvoCustomKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit TvoCustomKnobLookAndFeel (float radiusReductionToUse);
    ~TvoCustomKnobLookAndFeel() override;

    /** Text drawn in the middle of the knob; empty draws none. */
    juce::String innerLabel;

    /** Pixels taken off the knob's radius. */
    float radiusReduction;

    /** The body's radius in an area of this size: the smaller half, in whole pixels, less
        the reduction. 0 or less (or not a number) means the body is not drawn. */
    static float getKnobRadius (int width, int height, float reduction) noexcept;

    /** @internal */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomKnobLookAndFeel)
};
