// Text measured through JUCE's FreeType typeface: every pair of neighbours is kerned as
// FreeType kerns it, whichever text first loaded the two glyphs and whichever way the text
// is measured.

#include <juce_graphics/juce_graphics.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
    // Stays an empty block when the file can't be read; the first test's size check turns that
    // into a clear failure instead of a puzzling kerning mismatch.
    juce::MemoryBlock dejaVuSans()
    {
        juce::MemoryBlock bytes;
        juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (bytes);
        return bytes;
    }

    /** FreeType's own offsets for the text, in the units JUCE's typeface uses (a height of 1). */
    std::vector<float> freeTypeOffsets (const juce::MemoryBlock& font, const juce::String& text, bool kerned)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        // Starts with the position before the first character, so a text of n characters gives n +
        // 1 offsets and the last one is the total width. If the face can't be opened this lone
        // zero is returned, which the caller's size check rejects.
        std::vector<float> offsets { 0.0f };

        if (FT_Init_FreeType (&library) != 0)
            return {};

        // FreeType reads from the caller's memory without copying it, so font has to outlive the
        // face.
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (font.getData()), (FT_Long) font.getSize(), 0, &face) == 0)
        {
            FT_Select_Charmap (face, ft_encoding_unicode);
            // The descender is negative below the baseline, so subtracting it adds to the height:
            // 1900 and -500 give 2400, and an advance of 1200 units becomes 0.5.
            const auto height = (float) (face->ascender - face->descender);
            float x = 0.0f;

            for (auto t = text.getCharPointer(); ! t.isEmpty();)
            {
                // Reading the character also moves t on, so that *t below is already the
                // right-hand neighbour.
                const auto index = FT_Get_Char_Index (face, (FT_ULong) t.getAndAdvance());
                // Unscaled loading gives metrics in font units, so no pixel size has to be set and
                // no hinting rounds the advance.
                FT_Load_Glyph (face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING);
                auto width = (float) face->glyph->metrics.horiAdvance * (1.0f / height);
                FT_Vector kerning {};

                // Kerning goes into the left glyph's advance, so it shifts the next character's
                // offset: with a height of 2400, an advance of 1200 and a kerning of -120 give
                // 0.45 instead of 0.5. The last character has no neighbour, and a right-hand
                // neighbour the face lacks (index 0) adds nothing.
                if (kerned && ! t.isEmpty())
                    if (const auto next = FT_Get_Char_Index (face, (FT_ULong) *t); next != 0)
                        if (FT_Get_Kerning (face, index, next, ft_kerning_unscaled, &kerning) == 0)
                            width += (float) kerning.x / height;

                x += width;
                offsets.push_back (x);
            }

            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
        return offsets;
    }

    std::vector<float> juceOffsets (juce::Typeface& typeface, const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (text, glyphs, offsets);
        return { offsets.begin(), offsets.end() };
    }

    // Something to do with a fresh typeface before the text is measured, so that its glyphs are
    // first loaded in other company. The name goes into the failure trace.
    struct MeasuringOrder
    {
        const char* name;
        std::function<void (juce::Typeface&, const juce::String&)> before;
    };

    const MeasuringOrder measuringOrders[] {
        { "the text first", [] (juce::Typeface&, const juce::String&) {} },
        // Each glyph is loaded without its neighbours before the text is measured.
        { "each character alone first", [] (juce::Typeface& typeface, const juce::String& text)
          {
              for (auto t = text.getCharPointer(); ! t.isEmpty();)
                  typeface.getStringWidth (juce::String::charToString (t.getAndAdvance()));
          } },
        { "the text reversed first", [] (juce::Typeface& typeface, const juce::String& text)
          {
              // Putting each character in front turns "AV" into "VA", so the glyphs are first met
              // with their neighbours swapped.
              juce::String reversed;

              for (auto t = text.getCharPointer(); ! t.isEmpty();)
                  reversed = juce::String::charToString (t.getAndAdvance()) + reversed;

              typeface.getStringWidth (reversed);
          } },
        { "its width first", [] (juce::Typeface& typeface, const juce::String& text) { typeface.getStringWidth (text); } },
    };

    const juce::String texts[] {
        "AVATAR WAVE Tower, Yo! LT",
        "Velvet Keys 1.2.0 - Drift Echo",
        // A character the face lacks stands as its missing glyph, on either side of a pair.
        juce::String ("A") + juce::String::charToString ((juce::juce_wchar) 0xE000) + "VA" + juce::String::charToString ((juce::juce_wchar) 0xE000),
    };
}

// Takes FreeType's offsets once per text, then compares them with a typeface prepared in each of
// the measuring orders.
TEST (FreeTypeTypeface, KernsEveryPairOfNeighboursAsFreeTypeDoes)
{
    const auto font = dejaVuSans();
    ASSERT_GT (font.getSize(), 100000u) << "DejaVu Sans is part of the set-up";

    for (const auto& text : texts)
    {
        const auto expected = freeTypeOffsets (font, text, true);
        ASSERT_EQ (expected.size(), (size_t) text.length() + 1);

        for (const auto& order : measuringOrders)
        {
            SCOPED_TRACE (text + " / " + order.name);
            // A new typeface for every order, since one used before would still hold the glyphs an
            // earlier order had loaded.
            const auto typeface = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
            ASSERT_NE (typeface, nullptr);

            order.before (*typeface, text);
            const auto offsets = juceOffsets (*typeface, text);
            // Has to stop the test here, as the loop below indexes both vectors by the expected
            // size.
            ASSERT_EQ (offsets.size(), expected.size());

            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR (offsets[i], expected[i], 1.0e-5f) << "after character " << i;

            // The width is asked for by another call than the offsets, and both must agree with
            // FreeType.
            EXPECT_NEAR (typeface->getStringWidth (text), expected.back(), 1.0e-5f);
        }
    }
}

// Compares total widths only: a text whose kerning adds up to zero would fail here and needs
// replacing.
TEST (FreeTypeTypeface, TheSampleTextsReallyKern)
{
    // Otherwise the test above could not tell kerned text from text that is not.
    const auto font = dejaVuSans();

    for (const auto& text : texts)
        EXPECT_NE (freeTypeOffsets (font, text, true).back(), freeTypeOffsets (font, text, false).back()) << text;
}

TEST (FreeTypeTypeface, TypefacesMadeAndDroppedOnManyThreadsAtOnceLeaveFreeTypeWhole)
{
    // FreeType keeps a list of its faces that every new and every closed face changes.
    const auto font = dejaVuSans();
    std::vector<std::thread> threads;

    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&font]
        {
            // Each typeface is dropped at the end of its round, so openings and closings on the
            // eight threads overlap, 1200 of each in all. The font bytes are shared but only read,
            // and the joins below keep them alive long enough.
            for (int i = 0; i < 150; ++i)
            {
                const auto typeface = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
                ASSERT_NE (typeface, nullptr);
                EXPECT_GT (typeface->getStringWidth ("Wave"), 0.0f);
            }
        });

    for (auto& thread : threads)
        thread.join();
}
