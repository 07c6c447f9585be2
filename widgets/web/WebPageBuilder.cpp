/*
 * Builds an HTML page whose pictures are carried inside it, as far as the reader supplies them,
 * and writes such a page to disk. buildPage fetches the bytes through the caller's reader,
 * textFromBytes makes them valid UTF-8, and inlinePictures swaps picture names for base64 data
 * addresses read through the same reader. The names come from findReplacements, which relies on a
 * hand-written matcher for the src values of img tags. Positions are byte offsets into the UTF-8
 * text, not character indexes. No state is kept between calls.
 */
#include "WebPageBuilder.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

namespace
{
    constexpr auto npos = std::string_view::npos;

    // The classes of the pattern, as the C locale's regular expressions see bytes.
    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    // Tabs and line breaks count as value characters, so a value can run past the end of its line.
    bool isValueCharacter (char c) noexcept
    {
        return c != '"' && c != '>' && c != ' ';
    }

    // Byte offsets into the page: the value is start <= i < end, and next lies after any closing
    // quotes.
    struct Match
    {
        std::size_t start, end, next;
    };

    // The part of the pattern after "src", with "src" at b: \s*=\s*"*([^"> ]+)"*.
    // The first \s* must end at the "="; the second gives back white space only when
    // the value can not start after the quotes, and then the value starts at the last
    // white space character that is not a space.
    std::optional<Match> matchAfterSrc (std::string_view page, std::size_t b) noexcept
    {
        const auto n = page.size();
        auto i = b + 3;

        while (i < n && isSpace (page[i]))
            ++i;

        if (i >= n || page[i] != '=')
            return {};

        const auto spaceStart = ++i;
        auto spaceEnd = spaceStart;

        while (spaceEnd < n && isSpace (page[spaceEnd]))
            ++spaceEnd;

        auto value = spaceEnd;

        while (value < n && page[value] == '"')
            ++value;

        // With "src=", a tab and ">", spaceStart is 4 and spaceEnd 5; the ">" can not start a
        // value, so the tab at 4 becomes the value.
        if (value >= n || ! isValueCharacter (page[value]))
        {
            value = npos;

            for (auto j = spaceEnd; j > spaceStart; --j)
            {
                if (page[j - 1] != ' ')
                {
                    value = j - 1;
                    break;
                }
            }

            if (value == npos)
                return {};
        }

        auto end = value;

        while (end < n && isValueCharacter (page[end]))
            ++end;

        auto next = end;

        while (next < n && page[next] == '"')
            ++next;

        return Match { value, end, next };
    }

