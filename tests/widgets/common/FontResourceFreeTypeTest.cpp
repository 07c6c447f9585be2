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

    void put16 (juce::MemoryBlock& font, size_t at, int value)
    {
        font[at] = (char) ((value >> 8) & 0xFF);
        font[at + 1] = (char) (value & 0xFF);
    }

    /** Where a table starts in the font. */
    size_t tableOffset (const juce::MemoryBlock& font, const char* tag)
    {
        const auto* bytes = static_cast<const unsigned char*> (font.getData());
        const auto numTables = (bytes[4] << 8) | bytes[5];

        for (int i = 0; i < numTables; ++i)
            if (std::memcmp (bytes + 12 + 16 * i, tag, 4) == 0)
                return ((size_t) bytes[12 + 16 * i + 8] << 24) | ((size_t) bytes[12 + 16 * i + 9] << 16)
                     | ((size_t) bytes[12 + 16 * i + 10] << 8) | (size_t) bytes[12 + 16 * i + 11];

        return 0;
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

TEST (FontResourceFreeType, FontsWhoseGlyphsJuceCannotScaleMakeNoTypeface)
{
    const auto font = squareFont();
    ASSERT_GT (font.getSize(), 1000u);

    // The square font is 1000 units high (ascender 800, descender -200); its first
    // glyph's x coordinates are deltas from 50.
    auto flat = font;
    put16 (flat, tableOffset (flat, "hhea") + 4, 10);
    put16 (flat, tableOffset (flat, "hhea") + 6, 0);

    auto farReaching = font;
    for (int i = 1; i < 4; ++i)
        put16 (farReaching, tableOffset (farReaching, "glyf") + 18 + 2 * (size_t) i, 32767);

    for (const auto& [what, bytes] : { std::pair { "a face 10 units high", flat },
                                       std::pair { "a glyph reaching 98 heights", farReaching } })
    {
        EXPECT_TRUE (FontResource::looksLikeFont (bytes.getData(), bytes.getSize())) << what;
        EXPECT_EQ (FontResource::createTypeface (bytes.getData(), bytes.getSize()), nullptr) << what;
    }
}
