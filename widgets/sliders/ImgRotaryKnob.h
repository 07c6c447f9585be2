#pragma once

#include "TvoLongPressSlider.h"

/**
    A rotary knob that shows one frame of a film strip: frames of equal height stacked
    vertically, frame 0 for the minimum and the last frame for the maximum. The frame is
    drawn at its own size at the top-left corner, not scaled; a disabled knob is drawn
    at opacity 0.2.

    A reversed knob runs the other way over the same range: it mirrors every value
    around the middle of the range (minimum + maximum - value), both in what it shows
    and in how dragging maps to values.

    It has no text box, and getTextFromValue gives only the text-value suffix.
*/
class ImgRotaryKnob final : public TvoLongPressSlider
{
public:
    /** A frame count below 1 counts as 1. With no picture the frame size stays 16 x 16
        and nothing is drawn. */
    ImgRotaryKnob (const juce::Image& filmStrip, int frameCount, bool reversed, bool directionLock);
    ~ImgRotaryKnob() override;

    juce::Image filmStrip;

    /** Number of frames in the strip (at least 1). */
    int numFrames = 2;

    /** The frame drawn last. */
    int currentFrame = 0;

    /** The size of one frame: the strip's width, and its height divided by numFrames
        (integer division). */
    int frameWidth = 16;
    int frameHeight = 16;

    bool reversed = false;

    /** The frame a value shows: 0 ... numFrames - 1, whatever the value or range. */
    int getFrameForValue (double value) const noexcept;

    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    juce::String getTextFromValue (double value) override;
    /** @internal */
    double proportionOfLengthToValue (double proportion) override;
    /** @internal */
    double valueToProportionOfLength (double value) override;

private:
    /** The value a reversed knob stands for. */
    double mirrored (double value) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgRotaryKnob)
};
