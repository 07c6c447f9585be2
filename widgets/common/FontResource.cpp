#include "FontResource.h"

#include "Platform/FontListWarmUp.h"

#include <cstdint>
#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
 #include <ft2build.h>
 #include FT_FREETYPE_H
#endif

namespace
{
    std::uint32_t read32 (const std::uint8_t* p) noexcept
    {
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
    }

    std::uint16_t read16 (const std::uint8_t* p) noexcept
    {
        return (std::uint16_t) ((p[0] << 8) | p[1]);
    }

    constexpr std::uint32_t tag (char a, char b, char c, char d) noexcept
    {
        return ((std::uint32_t) (std::uint8_t) a << 24) | ((std::uint32_t) (std::uint8_t) b << 16)
             | ((std::uint32_t) (std::uint8_t) c << 8) | (std::uint32_t) (std::uint8_t) d;
    }

    // One font's header and table directory at offset: a known signature, at least one
    // table, the directory inside the data, every table named in printable characters
    // and lying inside the data (offsets count from the start of the file, also in a
    // collection).
    bool isSaneFontAt (const std::uint8_t* bytes, std::uint64_t size, std::uint64_t offset) noexcept
    {
        constexpr std::uint64_t headerSize = 12, recordSize = 16;

        if (offset + headerSize > size)
            return false;

        const auto* header = bytes + offset;
        const auto version = read32 (header);

        if (version != 0x00010000u && version != tag ('t', 'r', 'u', 'e') && version != tag ('O', 'T', 'T', 'O'))
            return false;

        const std::uint64_t numTables = read16 (header + 4);

        if (numTables == 0 || offset + headerSize + numTables * recordSize > size)
            return false;

        for (std::uint64_t i = 0; i < numTables; ++i)
        {
            const auto* record = header + headerSize + i * recordSize;

            for (int c = 0; c < 4; ++c)
                if (record[c] < 0x20 || record[c] > 0x7E)
                    return false;

            const std::uint64_t tableOffset = read32 (record + 8);
            const std::uint64_t tableLength = read32 (record + 12);

            if (tableOffset + tableLength > size)
                return false;
        }

        return true;
    }

   #if JUCE_LINUX || JUCE_BSD
    constexpr FT_Long minimumFaceHeight = 16, maximumGlyphReach = 64;

    // JUCE scales glyphs by one over the face's height, and its renderer holds
    // coordinates as integers of 1/256 pixel: every point of every glyph must lie
    // within a few line heights of its origin.
    bool glyphsStayNear (FT_Face face) noexcept
    {
        const auto limit = maximumGlyphReach * (FT_Long) (face->ascender - face->descender);

        for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph)
        {
            if (FT_Load_Glyph (face, (FT_UInt) glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
                || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;

            const auto& outline = face->glyph->outline;

            for (int i = 0; i < outline.n_points; ++i)
                if (std::abs ((FT_Long) outline.points[i].x) > limit || std::abs ((FT_Long) outline.points[i].y) > limit)
                    return false;

            if (std::abs ((FT_Long) face->glyph->metrics.horiAdvance) > limit)
                return false;
        }

        return true;
    }

    // JUCE's Linux typeface reads the face FreeType made without asking whether it made
    // one; FreeType is asked first, with the same arguments. JUCE then takes the first
    // character map when there is no Unicode one, without asking whether there is any,
    // and divides by the face's height (ascender minus descender).
    bool freeTypeOpens (const void* data, std::size_t size) noexcept
    {
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        const auto opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0
                            && face != nullptr
                            && face->num_charmaps > 0 && face->charmaps != nullptr
                            && (FT_Long) face->ascender - (FT_Long) face->descender >= minimumFaceHeight
                            && glyphsStayNear (face);

        if (face != nullptr)
            FT_Done_Face (face);

        FT_Done_FreeType (library);
        return opened;
    }
   #endif
}

bool FontResource::looksLikeFont (const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size < 12)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const std::uint64_t total = size;

    if (read32 (bytes) != tag ('t', 't', 'c', 'f'))
        return isSaneFontAt (bytes, total, 0);

    // A collection: its header, then the offset of every font in it.
    const std::uint64_t numFonts = read32 (bytes + 8);

    if (numFonts == 0 || 12 + numFonts * 4 > total)
        return false;

    for (std::uint64_t i = 0; i < numFonts; ++i)
        if (! isSaneFontAt (bytes, total, read32 (bytes + 12 + i * 4)))
            return false;

    return true;
}

juce::Typeface::Ptr FontResource::createTypeface (const void* data, std::size_t size)
{
    if (! looksLikeFont (data, size))
        return nullptr;

   #if JUCE_LINUX || JUCE_BSD
    if (! freeTypeOpens (data, size))
        return nullptr;
   #endif

    // JUCE's font list must be complete before another typeface joins it.
    FontListWarmUp::waitUntilReady();
    return juce::Typeface::createSystemTypefaceFor (data, size);
}
