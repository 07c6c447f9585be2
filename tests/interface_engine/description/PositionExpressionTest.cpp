/*
 * Checks how PositionExpression works out a coordinate or a size from texts such as "right-100" or
 * "50%", given the engine's rectangle and the bounds of the previous widget. Two tables state the
 * expected numbers. The same tables and 20000 generated texts then run against a second evaluation
 * built on std::regex, so a case missing from the tables can still show a difference. Very long
 * texts go to the scanner alone, and the last test covers the limits on numbers and results.
 */
#include "description/PositionExpression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>

namespace
{
    using Bounds = PositionExpression::Bounds;

    // The engine sits at the origin, so its right edge equals its width and its bottom edge its
    // height; a later test moves it to tell them apart. The four values of previous all differ, so
    // mixing up x, y, width and height changes a result.
    const juce::Rectangle<int> engine { 0, 0, 1024, 768 };
    const Bounds previous { 10, 688, 120, 30 };

    //==============================================================================
    // The regular-expression form that the scanner must agree with, for short texts.
    int saturatedNumber (const std::string& digits)
    {
        long long value = 0;

        // Capping after each digit keeps value * 10 from overflowing, however many digits follow.
        for (auto c : digits)
            value = std::min (value * 10 + (c - '0'), (long long) PositionExpression::maximumNumber);

        return (int) value;
    }

    long long applySign (long long base, const std::string& sign, long long n)
    {
        // Without a sign the number is dropped here, which is why "right 100" gives 1024.
        return sign == "+" ? base + n : (sign == "-" ? base - n : base);
    }

    int referencePosition (int axis, const std::string& text, juce::Rectangle<int> e, const Bounds& last)
    {
        // Each part is optional, so the pattern matches at the first character even if it matches
        // nothing, and the search never moves on: " right-100" takes the blank, finds no sign or
        // digits and gives 0.
        static const std::regex pattern ("([A-Za-z]+)?[ ]*([-+])?[ ]*([0-9]+)?", std::regex::ECMAScript);
        std::smatch m;
        std::regex_search (text, m, pattern);

        const long long n = m[3].matched ? saturatedNumber (m[3].str()) : 0;
        const auto word = juce::String (m[1].matched ? m[1].str() : std::string());
        // With no anchor word the number is the base and its sign then applies it once more: "+5"
        // gives 5 + 5 = 10 and "-5" gives 0.
        long long base = n;

        // These tests are not exclusive, and the last one that fits wins. For "rightbottom" the
        // bottom edge, 768, is overwritten by the right edge, 1024, so reordering the lines
        // changes results.
        if (word.containsIgnoreCase ("bottom")) base = e.getBottom();
        if (word.containsIgnoreCase ("center")) base = axis == 0 ? e.getWidth() / 2 : e.getHeight() / 2;
        if (word.containsIgnoreCase ("last"))   base = axis == 0 ? last.x : last.y;
        if (word.containsIgnoreCase ("left"))   base = e.getX();
        if (word.containsIgnoreCase ("right"))  base = e.getRight();
        if (word.containsIgnoreCase ("top"))    base = e.getY();

        return (int) applySign (base, m[2].matched ? m[2].str() : std::string(), n);
    }

    int referenceSize (int axis, const std::string& text, juce::Rectangle<int> e, const Bounds& last)
    {
        // Digits are required here, so the search moves along until a match contains some:
        // "x-abc5" matches from "abc5" and gives 5, and "height" alone gives 0.
        static const std::regex pattern ("([A-Za-z]+)?[ ]*([-+])?[ ]*([0-9]+)([%])*", std::regex::ECMAScript);
        std::smatch m;

        if (! std::regex_search (text, m, pattern))
            return 0;

        const long long n = saturatedNumber (m[3].str());

        // A percentage returns before word and sign are looked at. The repeated group keeps its
        // last repetition, so "5%%" still equals "%". Single precision matters: 25% of 768 rounds
        // to 192 in float, whereas 19200 times 0.01f in double is just below 192 and would be cut
        // to 191.
        if (m[4].matched && m[4].str() == "%")
            return (int) ((float) n * (float) (axis == 0 ? e.getWidth() : e.getHeight()) * 0.01f);

        const auto word = juce::String (m[1].matched ? m[1].str() : std::string());
        long long base = n;

        // Again the last fitting word wins: "lastwidth+1" ends on the width, 1024 + 1 = 1025.
        if (word.containsIgnoreCase ("height")) base = e.getHeight();
        if (word.containsIgnoreCase ("last"))   base = axis == 0 ? last.width : last.height;
        if (word.containsIgnoreCase ("width"))  base = e.getWidth();

        return (int) applySign (base, m[2].matched ? m[2].str() : std::string(), n);
    }

