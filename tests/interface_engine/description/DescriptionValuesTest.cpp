/*
 * Pins down how DescriptionValues turns the text and numbers of an interface description into
 * ints, floats, colours, resource names and decoded strings. The tests are independent of each
 * other and call static functions with literal input, including malformed, empty and extreme
 * values. Such input has to give a defined result, such as 0, a limit or a null pointer.
 */
#include "description/DescriptionValues.h"

#include <gtest/gtest.h>

#include <limits>

TEST (DescriptionValues, PlainIntegersReadLikeAtoiAndSaturate)
{
    constexpr auto intMax = std::numeric_limits<int>::max();

    // Reading stops at the first character that does not fit, so "  42abc" gives 42 and "- 5"
    // gives 0, as a blank follows the sign. The limit is symmetric: -99999999999 ends at -intMax,
    // one above the smallest int.
    const struct { const char* text; int limit; int expected; } cases[] =
    {
        { "42",            intMax, 42 },
        { "  42abc",       intMax, 42 },
        { "-7",            intMax, -7 },
        { "+3",            intMax, 3 },
        { "abc",           intMax, 0 },
        { "",              intMax, 0 },
        { "- 5",           intMax, 0 },
        { "99999999999",   intMax, intMax },
        { "-99999999999",  intMax, -intMax },
        { "99999999999",   1000000, 1000000 },
        { "-2000000",      1000000, -1000000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DescriptionValues::readPlainInteger (c.text, c.limit), c.expected) << c.text;
}

TEST (DescriptionValues, DoublesBecomeIntsOnlyInsideTheirRange)
{
    const auto inf = std::numeric_limits<double>::infinity();

    EXPECT_EQ (DescriptionValues::truncateToInt (3.9), 3);
    EXPECT_EQ (DescriptionValues::truncateToInt (-3.9), -3);
    EXPECT_EQ (DescriptionValues::truncateToInt (inf), std::numeric_limits<int>::max());
    // Here the low end is the real int minimum, unlike the symmetric limit of readPlainInteger.
    // Casting such a double directly would be undefined behaviour.
    EXPECT_EQ (DescriptionValues::truncateToInt (-inf), std::numeric_limits<int>::min());
    EXPECT_EQ (DescriptionValues::truncateToInt (1e300), std::numeric_limits<int>::max());
    EXPECT_EQ (DescriptionValues::truncateToInt (std::nan ("")), 0);
    EXPECT_EQ (DescriptionValues::truncateToInt (juce::String ("nan").getDoubleValue()), 0);

    EXPECT_FLOAT_EQ (DescriptionValues::toFloatLimited (1e300, 0.1f, 10000.0f), 10000.0f);
    EXPECT_FLOAT_EQ (DescriptionValues::toFloatLimited (std::nan (""), 0.1f, 10000.0f), 0.1f);
    EXPECT_FLOAT_EQ (DescriptionValues::toFloatLimited (20.0, 0.1f, 10000.0f), 20.0f);
}

TEST (DescriptionValues, ColoursTakeTheLastEightHexDigits)
{
    // The leading 0 of "0x" is a hex digit too, but the ninth from the right, so it drops out; x
    // and # are skipped. Text without hex digits leaves 0, transparent black.
    EXPECT_EQ (DescriptionValues::readColour ("0xFF202020").getARGB(), 0xFF202020u);
    EXPECT_EQ (DescriptionValues::readColour ("#FF202020").getARGB(), 0xFF202020u);
    EXPECT_EQ (DescriptionValues::readColour ("FF202020").getARGB(), 0xFF202020u);
    EXPECT_EQ (DescriptionValues::readColour ("").getARGB(), 0x00000000u);
    EXPECT_EQ (DescriptionValues::readColour ("ghij").getARGB(), 0x00000000u);
}

TEST (DescriptionValues, FileNamesBecomeResourceNames)
{
    EXPECT_EQ (DescriptionValues::toResourceName ("logo_Tvo_680x219.png"), "logo_Tvo_680x219_png");
    EXPECT_EQ (DescriptionValues::toResourceName ("a-b.png"), "ab_png");

    // Starting from -1 shows that a hit writes the size; a miss then has to set it back to 0.
    int size = -1;
    EXPECT_NE (DescriptionValues::findResource ("logo_Tvo_680x219.png", size), nullptr);
    EXPECT_GT (size, 0);
    EXPECT_EQ (DescriptionValues::findResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (DescriptionValues::findResource ("missing.png", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_TRUE (DescriptionValues::getResourceText ("Fetchwright.xml").startsWith ("<?xml"));
    EXPECT_TRUE (DescriptionValues::getResourceText ("missing.xml").isEmpty());
}

TEST (DescriptionValues, TextIsDecodedAsUtf8)
{
    // "Größe" in UTF-8; read one character per byte it would become "GrÃ¶ÃŸe".
    const char bytes[] = "Gr\xc3\xb6\xc3\x9f" "e";
    // The array holds 7 bytes plus the terminator, which the -1 leaves out. The literal is split
    // before "e" because the hex escape would otherwise take that letter as another digit.
    const auto text = DescriptionValues::decodeText (bytes, (int) sizeof (bytes) - 1);

    EXPECT_EQ (text.length(), 5);
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f" "e")));
    EXPECT_EQ (text[2], (juce::juce_wchar) 0xF6);
}
