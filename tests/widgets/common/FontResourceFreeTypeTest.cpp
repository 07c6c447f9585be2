// Fonts that FreeType opens but that JUCE's typeface cannot take.

#include "common/FontResource.h"
#include "ChildRun.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    juce::MemoryBlock squareFont()
    {
        juce::MemoryBlock bytes;
        juce::File (FETCHWRIGHT_SOURCE_DIR).getChildFile ("tests/resources/views/views_square.ttf").loadFileAsData (bytes);
        return bytes;
    }

    /** The font with one table's name in its directory changed, so that no reader finds it. */
    juce::MemoryBlock withTableHidden (juce::MemoryBlock font, const char* tag)
    {
        auto* bytes = static_cast<char*> (font.getData());
        const auto numTables = ((unsigned char) bytes[4] << 8) | (unsigned char) bytes[5];

        for (int i = 0; i < numTables; ++i)
            if (std::memcmp (bytes + 12 + 16 * i, tag, 4) == 0)
                bytes[12 + 16 * i + 3] ^= 0x20;

        return font;
    }
}

TEST (FontResourceFreeType, AFontWithoutCharacterMapMakesNoTypeface)
{
    const auto font = squareFont();
    ASSERT_GT (font.getSize(), 1000u);

    const auto typeface = FontResource::createTypeface (font.getData(), font.getSize());
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Views Square");

    // Checked and opened as before; JUCE's typeface then reads a character map that is
    // not there. In a child, as that read crashes.
    const auto noMap = withTableHidden (font, "cmap");
    ASSERT_TRUE (FontResource::looksLikeFont (noMap.getData(), noMap.getSize()));
    EXPECT_EQ (child_run::exitCode ([noMap]
    {
        return FontResource::createTypeface (noMap.getData(), noMap.getSize()) == nullptr ? 0 : 1;
    }), 0);
}
