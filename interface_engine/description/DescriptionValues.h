#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>

/**
    How the interface engine reads values out of a description's text, and finds the
    embedded resources that a description names.

    Every conversion saturates instead of overflowing, so that no description and no
    value handed in by the application can make a conversion undefined.
*/
class DescriptionValues final
{
public:
    DescriptionValues() = delete;

    /** Leading white space, an optional sign and decimal digits, up to the first other
        character; no digits give 0. The result saturates at -limit and limit. */
    static int readPlainInteger (const juce::String& text, int limit = std::numeric_limits<int>::max());

    /** The whole-number part of value, toward zero, limited to int's range; NaN gives 0. */
    static int truncateToInt (double value) noexcept;

    /** value limited to [minimum, maximum] before it becomes a float; NaN gives minimum. */
    static float toFloatLimited (double value, float minimum, float maximum) noexcept;

    /** The colour of a hexadecimal ARGB text such as "0xFF101010" (other characters are
        skipped; text without digits is transparent black). */
    static juce::Colour readColour (const juce::String& text);

    /** A file name as the resource table knows it: "." becomes "_" and "-" is removed. */
    static juce::String toResourceName (const juce::String& fileName);

    /** The bytes of the resource a file name stands for, or nullptr (size 0) when the name
        is empty or unknown. */
    static const void* findResource (const juce::String& fileName, int& size);

    /** Bytes of a description or other text resource, decoded as UTF-8 (as descriptions
        declare themselves). */
    static juce::String decodeText (const void* data, int size);

    /** The resource a file name stands for, decoded as UTF-8 text; empty when unknown. */
    static juce::String getResourceText (const juce::String& fileName);
};
