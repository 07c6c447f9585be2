#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A needle meter: one frame of a film strip (the needle) drawn over a background
    picture. Both pictures are drawn unscaled at the top-left corner; a meter larger than
    its pictures leaves the rest of its area undrawn.

    Display only: it ignores the mouse and reports nothing. Message thread only.
*/
class NeedleVuMeter : public juce::Component
{
public:
    /** Keeps both pictures and the strip's frame count; the frame shown is 0. A count
        below 1 counts as 1, so the whole strip is one frame. Without a strip the frame
        size is 0 x 0 and only the background is drawn. */
    NeedleVuMeter (const juce::Image& background, const juce::Image& needleStrip, int frames);

    /** Shows the frame for a proportion from 0 to 1 (the whole-number part of
        (numFrames - 1) * value) and repaints. Values outside 0 ... 1 show the nearer end,
        NaN shows frame 0. */
    void setValue (float value);

    /** The frame that paint draws: currentFrame held to the strip's frames. */
    int getDrawnFrame() const noexcept;

    /** Background, then the needle frame. */
    void paint (juce::Graphics& g) override;

    //==============================================================================
    juce::Image backgroundImage;
    juce::Image needleStrip;

    /** Frames stacked vertically in the strip (at least 1). */
    int numFrames;

    /** The frame to show; the owner may write it directly and repaint. */
    int currentFrame = 0;

    /** Size of one frame: the strip's width, and its height / numFrames. */
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleVuMeter)
};
