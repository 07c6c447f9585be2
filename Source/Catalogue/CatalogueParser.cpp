/*
 * Turns a catalogue reply into a Result by moving one cursor, pos, once through the reply's UTF-8
 * bytes. parse deals with error texts and with text the guard refuses, then builds a
 * CatalogueReader and calls read on it once, since neither pos nor the flags are ever reset. read
 * goes through the prologue and the root's start tag, and readContent and readChild then call each
 * other and readText for everything below. A false from the content methods unwinds the whole
 * recursion, and the stopped flag tells a requested stop from malformed text. Entries gather in a
 * private list and reach the Result only after the root has been read to its end.
 */
#include "CatalogueParser.h"

#include "common/XmlInputGuard.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
    // ASCII only: a name ends at the first other byte, which includes every byte of a multi-byte
    // character. The '\0' that charAt gives past the end is not a name character either, so an
    // unfinished tag fails this test.
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
    {
        // Equal sizes are what keeps a[i] inside a in the loop below.
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < b.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) a[i]) != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) b[i]))
                return false;

        return true;
    }

    juce::String makeString (std::string_view bytes)
    {
        // The length is passed because a view into the reply has no terminator of its own; without
        // it the string would run on into the text that follows.
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    }

    // The bytes are decoded first because white space is a matter of characters, and a reference
    // may have produced one of several bytes.
    bool containsNonWhitespace (std::string_view bytes)
    {
        return makeString (bytes).containsNonWhitespaceChars();
    }

    /** JUCE's rule for a boolean attribute: its first character after white space. */
    bool readFlag (const juce::String& value)
    {
        // Only one character decides: " Yes" gives 'Y' and so true, "on" gives 'o' and so false.
        // An empty value yields its terminator, which is false too.
        const auto first = *value.getCharPointer().findEndOfWhitespace();
        return first == '1' || first == 't' || first == 'y' || first == 'T' || first == 'Y';
    }

    /**
        Reads the entries straight from the text, building no document: JUCE's parser
        puts every tag name into its process-wide string pool (a sorted array, so a reply
        of many distinct names costs time quadratic in their number) and cannot be
        stopped part-way. This reader can, at every element, and touches nothing shared.

        It reads what JUCE's parser reads, the way it reads it, for text that has passed
        XmlInputGuard: the same references, text nodes (white-space-only ones dropped,
        line ends made "\n", comments skipped inside them), CDATA sections as text, and a
        close tag that ends the open element whatever its name (one without a '>' ends
        them all).
    */
    class CatalogueReader
    {
    public:
        // Neither argument is copied: the reader keeps a view of the text and a reference to the
        // stop check, so both must outlive it. In parse they belong to the caller's arguments,
        // which last until read has returned.
        CatalogueReader (std::string_view textToRead, const CatalogueParser::StopCheck& stopCheck)
            : text (textToRead), shouldStop (stopCheck)
        {
        }

        // A stop has a value of its own so that parse can report it in Result::stopped, although
        // the result string is the same as for a reply that is no catalogue.
        enum class Status
        {
            ok,
            notACatalogue,
            stopped
        };

        Status read (CatalogueParser::Result& outcome)
        {
            // The return value can be ignored here: at the end of the text charAt gives '\0', and
            // the test for '<' below then refuses the reply.
            skipSpaceCommentsAndInstructions();

            if (startsWith ("<!DOCTYPE") && ! skipDoctype())
                return Status::notACatalogue;

            skipSpaceCommentsAndInstructions();

            if (charAt (pos) != '<')
                return Status::notACatalogue;

            Tag root;

            // The tag name is compared without regard to case, so "downloads" is accepted, whereas
            // attribute names must match exactly.
            if (! readStartTag (root, true) || ! equalsIgnoringCase (root.name, "Downloads"))
                return Status::notACatalogue;

            outcome.baseUrl = root.baseUrl;

            // A self-closing root is a valid catalogue without entries. There is no close tag to
            // look for, so reading its content would fail at the end of the text.
            if (root.selfClosing)
                return Status::ok;

            // Reading ends with the root's close tag; whatever follows it is not looked at.
            return readRootContent (outcome);
        }

    private:
        /** What a start tag gave. */
        struct Tag
        {
            // A view into the reply's text, not a copy.
            std::string_view name;
            bool selfClosing = false;
            juce::String baseUrl;
            FileListStruct* entry = nullptr;   ///< when set, the entry's attributes are read into it
            juce::uint32 seen = 0;             ///< the known attributes met so far
        };

        // Giving '\0' past the end lets callers look ahead without bounds checks of their own. It
        // cannot be mistaken for content, since parse measures the text with strlen and so no '\0'
        // lies inside it.
        char charAt (size_t i) const noexcept   { return i < text.size() ? text[i] : '\0'; }

        bool startsWith (std::string_view s) const noexcept
        {
            // compare throws when pos is beyond the end, which would end the program in a noexcept
            // method, hence the first test. A remainder shorter than s simply compares unequal.
            return pos <= text.size() && text.compare (pos, s.size(), s) == 0;
        }

        // Sets length to the character's size in bytes, read from its lead byte: 0xE2 masked with
        // 0xf0 gives 0xe0, so three bytes. At the end of the text it gives 0 with length 1.
        juce::juce_wchar codePointAt (size_t i, size_t& length) const noexcept
        {
            const auto lead = (unsigned char) charAt (i);

            if (lead < 0x80)
            {
                length = 1;
                return lead;
            }

            // The guard has checked the whole text as strict UTF-8.
            length = (lead & 0xe0) == 0xc0 ? 2 : ((lead & 0xf0) == 0xe0 ? 3 : 4);
            return juce::CharPointer_UTF8 (text.data() + i).operator*();
        }

        // length is also set when the answer is false, provided i is inside the text; beyond the
        // end it is left as it was.
        bool isWhitespaceAt (size_t i, size_t& length) const noexcept
        {
            return i < text.size() && juce::CharacterFunctions::isWhitespace (codePointAt (i, length));
        }

        void skipWhitespace() noexcept
        {
            size_t length = 0;

            // Steps by whole characters, so pos never comes to rest inside a multi-byte one.
            while (isWhitespaceAt (pos, length))
                pos += length;
        }

        // Moves pos behind the next terminator at or after from. When there is none, pos goes to
        // the end of the text, so that no later step can read on from the middle of an unclosed
        // construct.
        bool skipPast (std::string_view terminator, size_t from) noexcept
        {
            const auto found = from <= text.size() ? text.find (terminator, from) : std::string_view::npos;

            if (found == std::string_view::npos)
            {
                pos = text.size();
                return false;
            }

            pos = found + terminator.size();
            return true;
        }

        /** JUCE's white-space skip: white space, comments and processing instructions. */
        bool skipSpaceCommentsAndInstructions() noexcept
        {
            for (;;)
            {
                skipWhitespace();

                if (startsWith ("<!--"))
                {
                    // The search starts behind the four opening characters, so that "<!-->" does
                    // not close itself with its own hyphens. The two characters skipped for "<?"
                    // below do the same for "<?>".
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
                    // False means that the text is used up, which readContent takes as an element
                    // left unclosed.
                    return pos < text.size();
                }
            }
        }

        // pos is on "<!DOCTYPE", nine characters long, whose '<' is the first one counted as open.
        // For "<!DOCTYPE d [<!ELEMENT a ANY>]>" the count goes 1, 2, 1, 0. The loop's own
        // increment still runs after the last '>', so pos ends up behind it.
        bool skipDoctype() noexcept
        {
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

            return true;
        }

        /** pos is on a '&'; appends what the reference stands for. */
        bool readReference (std::string& out)
        {
            // pos is on a character of the text, so start is at most text.size() and the
            // subtraction in the loop below cannot wrap round.
            const auto start = pos + 1;

            // The names include their semicolon, so "&amp" without one is not a reference. As they
            // are compared without regard to case, "&AMP;" is.
            static constexpr std::pair<std::string_view, char> named[] = {
                { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' }
            };

            for (const auto& [name, character] : named)
            {
                if (text.size() - start >= name.size() && equalsIgnoringCase (text.substr (start, name.size()), name))
                {
                    out += character;
                    pos = start + name.size();
                    return true;
                }
            }

            if (charAt (start) != '#')
                return false;

            const bool hex = charAt (start + 1) == 'x' || charAt (start + 1) == 'X';
            // Behind "#x" or "#". In "&#x41;" the digits 4 and 1 then give 4 * 16 + 1 = 65, the
            // letter A.
            auto i = start + (hex ? 2 : 1);
            juce::int64 value = 0;

            for (; i < text.size() && text[i] != ';'; ++i)
            {
                const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i]);

                // The digit lookup accepts hexadecimal digits in either case, so a decimal
                // reference must turn away a to f itself.
                if (digit < 0 || (! hex && digit > 9))
                    return false;

                value = value * (hex ? 16 : 10) + digit;

                // Tested after each digit, not once at the end: value is then at most 0x10ffff
                // before the next multiplication, and no run of digits can overflow it.
                if (value > 0x10ffff)
                    return false;
            }

            // Refuses a reference without a semicolon, and the value 0, which "&#0;" and the
            // digitless "&#;" both give. A null character would end the string it was put into.
            if (i >= text.size() || value < 1)
                return false;

            // A character takes at most four bytes in UTF-8, so the zeros left behind it terminate
            // the text for the append below.
            char encoded[8] = {};
            juce::CharPointer_UTF8 writer (encoded);
            writer.write ((juce::juce_wchar) value);
            out += encoded;
            pos = i + 1;
            return true;
        }

        /** pos is on the opening quote; the value with its references replaced. */
        bool readQuotedValue (juce::String& value)
        {
            // Only the same quote character closes the value, so a value in double quotes may hold
            // an apostrophe.
            const auto quote = text[pos++];
            const auto start = pos;
            const auto end = text.find (quote, pos);

            if (end == std::string_view::npos)
                return false;

            const auto raw = text.substr (start, end - start);

            // Without a reference the raw bytes already are the value, and the copy byte by byte
            // is spared.
            if (raw.find ('&') == std::string_view::npos)
            {
                value = makeString (raw);
                pos = end + 1;
                return true;
            }

            std::string decoded;

            while (pos < end)
            {
                if (text[pos] == '&')
                {
                    if (! readReference (decoded))
                        return false;
                }
                else
                {
                    decoded += text[pos++];
                }
            }

            if (pos != end)
                return false;

            pos = end + 1;
            value = makeString (decoded);
            return true;
        }

        // Keeps the value if the name is a known one, and ignores other names without an error.
        // Names are matched exactly, case included.
        void storeAttribute (Tag& tag, std::string_view name, const juce::String& value, bool isRoot)
        {
            // The position in this list is also the bit in Tag::seen and the case number in the
            // switch below, so the three must change together. As seen has 32 bits, the list can
            // hold at most 32 names.
            static constexpr std::string_view entryNames[] = { "DIDN", "PIDN", "PID", "CAT", "ImageURL", "FileURL", "VersionString",
                                                               "SizeString", "Installer", "Windows", "Mac", "Linux", "Hardware" };
            int which = -1;

            if (isRoot)
            {
                which = name == "BaseURL" ? 0 : -1;
            }
            else
            {
                for (int i = 0; i < (int) std::size (entryNames) && which < 0; ++i)
                    if (name == entryNames[i])
                        which = i;
            }

            // The first attribute of a name is the one read, as JUCE's lookup does.
            if (which < 0 || (tag.seen & (1u << which)) != 0)
                return;

            // FileURL, for example, has position 5 and sets the bit 32, so a second FileURL in the
            // same tag is dropped by the test above. That test looks for a negative position
            // first, because shifting by one is undefined.
            tag.seen |= 1u << which;

            if (isRoot)
            {
                tag.baseUrl = value;
                return;
            }

            // entry is set here: readStartTag stores attributes only for the root, which has
            // returned above, or for a tag with an entry.
            auto& e = *tag.entry;

            switch (which)
            {
                case 0:  e.DIDN = value; break;
                case 1:  e.PIDN = value; break;
                case 2:  e.PID = value; break;
                case 3:  e.CAT = value; break;
                case 4:  e.ImageURL = value; break;
                case 5:  e.FileURL = value; break;
                case 6:  e.VersionString = value; break;
                case 7:  e.SizeString = value; break;
                case 8:  e.Installer = readFlag (value); break;
                case 9:  e.Windows = readFlag (value); break;
                case 10: e.Mac = readFlag (value); break;
                case 11: e.Linux = readFlag (value); break;
                // The only position left is 12, Hardware.
                default: e.Hardware = readFlag (value); break;
            }
        }

        /** pos is on the '<' of a start tag. Attributes are read only for the root and
            for an entry (tag.entry set), whose names are then known. */
        bool readStartTag (Tag& tag, bool isRoot)
        {
            ++pos;
            const auto nameStart = pos;

            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;

            tag.name = text.substr (nameStart, pos - nameStart);

            // Also refuses a '<' followed by something that cannot begin a name.
            if (tag.name.empty())
                return false;

            for (;;)
            {
                skipWhitespace();
                const auto c = charAt (pos);

                if (c == '/' && charAt (pos + 1) == '>')
                {
                    pos += 2;
                    tag.selfClosing = true;
                    return true;
                }

                if (c == '>')
                {
                    ++pos;
                    return true;
                }

                // A lone '/' and the end of the text arrive here too, so a tag that is never
                // closed fails instead of looping.
                if (! isNameChar (c))
                    return false;

                const auto attributeStart = pos;

                while (pos < text.size() && isNameChar (text[pos]))
                    ++pos;

                const auto attributeName = text.substr (attributeStart, pos - attributeStart);
                skipWhitespace();

                // An attribute must have a value, and the value must be quoted; a bare name makes
                // the whole reply fail.
                if (charAt (pos) != '=')
                    return false;

                ++pos;
                skipWhitespace();

                if (charAt (pos) != '"' && charAt (pos) != '\'')
                    return false;

                if (isRoot || tag.entry != nullptr)
                {
                    juce::String value;

                    if (! readQuotedValue (value))
                        return false;

                    storeAttribute (tag, attributeName, value, isRoot);
                }
                else
                {
                    // The value of a tag that is not kept is passed over to its matching quote,
                    // without decoding or checking its references.
                    const auto end = text.find (text[pos], pos + 1);

                    if (end == std::string_view::npos)
                        return false;

                    pos = end + 1;
                }
            }
        }

        /** pos is on the '<' of a close tag; ends the open element. */
        void readCloseTag() noexcept
        {
            const auto close = text.find ('>', pos);

            if (close == std::string_view::npos)
                closedEverything = true;   // JUCE then stops reading: every element ends here
            else
                pos = close + 1;
        }

        /** One text node from pos, as JUCE reads it; appended to subText when wanted. */
        bool readText (std::string* subText)
        {
            std::string content;
            // Set once the node holds something other than white space. Only then is it kept, and
            // then whole, with the white space around its words.
            bool used = false;

            for (;;)
            {
                const auto c = charAt (pos);

                if (c == '<')
                {
                    // A comment does not end the node: "ab<!--x-->cd" gives the one text "abcd".
                    // Any other '<' does, and is left for readContent.
                    if (startsWith ("<!--"))
                    {
                        if (! skipPast ("-->", pos + 4))
                            return false;

                        continue;
                    }

                    break;
                }

                // The text ended inside an element, so its close tag is missing.
                if (pos >= text.size())
                    return false;

                if (c == '&')
                {
                    const auto before = content.size();

                    if (! readReference (content))
                        return false;

                    // Only what this reference added is examined, so a node consisting of "&#32;"
                    // alone still counts as white space and is dropped.
                    used = used || containsNonWhitespace (std::string_view (content).substr (before));
                    continue;
                }

                if (c == '\r')
                {
                    content += '\n';
                    // A carriage return and the line feed after it make one line end together; a
                    // carriage return alone makes one as well.
                    pos += charAt (pos + 1) == '\n' ? 2 : 1;
                    continue;
                }

                size_t length = 0;

                if (! isWhitespaceAt (pos, length))
                {
                    used = true;
                    codePointAt (pos, length);
                }

                content.append (text.data() + pos, length);
                pos += length;
            }

            // Without a target the node is still read in full, since that is what moves pos past
            // it and finds a bad reference.
            if (used && subText != nullptr)
                *subText += content;

            return true;
        }

        /** The content of an element after its start tag, up to and with its close tag.
            Text is gathered into subText when it is given. */
        bool readContent (std::string* subText, int depth)
        {
            for (;;)
            {
                // Every open level returns true here in turn, so the recursion unwinds as if each
                // element had met its own close tag.
                if (closedEverything)
                    return true;

                // The check may be empty, as it is by default, and calling an empty std::function
                // throws. It is asked on each pass, so once for every child element, CDATA section
                // or text node.
                if (shouldStop != nullptr && shouldStop())
                {
                    stopped = true;
                    return false;
                }

                // Remembered because white space in front of text belongs to that text, while in
                // front of a tag it is dropped. Which it is shows only after the skip.
                const auto beforeSpace = pos;

                if (! skipSpaceCommentsAndInstructions())
                    return false;   // unclosed: JUCE reports unmatched tags

                if (charAt (pos) == '<')
                {
                    const auto c1 = charAt (pos + 1);

                    if (c1 == '/')
                    {
                        readCloseTag();
                        return true;
                    }

                    if (startsWith ("<![CDATA["))
                    {
                        // Nine is the length of "<![CDATA[".
                        const auto start = pos + 9;

                        if (! skipPast ("]]>", start))
                            return false;

                        // pos is now behind "]]>", so three characters are taken off. The section
                        // is appended as it stands: references are not decoded, and white space
                        // alone is kept, unlike in a text node.
                        if (subText != nullptr)
                            subText->append (text.data() + start, pos - 3 - start);

                        continue;
                    }

                    // What remains after a close tag and a CDATA section must be a start tag; a
                    // "<!" of another kind makes the read fail.
                    if (! isNameChar (c1))
                        return false;

                    if (depth == 1)
                    {
                        // A child of the root: an entry when its tag is File.
                        if (! readChild())
                            return false;

                        continue;
                    }

                    // This tag has no entry, so its attributes are skipped, but its text still
                    // goes to the entry around it: "<File>A<b>B</b></File>" gives the name "AB".
                    Tag nested;

                    if (! readStartTag (nested, false))
                        return false;

                    // Each nested element costs one level of the call stack. parse has the guard
                    // hold the text to maxNestingDepth first, which bounds this recursion.
                    if (! nested.selfClosing && ! readContent (subText, depth + 1))
                        return false;

                    continue;
                }

                // Back to the white space, so that " Pro" keeps its leading space.
                pos = beforeSpace;

                if (! readText (subText))
                    return false;
            }
        }

        /** pos is on the '<' of a child of the root. */
        bool readChild()
        {
            // The name decides whether the attributes are read at all.
            auto nameEnd = pos + 1;

            // Looks ahead without moving pos, since readStartTag has to begin on the '<'.
            while (nameEnd < text.size() && isNameChar (text[nameEnd]))
                ++nameEnd;

            const bool isEntry = equalsIgnoringCase (text.substr (pos + 1, nameEnd - pos - 1), "File");
            FileListStruct entry;
            Tag tag;

            if (isEntry)
                tag.entry = &entry;

            if (! readStartTag (tag, false))
                return false;

            std::string subText;

            // Text is gathered for an entry only. A File element inside another child is never an
            // entry, because readContent comes here at depth 1 alone.
            if (! tag.selfClosing && ! readContent (isEntry ? &subText : nullptr, 2))
                return false;

            if (isEntry)
            {
                // The name is the element's text, not an attribute; a self-closing entry has an
                // empty one.
                entry.name = makeString (subText);
                entries.add (std::move (entry));
            }

            return true;
        }

        Status readRootContent (CatalogueParser::Result& outcome)
        {
            const auto ok = readContent (nullptr, 1);

            // Tested before ok, because a stop also makes readContent return false and would
            // otherwise pass for a malformed reply.
            if (stopped)
                return Status::stopped;

            if (! ok)
                return Status::notACatalogue;

            outcome.files = std::move (entries);

            // The second File of the reply gets index 1; other children of the root are not
            // counted. Addresses are completed with the base that read took from the root's tag,
            // and an empty one becomes the base alone.
            for (int i = 0; i < outcome.files.size(); ++i)
            {
                auto& entry = outcome.files.getReference (i);
                entry.index = i;
                entry.ImageURL = CatalogueParser::makeAbsolute (entry.ImageURL, outcome.baseUrl);
                entry.FileURL = CatalogueParser::makeAbsolute (entry.FileURL, outcome.baseUrl);
            }

            return Status::ok;
        }

        std::string_view text;
        size_t pos = 0;
        const CatalogueParser::StopCheck& shouldStop;
        // Set by a close tag without a '>', and never cleared, so that no level reads on.
        bool closedEverything = false;
        bool stopped = false;
        juce::Array<FileListStruct> entries;
    };
}

