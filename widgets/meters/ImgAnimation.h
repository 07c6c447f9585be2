#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A film strip whose frame follows a value from 0 to 1. The frame is drawn unscaled at
    the top-left corner; without a valid strip the component is a black rectangle.

    Display only: it ignores the mouse and reports nothing. Message thread only.
*/
class ImgAnimation : public juce::Component
{
public:
    /** Keeps the strip (frames stacked vertically) and its frame count, showing frame 0.
        A count below 1 counts as 1. */
    ImgAnimation (juce::Image filmStrip, int frames);

    /** Stores the value and shows the frame for it: the whole-number part of
        value * (numFrames - 1), held to the strip's frames (NaN shows frame 0). Repaints
        only when there is more than one frame to choose from. */
    void setValue (float v);

    /** The frame, or black without a strip. */
    void paint (juce::Graphics& g) override;

    //==============================================================================
    juce::Image filmStrip;

    /** The last value set. */
    float value = 0.0f;

    /** Frames in the strip (at least 1). */
    int numFrames;

    /** The frame shown. */
    int currentFrame = 0;

    /** Size of one frame; set only when the strip is valid. */
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnimation)
};