    //==============================================================================
    struct Case
    {
        const char* text;
        // 0 stands for x and width, 1 for y and height.
        int axis;
        int expected;
    };

    const Case positionCases[] =
    {
        { "right-100",    0, 924 },
        { "last+130",     0, 140 },
        { "bottom-80",    1, 688 },
        { "last",         0, 10 },
        { "last",         1, 688 },
        { "center-50",    0, 462 },
        { "center-50",    1, 334 },
        { "5",            0, 5 },
        { "",             0, 0 },
        { "50%",          0, 50 },       // no percentages in positions
        { " right-100",   0, 0 },        // anchored at the first character
        { "right - 100",  0, 924 },
        { "10+last",      0, 10 },       // text after the match is ignored
        { "Right-100",    0, 924 },
        { "farright-100", 0, 924 },
        { "rightbottom",  0, 1024 },     // the later anchor name wins, not the later word part
        { "bottomright",  1, 1024 },
        { "bottom",       0, 768 },      // edges do not depend on the axis
        { "top+3",        1, 3 },
        { "left+7",       0, 7 },
        { "+5",           0, 10 },       // base starts at the number
        { "-5",           0, 0 },
        { "right 100",    0, 1024 },     // a number without a sign only sets the base
    };

    const Case sizeCases[] =
    {
        { "width-20",     0, 1004 },
        { " width-20",    0, 1004 },     // the search moves along the text
        { "50%",          0, 512 },
        { "50%",          1, 384 },
        { "33%",          0, 337 },
        { "33%",          1, 253 },
        { "25%",          1, 192 },
        { "10%",          0, 102 },      // 102.39999 in single precision
        { "last",         0, 0 },        // no digits, no match
        { "last+0",       0, 120 },
        { "last+0",       1, 30 },
        { "height-8",     1, 760 },
        { "height",       1, 0 },
        { "x-abc5",       0, 5 },
        { "5%%",          0, 51 },
        { "width-50%",    0, 512 },      // a percentage ignores word and sign
        { "lastwidth+1",  0, 1025 },
        { "",             0, 0 },
        { "64",           0, 64 },
    };
}

TEST (PositionExpression, PositionsFollowTheAnchorsSignsAndDigits)
{
    for (const auto& c : positionCases)
        EXPECT_EQ (PositionExpression::evaluatePosition (c.axis, c.text, engine, previous), c.expected)
            << "\"" << c.text << "\" axis " << c.axis;
}

TEST (PositionExpression, SizesFollowTheAnchorsSignsDigitsAndPercentages)
{
    for (const auto& c : sizeCases)
        EXPECT_EQ (PositionExpression::evaluateSize (c.axis, c.text, engine, previous), c.expected)
            << "\"" << c.text << "\" axis " << c.axis;
}

TEST (PositionExpression, EdgesAreTakenFromTheEnginePositionInItsParent)
{
    // The edges include the offset, so "right-100" is 100 + 1024 - 100 = 1024, but "center" is
    // half the size alone: 1024 / 2 = 512, not 612.
    const juce::Rectangle<int> moved { 100, 50, 1024, 768 };

    EXPECT_EQ (PositionExpression::evaluatePosition (0, "right-100", moved, previous), 1024);
    EXPECT_EQ (PositionExpression::evaluatePosition (1, "bottom-80", moved, previous), 738);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "left", moved, previous), 100);
    EXPECT_EQ (PositionExpression::evaluatePosition (1, "top", moved, previous), 50);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "center", moved, previous), 512);
}