    // The length of the well-formed UTF-8 sequence at p (not NUL), or 0.
    std::size_t sequenceLength (const unsigned char* p, std::size_t available) noexcept
    {
        const auto lead = p[0];

        if (lead >= 0x01 && lead < 0x80)
            return 1;

        std::size_t length = 0;
        // The second byte's range is narrowed for some leads: E0 and F0 would otherwise admit
        // overlong forms, ED surrogates, and F4 code points above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;

        if (lead >= 0xC2 && lead <= 0xDF)       length = 2;
        else if (lead == 0xE0)                  { length = 3; low = 0xA0; }
        else if (lead == 0xED)                  { length = 3; high = 0x9F; }
        else if (lead >= 0xE1 && lead <= 0xEF)  length = 3;
        else if (lead == 0xF0)                  { length = 4; low = 0x90; }
        else if (lead == 0xF4)                  { length = 4; high = 0x8F; }
        else if (lead >= 0xF1 && lead <= 0xF3)  length = 4;
        else                                    return 0;

        // The length is tested first, so a sequence cut off by the end of the data is never read
        // past it.
        if (available < length || p[1] < low || p[1] > high)
            return 0;

        for (std::size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;

        return length;
    }

    std::size_t findFirst (std::string_view page, std::string_view text)
    {
        // Very short texts skip the searcher, which has to build a skip table before it can start.
        if (text.size() < 4)
            return page.find (text);

        const auto found = std::search (page.begin(), page.end(),
                                        std::boyer_moore_horspool_searcher (text.begin(), text.end()));
        return found == page.end() ? npos : (std::size_t) (found - page.begin());
    }
}

// For <img src="a.png"> the tag is at 0, firstSrc is 5 and the result is { 10, 15 }, the name
// without its quotes.
std::vector<WebPageBuilder::SourceAttribute> WebPageBuilder::findSourceAttributes (std::string_view page)
{
    std::vector<SourceAttribute> found;
    std::size_t from = 0;

    while (from < page.size())
    {
        const auto tag = page.find ("<img", from);

        if (tag == npos)
            break;

        auto lineEnd = page.find_first_of ("\r\n", tag + 4);

        if (lineEnd == npos)
            lineEnd = page.size();

        // The greedy run after "<img" takes at least one character and stops at the line
        // end, so the last "src" on the line that starts a match wins. Looking only inside
        // this line keeps the scan linear.
        std::optional<Match> match;
        const auto firstSrc = tag + 5;

        // Needs room for "src" itself; it also keeps substr from starting beyond a page that ends
        // in "<img".
        if (lineEnd >= firstSrc + 3)
        {
            const auto line = page.substr (firstSrc, lineEnd - firstSrc);

            // Position 0 ends the loop explicitly, because at - 1 would wrap to npos and restart
            // the search from the line's end.
            for (auto at = line.rfind ("src"); at != npos; at = at == 0 ? npos : line.rfind ("src", at - 1))
                if ((match = matchAfterSrc (page, firstSrc + at)))
                    break;
        }

        if (! match)
        {
            // A later "<img" on this line would see only "src" places that have already failed, so
            // the whole line is skipped.
            from = lineEnd;
            continue;
        }

        found.push_back ({ match->start, match->end });

        // No later "<img" on this line can reach a "src" after the one just used.
        from = std::max (match->next, lineEnd);
    }

    return found;
}

// Keys are where each text first occurs anywhere in the page, so a name used by several tags
// yields one entry. The map's ascending order is what lets inlinePictures copy the page in a
// single forward pass.
std::map<std::size_t, std::string> WebPageBuilder::findReplacements (std::string_view page)
{
    std::map<std::size_t, std::string> replacements;
    std::unordered_map<std::string_view, std::size_t> firstPlaces;

    for (const auto& attribute : findSourceAttributes (page))
    {
        const auto text = page.substr (attribute.start, attribute.end - attribute.start);
        auto known = firstPlaces.find (text);

        if (known == firstPlaces.end())
            known = firstPlaces.emplace (text, findFirst (page, text)).first;

        // When one text is the beginning of another, both can have the same first place; emplace
        // then keeps the one met first.
        replacements.emplace (known->second, std::string (text));
    }

    return replacements;
}

bool WebPageBuilder::isInlinedPicture (const juce::String& name)
{
    for (const auto* extension : { ".png", ".jpg", ".jpeg", ".webp", ".gif" })
        if (name.endsWithIgnoreCase (extension))
            return true;

    return false;
}

// Expects a name that passed isInlinedPicture, since the extension, in the case it was written,
// becomes the image subtype. juce::Base64 gives standard base64, whereas
// MemoryBlock::toBase64Encoding has a JUCE format that browsers can't read.
juce::String WebPageBuilder::toDataUri (const juce::String& name, const juce::MemoryBlock& data)
{
    return "data:image/" + name.fromLastOccurrenceOf (".", false, false) + ";base64,"
         + juce::Base64::toBase64 (data.getData(), data.getSize());
}

juce::String WebPageBuilder::inlinePictures (const juce::String& page, const FileReader& readFile)
{
    const auto bytes = page.toStdString();
    std::string result;
    std::size_t copied = 0;
    bool changed = false;

    for (const auto& [position, text] : findReplacements (bytes))
    {
        // Skips a text lying inside one already replaced: after "img/a.png" at 10, copied is 19,
        // so "a.png" at 14 is passed over.
        if (position < copied)
            continue;

        const auto name = juce::String::fromUTF8 (text.data(), (int) text.size());

        if (! isInlinedPicture (name))
            continue;

        const auto data = readFile != nullptr ? readFile (name) : juce::MemoryBlock();

        // A picture the reader can't supply keeps its name in the page.
        if (data.isEmpty())
            continue;

        if (! changed)
        {
            result.reserve (bytes.size() + data.getSize() * 2);
            changed = true;
        }

        result.append (bytes, copied, position - copied);
        result += toDataUri (name, data).toStdString();
        copied = position + text.size();
    }

    if (! changed)
        return page;

    result.append (bytes, copied, npos);
    return juce::String::fromUTF8 (result.data(), (int) result.size());
}

// Each byte that starts no well-formed sequence, NUL included, becomes U+FFFD, and scanning
// resumes at the very next byte. So E2 82 41 gives two replacement characters and then "A".
juce::String WebPageBuilder::textFromBytes (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    std::string text;
    std::size_t copied = 0, i = 0;

    while (i < size)
    {
        if (const auto length = sequenceLength (bytes + i, size - i); length > 0)
        {
            i += length;
            continue;
        }

        if (text.empty())
            text.reserve (size + 16);

        text.append (reinterpret_cast<const char*> (bytes) + copied, i - copied);
        text += "\xEF\xBF\xBD";
        copied = ++i;
    }

    // Any replacement leaves copied at 1 or more, so 0 means the input was valid throughout and
    // needs no rebuilt copy.
    if (copied == 0)
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);

    text.append (reinterpret_cast<const char*> (bytes) + copied, size - copied);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String WebPageBuilder::buildPage (const juce::String& name, const FileReader& readFile)
{
    const auto data = readFile != nullptr ? readFile (name) : juce::MemoryBlock();
    return inlinePictures (textFromBytes (data.getData(), data.getSize()), readFile);
}

// Writes to a temporary file first and then moves it over the target, so a failed write leaves an
// existing target as it was. TemporaryFile deletes its file on the early returns.
bool WebPageBuilder::writePage (const juce::File& file, const juce::String& page)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile(), 16384);

        if (! out.openedOk())
            return false;

        if (! out.writeText (page, false, false, "\r\n"))
            return false;

        // The stream buffers its output, so a write error may show in the status only after this
        // flush. The enclosing block then closes the file before it is moved, which Windows
        // requires.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
