// Which resource bytes become a typeface: real fonts do, and nothing else reaches JUCE's
// typeface reader, which crashes on bytes that FreeType refuses.

#include "common/FontResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // A file that cannot be read gives an empty result, which the tests catch by asserting a size
    // before they use the font.
    Bytes readFile (const char* path)
    {
        juce::MemoryBlock block;
        juce::File (path).loadFileAsData (block);
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    // Font files store numbers with the highest byte first, whatever the machine does. The caller
    // must leave room for four bytes from this position.
    void put32 (Bytes& b, std::size_t at, std::uint32_t v)
    {
        b[at] = (std::uint8_t) (v >> 24); b[at + 1] = (std::uint8_t) (v >> 16);
        b[at + 2] = (std::uint8_t) (v >> 8); b[at + 3] = (std::uint8_t) v;
    }

    std::uint32_t get32 (const Bytes& b, std::size_t at)
    {
        return ((std::uint32_t) b[at] << 24) | ((std::uint32_t) b[at + 1] << 16) | ((std::uint32_t) b[at + 2] << 8) | b[at + 3];
    }

    /** An sfnt header of this signature and these tables: { tag, offset, length }. */
    Bytes sfnt (std::uint32_t signature, std::vector<std::tuple<const char*, std::uint32_t, std::uint32_t>> tables, std::size_t size)
    {
        // The buffer has room for the directory even if a smaller size is asked for: 12 bytes of
        // header and 16 for each table, so 28 for one table. Everything not written below stays
        // zero.
        Bytes b (std::max<std::size_t> (size, 12 + 16 * tables.size()), 0);
        put32 (b, 0, signature);
        b[4] = (std::uint8_t) (tables.size() >> 8);
        b[5] = (std::uint8_t) tables.size();

        for (std::size_t i = 0; i < tables.size(); ++i)
        {
            // A directory entry holds the name at 0, a checksum at 4, the offset at 8 and the
            // length at 12. The checksum is left at zero.
            const auto at = 12 + 16 * i;
            const auto& [tag, offset, length] = tables[i];
            for (int c = 0; c < 4; ++c)
                b[at + (std::size_t) c] = (std::uint8_t) tag[c];
            put32 (b, at + 8, offset);
            put32 (b, at + 12, length);
        }

        return b;
    }

    /** A collection holding one font: its header, then the font with every table offset
        moved by the header's size (offsets count from the start of the file). */
    Bytes collectionOf (const Bytes& font)
    {
        // Made at its full size and filled in place: GCC 12 at -O3 reports a false
        // -Warray-bounds for an insert onto the end of a 16-byte vector.
        constexpr std::uint32_t header = 16;
        // The 16 bytes are four fields of four: signature, version, number of fonts and the offset
        // of the only font, which starts right after them.
        Bytes b (header + font.size(), 0);
        put32 (b, 0, 0x74746366);    // "ttcf"
        put32 (b, 4, 0x00010000);
        put32 (b, 8, 1);
        put32 (b, 12, header);
        std::copy (font.begin(), font.end(), b.begin() + header);

        // Reads the table count from bytes 4 and 5, so the font must be a real one; both callers
        // assert its size first.
        const auto numTables = (std::size_t) ((font[4] << 8) | font[5]);
        // A table at 300 in the lone font lies at 316 here, and its entry must say so.
        for (std::size_t i = 0; i < numTables; ++i)
            put32 (b, header + 12 + 16 * i + 8, get32 (b, header + 12 + 16 * i + 8) + header);

        return b;
    }

    Bytes pngBytes()
    {
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        // The stream owns these bytes and ends with the function, so they are copied out.
        const auto* data = static_cast<const std::uint8_t*> (out.getData());
        return Bytes (data, data + out.getDataSize());
    }

    Bytes text (const char* s) { return Bytes (s, s + std::strlen (s)); }
}

