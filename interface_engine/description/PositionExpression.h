#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

/**
    Evaluates the position and size expressions of an interface description's PosX,
    PosY, Width and Height attributes.

    An expression is an optional anchor word (letters), an optional sign, an optional
    number and, for sizes, an optional percent sign, with blanks allowed between the
    word, the sign and the number. A position is read from the expression's first
    character; a size is the first place in the text where a number stands, with its word
    and sign in front of it. The base is the number, replaced by the value of the last
    anchor (in alphabetical order) that the word contains ignoring case, and the number
    is then added or subtracted as the sign says. A size number followed by "%" is that
    percentage of the interface's width or height, computed in single precision.

    The text is scanned once, so any length of input is evaluated in linear time and
    constant stack. Numbers saturate at maximumNumber and results at maximumCoordinate,
    so that sums of bounds always stay inside int.
*/
class PositionExpression final
{
public:
    PositionExpression() = delete;

    /** The x, y, width and height of the previous parameter; the anchor "last". */
    struct Bounds
    {
        int x = 0, y = 0, width = 0, height = 0;

        bool operator== (const Bounds& other) const noexcept
        {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };

    static constexpr int maximumNumber = 1000000;
    static constexpr int maximumCoordinate = 100000000;

    /** Position: axis 0 for x, 1 for y. Anchors bottom, center, last, left, right, top. */
    static int evaluatePosition (int axis, const juce::String& text,
                                 juce::Rectangle<int> engineBounds, const Bounds& last);

    /** Size: axis 0 for width, 1 for height. Anchors height, last, width, or a percentage. */
    static int evaluateSize (int axis, const juce::String& text,
                             juce::Rectangle<int> engineBounds, const Bounds& last);
};