juce::String CatalogueParser::makeAbsolute (const juce::String& address, const juce::String& baseUrl)
{
    // With the base "B/", "img/a.png" becomes "B/img/a.png"; the base has to bring its own slash.
    return address.startsWithIgnoreCase ("http") ? address : baseUrl + address;
}

CatalogueParser::Result CatalogueParser::parse (const juce::String& reply)
{
    // Receives the document that the other overload makes, and deletes it on return.
    std::unique_ptr<juce::XmlDocument> document;
    return parse (reply, document);
}

CatalogueParser::Result CatalogueParser::parse (const juce::String& reply, std::unique_ptr<juce::XmlDocument>& catalogueXml,
                                                const StopCheck& shouldStop)
{
    Result outcome;

    if (reply.startsWith ("Error"))
    {
        outcome.result = reply;
        return outcome;
    }

    // Set ahead of the checks, so that each early return below reports it; only a complete read
    // replaces it at the end.
    outcome.result = "KO";

    // A hostile reply must not reach the reader: the guard refuses what JUCE's parser
    // would loop, crash or fail on, and the reader follows the guard's grammar.
    if (! XmlInputGuard::isWithinDepth (reply, maxNestingDepth))
    {
        catalogueXml.reset();
        return outcome;
    }

    // The document is kept over the reply's text; nothing parses it a second time.
    catalogueXml = std::make_unique<juce::XmlDocument> (reply);

    // The pointer belongs to reply, which the caller keeps alive for the whole call.
    const auto* bytes = reply.toRawUTF8();
    CatalogueReader reader (std::string_view (bytes, std::strlen (bytes)), shouldStop);
    const auto status = reader.read (outcome);

    if (status == CatalogueReader::Status::stopped)
    {
        outcome.stopped = true;
        outcome.files.clear();
        // read stores the base as soon as it has the root's tag, so a stop or a failure further on
        // has to take it back.
        outcome.baseUrl.clear();
        return outcome;
    }

    if (status != CatalogueReader::Status::ok)
    {
        outcome.files.clear();
        outcome.baseUrl.clear();
        return outcome;
    }

    outcome.result = "OK";
    return outcome;
}
