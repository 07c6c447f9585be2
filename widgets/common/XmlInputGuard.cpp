#include "XmlInputGuard.h"

#include "Platform/RegularFileReader.h"

#include <cstring>
#include <string_view>

namespace
{
    /** Well-formed UTF-8 as the standard defines it. JUCE's own test lets overlong forms
        through, and its parser decodes them: "\xc0\xbc" is a "<" to the parser but
        text to the scanner, so markup could hide from the guard. Surrogates and code
        points past U+10FFFF are refused too. */
    bool isStrictUtf8 (const char* data, size_t size) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (data);
        size_t i = 0;

        while (i < size)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            int extra = 0;
            juce::uint32 minimum = 0, code = 0;

            if ((lead & 0xe0) == 0xc0)      { extra = 1; minimum = 0x80;    code = lead & 0x1fu; }
            else if ((lead & 0xf0) == 0xe0) { extra = 2; minimum = 0x800;   code = lead & 0x0fu; }
            else if ((lead & 0xf8) == 0xf0) { extra = 3; minimum = 0x10000; code = lead & 0x07u; }
            else                            return false;

            if (size - i <= (size_t) extra)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = bytes[i + (size_t) k];

                if ((next & 0xc0) != 0x80)
                    return false;

                code = (code << 6) | (next & 0x3fu);
            }

            if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    bool isSpace (char c) noexcept
    {
        return c == ' ' || (c >= 9 && c <= 13);
    }

    // The ASCII characters JUCE's parser accepts in tag and attribute names. Other
    // characters in a name are refused: how JUCE classes them depends on the locale.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isHexDigit (char c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    class Scanner
    {
    public:
        Scanner (std::string_view textToScan, int maximumDepth, XmlInputGuard::DocumentType types) noexcept
            : text (textToScan), maxDepth (maximumDepth), documentType (types)
        {
        }

        /** Where the DOCTYPE block lies, once run() has passed it; npos without one. */
        size_t doctypeStart = std::string_view::npos, doctypeEnd = std::string_view::npos;

        bool run()
        {
            if (! skipSpaceCommentsAndInstructions())
                return false;

            if (startsWith ("<!DOCTYPE") && ! skipDoctype())
                return false;

            if (! skipSpaceCommentsAndInstructions())
                return false;

            if (! (startsWith ("<") && isNameChar (charAt (pos + 1))))
                return false;

            if (! readStartTag())
                return false;

            while (depth > 0)
            {
                const auto next = text.find_first_of ("<&", pos);

                if (next == std::string_view::npos)
                    return false; // unclosed elements: the parser fails too

                pos = next;

                if (text[pos] == '&')
                {
                    if (! skipReference())
                        return false;

                    continue;
                }

                const auto c1 = charAt (pos + 1);

                if (c1 == '/')
                {
                    // The parser closes the current element at the next '>', whatever
                    // the name; without one it stops reading altogether.
                    const auto close = text.find ('>', pos);

                    if (close == std::string_view::npos)
                        return true;

                    pos = close + 1;
                    --depth;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->", pos + 4))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>", pos + 9))
                        return false;
                }
                else if (c1 == '?')
                {
                    // Followed by text, a processing instruction here makes the parser
                    // skip it, roll back in front of it and start again, for ever.
                    return false;
                }
                else if (isNameChar (c1))
                {
                    if (! readStartTag())
                        return false;
                }
                else
                {
                    return false;
                }
            }

            // The parser reads no further than the end of the document element.
            return true;
        }

    private:
        char charAt (size_t i) const noexcept
        {
            return i < text.size() ? text[i] : '\0';
        }

        bool startsWith (std::string_view s) const noexcept
        {
            return pos <= text.size() && text.compare (pos, s.size(), s) == 0;
        }

        bool startsWithIgnoringCase (size_t from, std::string_view s) const noexcept
        {
            if (from > text.size() || text.size() - from < s.size())
                return false;

            for (size_t i = 0; i < s.size(); ++i)
                if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) text[from + i]) != (juce::juce_wchar) s[i])
                    return false;

            return true;
        }

        bool skipPast (std::string_view terminator, size_t from)
        {
            const auto found = from <= text.size() ? text.find (terminator, from) : std::string_view::npos;

            if (found == std::string_view::npos)
                return false;

            pos = found + terminator.size();
            return true;
        }

        void skipSpace() noexcept
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;
        }

        bool skipSpaceCommentsAndInstructions()
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->", pos + 4))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipPast ("?>", pos + 2))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        // The parser skips a DOCTYPE block by counting '<' against '>', quotes or not.
        bool skipDoctype() noexcept
        {
            doctypeStart = pos;
            pos += 9;

            for (int open = 1; open > 0; ++pos)
            {
                if (pos >= text.size())
                    return false;

                if (text[pos] == '<')
                    ++open;
                else if (text[pos] == '>')
                    --open;
            }

            doctypeEnd = pos;
            return true;
        }

        void skipName() noexcept
        {
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;
        }

        // pos is on a '<' followed by a name character.
        bool readStartTag()
        {
            ++pos;
            skipName();

            for (;;)
            {
                skipSpace();

                if (pos >= text.size())
                    return false;

                const auto c = text[pos];

                if (c == '/' && charAt (pos + 1) == '>')
                {
                    pos += 2;
                    return depth < maxDepth;
                }

                if (c == '>')
                {
                    ++pos;
                    return ++depth <= maxDepth;
                }

                if (! isNameChar (c))
                    return false;

                skipName();
                skipSpace();

                if (charAt (pos) != '=')
                    return false;

                ++pos;
                skipSpace();

                const auto quote = charAt (pos);

                if (quote != '"' && quote != '\'')
                    return false;

                ++pos;

                for (;;)
                {
                    const auto next = text.find_first_of (quote == '"' ? "\"&" : "'&", pos);

                    if (next == std::string_view::npos)
                        return false;

                    pos = next;

                    if (text[pos] == quote)
                    {
                        ++pos;
                        break;
                    }

                    if (! skipReference())
                        return false;
                }
            }
        }

        // pos is on a '&'. Accepts exactly the references that JUCE's parser reads
        // without looking anything up, so its reading position stays predictable.
        bool skipReference()
        {
            const auto start = pos + 1;

            for (std::string_view named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                if (startsWithIgnoringCase (start, named))
                {
                    pos = start + named.size();
                    return true;
                }
            }

            if (charAt (start) != '#')
                return documentType == XmlInputGuard::DocumentType::remove && skipPlainName (start);

            const bool hex = charAt (start + 1) == 'x' || charAt (start + 1) == 'X';
            auto i = start + (hex ? 2 : 1);
            const auto maxDigits = hex ? 8 : 12;
            int digits = 0;
            long long value = 0;

            while (i < text.size() && text[i] != ';')
            {
                const auto c = text[i];

                if (! (hex ? isHexDigit (c) : (c >= '0' && c <= '9')) || ++digits > maxDigits)
                    return false;

                value = value * (hex ? 16 : 10) + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c);
                ++i;
            }

            if (i >= text.size() || digits == 0 || value < 1 || value > 0x10ffff)
                return false;

            pos = i + 1;
            return true;
        }

        // With no DOCTYPE left, JUCE reads "&name;" as the name itself, which can
        // hold no markup when it is made of name characters.
        bool skipPlainName (size_t start) noexcept
        {
            auto i = start;

            while (i < text.size() && isNameChar (text[i]))
                ++i;

            if (i == start || charAt (i) != ';')
                return false;

            pos = i + 1;
            return true;
        }

        std::string_view text;
        size_t pos = 0;
        int depth = 0;
        const int maxDepth;
        const XmlInputGuard::DocumentType documentType;
    };
}