TEST (FontResource, RealFontsAndCollectionsBecomeTypefaces)
{
    const auto font = readFile (dejaVuSans);
    ASSERT_GT (font.size(), 1000u) << "fonts-dejavu-core provides " << dejaVuSans;

    for (const auto& [what, bytes] : { std::pair { "TrueType file", font }, std::pair { "collection", collectionOf (font) } })
    {
        EXPECT_TRUE (FontResource::looksLikeFont (bytes.data(), bytes.size())) << what;
        const auto typeface = FontResource::createTypeface (bytes.data(), bytes.size());
        ASSERT_NE (typeface, nullptr) << what;
        EXPECT_EQ (typeface->getName(), "DejaVu Sans") << what;
    }
}

TEST (FontResource, AnythingElseMakesNoTypeface)
{
    const auto font = readFile (dejaVuSans);
    ASSERT_GT (font.size(), 1000u);

    // The string is split because a hex escape takes every hex digit that follows, and "d" is one.
    // The table itself fits in the 64 bytes, which leaves the name as the only thing wrong.
    auto badTag = sfnt (0x00010000, { { "he\x01" "d", 28, 4 } }, 64);
    auto cutCollection = collectionOf (font);
    cutCollection.resize (2000);
    auto collectionPastEnd = collectionOf (font);
    // An offset equal to the size is the first position past the end, the smallest one that must
    // be refused.
    put32 (collectionPastEnd, 12, (std::uint32_t) collectionPastEnd.size());
    auto emptyCollection = collectionOf (font);
    put32 (emptyCollection, 8, 0);
    // The header is sound and its offset of 16 lies within the 60 bytes, so only a look at what is
    // there shows that it is no font.
    Bytes collectionOfText (60, 'x');      // a collection header pointing at words
    put32 (collectionOfText, 0, 0x74746366);
    put32 (collectionOfText, 4, 0x00010000);
    put32 (collectionOfText, 8, 1);
    put32 (collectionOfText, 12, 16);

    // The flag covers only the first check; no case may give a typeface. Claiming 5 tables needs
    // 12 + 16 * 5 = 92 bytes where 28 exist. The wrapping entry adds up to 0x10 in 32 bits, which
    // would seem to lie inside the 64 bytes. In the junk header the tables end at 82 and 88,
    // within 128, so the directory passes.
    const struct { const char* what; Bytes bytes; bool looksLikeFont; } cases[] =
    {
        { "nothing",                        {},                                                    false },
        { "a PNG picture",                  pngBytes(),                                            false },
        { "text",                           text ("<Product Name=\"not a font\"/>"),               false },
        { "a signature alone",              text ("OTTO"),                                         false },
        { "no tables",                      sfnt (0x4F54544F, {}, 64),                             false },
        { "directory past the end",         [] { auto b = sfnt (0x00010000, { { "head", 0, 0 } }, 28); put32 (b, 4, 0x00050000); return b; }(), false },
        { "table past the end",             sfnt (0x74727565, { { "head", 28, 4000 } }, 64),       false },
        { "table offset wrapping around",   sfnt (0x00010000, { { "head", 0xFFFFFFF0u, 0x20 } }, 64), false },
        { "unprintable table name",         badTag,                                                false },
        { "the font cut short",             Bytes (font.begin(), font.begin() + 1000),             false },
        { "a collection cut short",         cutCollection,                                         false },
        { "a collection pointing past its end", collectionPastEnd,                                 false },
        { "a collection of no fonts",       emptyCollection,                                       false },
        { "a collection of text",           collectionOfText,                                      false },
        // A sane directory of tables that make no font: only FreeType can tell.
        { "tables that make no font",       sfnt (0x00010000, { { "abcd", 28, 16 } }, 64),         true },
        { "header of junk",                 sfnt (0x00010000, { { "head", 28, 54 }, { "maxp", 82, 6 } }, 128), true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (FontResource::looksLikeFont (c.bytes.data(), c.bytes.size()), c.looksLikeFont) << c.what;
        // Runs in the test's own process, so bytes that got as far as a crashing reader would end
        // the whole run, not just this case.
        EXPECT_EQ (FontResource::createTypeface (c.bytes.data(), c.bytes.size()), nullptr) << c.what;
    }

    // A null pointer must be refused even when the length claims there are bytes to read.
    EXPECT_FALSE (FontResource::looksLikeFont (nullptr, 100));
    EXPECT_EQ (FontResource::createTypeface (nullptr, 100), nullptr);
}
