#pragma once

#include "TvoLongPressSlider.h"

/**
    A vector-drawn horizontal slider: a rounded track in a darker shade of colour with
    a square thumb in colour, 2 pixels inside the track's frame at both ends of its
    travel, and a frame in colour.

    Drags move the value from where it was (no jump to the pointer); the scroll wheel
    does not move it, and it has no text box.
*/
class TvoCustomSlider final : public TvoLongPressSlider
{
public:
    /** Sizes the slider width x height. */
    TvoCustomSlider (int width, int height, bool directionLock);
    ~TvoCustomSlider() override;

    /** The thumb and frame colour; the track is this darkened twice. */
    juce::Colour colour;

    /** Corner size of the track and frame; the thumb's is one less. */
    float cornerSize = 6.0f;

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomSlider)
};
