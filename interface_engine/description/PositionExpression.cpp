#include "PositionExpression.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
    bool isLetter (char c) noexcept   { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool isDigit (char c) noexcept    { return c >= '0' && c <= '9'; }
    bool isSign (char c) noexcept     { return c == '+' || c == '-'; }

    /** The parts of one expression as they were found in the text. */
    struct Match
    {
        juce::String word;
        char sign = 0;
        bool hasNumber = false;
        int number = 0;
        bool percent = false;
    };

    size_t skipBlanks (const char* s, size_t n, size_t i) noexcept
    {
        while (i < n && s[i] == ' ')
            ++i;

        return i;
    }

    size_t readNumber (const char* s, size_t n, size_t i, Match& match) noexcept
    {
        std::int64_t value = 0;

        for (; i < n && isDigit (s[i]); ++i)
        {
            match.hasNumber = true;
            value = std::min<std::int64_t> (value * 10 + (s[i] - '0'), PositionExpression::maximumNumber);
        }

        match.number = (int) value;
        return i;
    }

    /** Reads blanks, an optional sign and blanks from i; returns where a number would have
        to start, and the sign found. */
    size_t readSign (const char* s, size_t n, size_t i, char& sign) noexcept
    {
        sign = 0;
        i = skipBlanks (s, n, i);

        if (i < n && isSign (s[i]))
        {
            sign = s[i];
            i = skipBlanks (s, n, i + 1);
        }

        return i;
    }

    /** The position form, which always matches at the first character. */
    Match matchPosition (const juce::String& text)
    {
        const auto* s = text.toRawUTF8();
        const auto n = std::strlen (s);
        Match match;

        size_t i = 0;
        while (i < n && isLetter (s[i]))
            ++i;

        match.word = juce::String (juce::CharPointer_UTF8 (s), i);
        i = readSign (s, n, i, match.sign);
        readNumber (s, n, i, match);
        return match;
    }

    /** The size form, whose number is required: the leftmost place where a word, blanks
        and a sign are followed by digits. A start inside a run of letters or blanks
        reaches the same sign and digits as the run's first character, so a failed run
        is skipped as a whole. */
    bool matchSize (const juce::String& text, Match& match)
    {
        const auto* s = text.toRawUTF8();
        const auto n = std::strlen (s);

        for (size_t start = 0; start < n;)
        {
            auto wordEnd = start;
            while (wordEnd < n && isLetter (s[wordEnd]))
                ++wordEnd;

            char sign = 0;
            const auto numberStart = readSign (s, n, wordEnd, sign);

            if (numberStart < n && isDigit (s[numberStart]))
            {
                match.word = juce::String (juce::CharPointer_UTF8 (s + start), wordEnd - start);
                match.sign = sign;
                const auto numberEnd = readNumber (s, n, numberStart, match);
                match.percent = numberEnd < n && s[numberEnd] == '%';
                return true;
            }

            if (wordEnd > start)
                start = wordEnd;
            else if (s[start] == ' ')
                start = skipBlanks (s, n, start);
            else
                ++start;
        }

        return false;
    }

    int limitCoordinate (std::int64_t value) noexcept
    {
        return (int) std::clamp<std::int64_t> (value, -PositionExpression::maximumCoordinate,
                                               PositionExpression::maximumCoordinate);
    }

    int applySign (std::int64_t base, const Match& match) noexcept
    {
        if (match.sign == '+')
            return limitCoordinate (base + match.number);

        if (match.sign == '-')
            return limitCoordinate (base - match.number);

        return limitCoordinate (base);
    }
}

int PositionExpression::evaluatePosition (int axis, const juce::String& text,
                                          juce::Rectangle<int> engine, const Bounds& last)
{
    const auto match = matchPosition (text);
    const std::int64_t x = engine.getX(), y = engine.getY(), w = engine.getWidth(), h = engine.getHeight();

    // Visited in alphabetical order: the last anchor the word contains wins.
    const std::pair<const char*, std::int64_t> anchors[] =
    {
        { "bottom", y + h },
        { "center", axis == 0 ? w / 2 : h / 2 },
        { "last",   axis == 0 ? last.x : last.y },
        { "left",   x },
        { "right",  x + w },
        { "top",    y }
    };

    std::int64_t base = match.number;

    for (const auto& [name, value] : anchors)
        if (match.word.containsIgnoreCase (name))
            base = value;

    return applySign (base, match);
}

int PositionExpression::evaluateSize (int axis, const juce::String& text,
                                      juce::Rectangle<int> engine, const Bounds& last)
{
    Match match;

    if (! matchSize (text, match))
        return 0;

    if (match.percent)
    {
        const auto dimension = (float) (axis == 0 ? engine.getWidth() : engine.getHeight());
        const auto value = (float) match.number * dimension * 0.01f;
        return (int) std::clamp (value, (float) -maximumCoordinate, (float) maximumCoordinate);
    }

    const std::pair<const char*, std::int64_t> anchors[] =
    {
        { "height", engine.getHeight() },
        { "last",   axis == 0 ? last.width : last.height },
        { "width",  engine.getWidth() }
    };

    std::int64_t base = match.number;

    for (const auto& [name, value] : anchors)
        if (match.word.containsIgnoreCase (name))
            base = value;

    return applySign (base, match);
}
