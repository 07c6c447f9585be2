#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Draws the soft shadow of a widget. It is placed behind the widget once, when it is
    built, and keeps that place: it follows no later move, resize or hiding of the
    widget.

    The constructor sizes the shadower for the blurred, offset shadow, adds it to the
    widget's parent and brings the widget back in front of it. The widget must already
    have its parent and its final bounds.

    The shadow takes no mouse clicks: a neighbour lying under its margin stays
    clickable there. Its blur radius is held to maximumRadius, since every paint costs
    about the cube of it; a radius of 0 or less draws the shape unblurred, moved by the
    offset.
*/
class TvoDropShadower final : public juce::Component
{
public:
    /** Builds, places and shows the shadow of target.

        @param shape  the outline that casts the shadow in the target's own coordinates;
                      an empty path stands for the target's rectangle.
    */
    TvoDropShadower (juce::Component& target, juce::Colour colour, int radius,
                     juce::Point<int> offset, juce::Path shape);

    ~TvoDropShadower() override;

    /** The largest blur radius drawn, in pixels: a larger one is held to it. At this
        radius a shadow of a 200 x 100 widget takes about 12 ms per paint (at 10 about
        2.5 ms, at 320 about a second). */
    static constexpr int maximumRadius = 32;

    void paint (juce::Graphics& g) override;

    /** The outline that casts the shadow, in the shadower's own coordinates. */
    const juce::Path& getShape() const noexcept { return shape; }

    /** The colour, blur radius and offset of the shadow. */
    const juce::DropShadow& getShadow() const noexcept { return shadow; }

private:
    juce::Component& target;
    juce::DropShadow shadow;
    juce::Path shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoDropShadower)
};
