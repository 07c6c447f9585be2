#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/**
    Makes typefaces from the bytes of an embedded resource, which a description may name
    whatever it holds.

    juce::Typeface::createSystemTypefaceFor trusts its bytes: on Linux a file that
    FreeType refuses leaves a null face behind, which JUCE then reads (a crash). So the
    bytes are checked first: an sfnt signature (TrueType 0x00010000 or "true", OpenType
    "OTTO", a collection "ttcf"), a table directory that lies inside the data with every
    table inside it too, and, where JUCE's typefaces are FreeType's, FreeType's own
    opinion: it must open the face and find a character map in it, a height of at
    least 16 units, and no glyph point or advance beyond 64 heights.
    Every widget that makes a typeface from resource bytes goes through here.
*/
struct FontResource final
{
    FontResource() = delete;

    /** True when the bytes start like a font file and its table directory is sane. */
    static bool looksLikeFont (const void* data, std::size_t size) noexcept;

    /** The typeface of these bytes, or nullptr when they are not a usable font. */
    static juce::Typeface::Ptr createTypeface (const void* data, std::size_t size);
};