std::optional<juce::String> XmlInputGuard::check (const juce::String& xmlText, int maxDepth, DocumentType documentType)
{
    // The raw bytes up to the terminator: getNumBytesAsUTF8 counts characters as it
    // decodes them and can stop short of what the parser reads.
    const std::string_view text (xmlText.toRawUTF8(), std::strlen (xmlText.toRawUTF8()));

    // A juce::String can hold bytes that are not UTF-8. JUCE's parser steps over them by
    // their lead bytes, swallowing the markup behind them and reading past the text's end.
    if (! isStrictUtf8 (text.data(), text.size()))
        return std::nullopt;

    Scanner scanner (text, maxDepth, documentType);

    if (! scanner.run())
        return std::nullopt;

    if (documentType == DocumentType::keep || scanner.doctypeStart == std::string_view::npos)
        return xmlText;

    juce::MemoryOutputStream withoutDoctype;
    withoutDoctype.write (text.data(), scanner.doctypeStart);
    withoutDoctype.write (text.data() + scanner.doctypeEnd, text.size() - scanner.doctypeEnd);
    return withoutDoctype.toUTF8();
}

bool XmlInputGuard::isWithinDepth (const juce::String& xmlText, int maxDepth)
{
    return check (xmlText, maxDepth, DocumentType::keep).has_value();
}

std::unique_ptr<juce::XmlElement> XmlInputGuard::parse (const juce::String& xmlText, int maxDepth, DocumentType documentType)
{
    if (const auto text = check (xmlText, maxDepth, documentType))
        return juce::parseXML (*text);

    return nullptr;
}

std::optional<juce::String> XmlInputGuard::loadText (const juce::File& file, juce::int64 maxBytes)
{
    // Only a regular file is read, and never waited on: a FIFO in its place would hold
    // the reader in open() for good, a device could be read without end.
    const auto read = RegularFileReader::read (file, (size_t) juce::jmax ((juce::int64) 0, maxBytes));

    if (! read.has_value())
        return std::nullopt;

    const auto& data = *read;
    const auto size = data.getSize();

    if (size == 0)
        return juce::String();

    const auto* bytes = static_cast<const char*> (data.getData());

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                        || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        return juce::MemoryInputStream (data, false).readEntireStreamAsString();
    }

    if (std::memchr (bytes, 0, size) != nullptr || ! isStrictUtf8 (bytes, (size_t) size))
        return std::nullopt;

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        return juce::String::fromUTF8 (bytes + 3, (int) size - 3);

    return juce::String::fromUTF8 (bytes, (int) size);
}