TEST (PositionExpression, TheScannerAgreesWithTheRegularExpressionForm)
{
    for (const auto& c : positionCases)
        EXPECT_EQ (PositionExpression::evaluatePosition (c.axis, c.text, engine, previous),
                   referencePosition (c.axis, c.text, engine, previous)) << c.text;

    for (const auto& c : sizeCases)
        EXPECT_EQ (PositionExpression::evaluateSize (c.axis, c.text, engine, previous),
                   referenceSize (c.axis, c.text, engine, previous)) << c.text;

    // Short texts drawn from the characters that matter, anchor words among them.
    const std::vector<std::string> pieces { "last", "right", "width", "height", "bottom", "center", "top",
                                            "left", "x", "Q", " ", "  ", "+", "-", "%", "0", "7", "42",
                                            "1000001", "\t", "." };
    // A fixed seed with plain modulo repeats the same texts on each run, and the standard fixes
    // this generator's sequence, so a failure can be reproduced.
    std::mt19937 random (20240611);

    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        // Zero to five pieces, so the empty text is drawn too.
        const auto count = random() % 6;

        for (size_t p = 0; p < count; ++p)
            text += pieces[random() % pieces.size()];

        for (int axis = 0; axis < 2; ++axis)
        {
            ASSERT_EQ (PositionExpression::evaluatePosition (axis, text, engine, previous),
                       referencePosition (axis, text, engine, previous)) << "position \"" << text << "\"";
            ASSERT_EQ (PositionExpression::evaluateSize (axis, text, engine, previous),
                       referenceSize (axis, text, engine, previous)) << "size \"" << text << "\"";
        }
    }
}

TEST (PositionExpression, HugeTextsAreEvaluatedWithoutExhaustingTheStack)
{
    // The regex reference stays out of this test: common std::regex implementations recurse along
    // the text and can run out of stack at such lengths.
    const auto letters = juce::String::repeatedString ("x", 100000);
    const auto blanks = juce::String::repeatedString (" ", 100000);

    // The anchor counts anywhere inside the word, so the letters after it change nothing: 1024 - 5
    // = 1019.
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "right" + letters + "-5", engine, previous), 1019);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, letters, engine, previous), 0);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, blanks + "5", engine, previous), 5);

    EXPECT_EQ (PositionExpression::evaluateSize (0, letters, engine, previous), 0);
    EXPECT_EQ (PositionExpression::evaluateSize (0, letters + "width-20", engine, previous), 1004);
    EXPECT_EQ (PositionExpression::evaluateSize (0, blanks, engine, previous), 0);
    // Each "x - " starts like a match and fails for want of digits, so the scan has to start
    // afresh 50000 times before it reaches "width+7", 1024 + 7.
    EXPECT_EQ (PositionExpression::evaluateSize (0, juce::String::repeatedString ("x - ", 50000) + "width+7", engine, previous), 1031);
    EXPECT_EQ (PositionExpression::evaluateSize (0, juce::String::repeatedString ("+ ", 50000), engine, previous), 0);
}

TEST (PositionExpression, NumbersAndResultsSaturate)
{
    constexpr auto maxNumber = PositionExpression::maximumNumber;
    constexpr auto maxCoordinate = PositionExpression::maximumCoordinate;
    // Bounds already at the limits, so adding or subtracting more has to stay there.
    const Bounds far { maxCoordinate, -maxCoordinate, maxCoordinate, maxCoordinate };
    // The right edge is the largest int, where adding 1 in int arithmetic would overflow.
    const juce::Rectangle<int> huge { 0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() };

    EXPECT_EQ (PositionExpression::evaluatePosition (0, "99999999999", engine, previous), maxNumber);
    // The number is capped before the sum, so the anchor still counts in the result.
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "right+99999999999", engine, previous), 1024 + maxNumber);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "last+99999999999", engine, far), maxCoordinate);
    EXPECT_EQ (PositionExpression::evaluatePosition (1, "last-99999999999", engine, far), -maxCoordinate);
    EXPECT_EQ (PositionExpression::evaluatePosition (0, "right+1", huge, previous), maxCoordinate);
    // The number is capped at 1000000 first, then 1000000 * 1024 * 0.01 = 10240000.
    EXPECT_EQ (PositionExpression::evaluateSize (0, "99999999999%", engine, previous), 10240000);
    EXPECT_EQ (PositionExpression::evaluateSize (0, "99999999999%", huge, previous), maxCoordinate);
    EXPECT_EQ (PositionExpression::evaluateSize (0, "width+99999999999", huge, previous), maxCoordinate);
}
