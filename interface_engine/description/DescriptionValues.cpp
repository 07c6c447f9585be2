/*
 * Turns attribute text into numbers, colours and resource names, and fetches embedded resources as
 * bytes or text. The number conversions keep no state and clamp before they cast. A text lookup
 * runs through getResourceText, findResource and toResourceName, then decodeText.
 */
#include "DescriptionValues.h"

#include "ResourceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int DescriptionValues::readPlainInteger (const juce::String& text, int limit)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // A negative limit counts as 0. Clamping after each digit keeps the 64-bit value from
    // overflowing however long the text is: with limit 100, "250" goes 2, 25, 100.
    const std::int64_t maximum = std::max (limit, 0);
    std::int64_t value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<std::int64_t> (value * 10 + (*p - '0'), maximum);

    return (int) (negative ? -value : value);
}

int DescriptionValues::truncateToInt (double value) noexcept
{
    // std::clamp would hand NaN through, and casting NaN to int is undefined.
    if (std::isnan (value))
        return 0;

    return (int) std::clamp (value, (double) std::numeric_limits<int>::min(),
                             (double) std::numeric_limits<int>::max());
}

float DescriptionValues::toFloatLimited (double value, float minimum, float maximum) noexcept
{
    if (std::isnan (value))
        return minimum;

    return (float) std::clamp (value, (double) minimum, (double) maximum);
}

juce::Colour DescriptionValues::readColour (const juce::String& text)
{
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

juce::String DescriptionValues::toResourceName (const juce::String& fileName)
{
    // "my-knob.png" becomes "myknob_png".
    return fileName.replaceCharacter ('.', '_').removeCharacters ("-");
}

const void* DescriptionValues::findResource (const juce::String& fileName, int& size)
{
    // Set first, so that the early return for an empty name also leaves a size of 0.
    size = 0;

    if (fileName.isEmpty())
        return nullptr;

    return BinaryData::getNamedResource (toResourceName (fileName).toRawUTF8(), size);
}

juce::String DescriptionValues::decodeText (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (data), size);
}

juce::String DescriptionValues::getResourceText (const juce::String& fileName)
{
    int size = 0;
    const auto* data = findResource (fileName, size);
    return decodeText (data, size);
}
