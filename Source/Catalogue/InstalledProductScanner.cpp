#include "InstalledProductScanner.h"

#include "Platform/Platform.h"

#include <cstring>
#include <string>
#include <utility>

namespace
{
    //==============================================================================
    /**
        Checks, without recursion, that a property list's text is plain XML that JUCE's
        recursive parser reads exactly as it is written, and hands it back without its
        document type declaration.

        JUCE expands entities declared in a document type declaration, may load the files
        it names, and parses entity text that begins with "<" as markup; property lists
        need none of this, so the declaration is cut out. JUCE's parser also recurses once
        per nesting level and overflows the stack on deeply nested text; the structure is
        therefore walked here first, and anything this walk does not understand exactly
        (a markup form, a bad reference, an unterminated construct) refuses the text.
    */
    class MarkupCheck final
    {
    public:
        explicit MarkupCheck (std::string textToCheck) : s (std::move (textToCheck)) {}

        std::optional<std::string> getTextToParse()
        {
            if (! skipProlog())
                return std::nullopt;

            if (! readElements())
                return std::nullopt;

            if (declarationStart == std::string::npos)
                return s;

            return s.substr (0, declarationStart) + s.substr (declarationEnd);
        }

    private:
        const std::string s;
        size_t p = 0;
        size_t declarationStart = std::string::npos, declarationEnd = std::string::npos;

        bool atEnd() const noexcept                 { return p >= s.size(); }
        char peek (size_t offset = 0) const noexcept { return p + offset < s.size() ? s[p + offset] : '\0'; }

        bool startsWith (const char* prefix) const noexcept
        {
            return s.compare (p, std::strlen (prefix), prefix) == 0;
        }

        bool skipPast (const char* terminator)
        {
            const auto end = s.find (terminator, p);

            if (end == std::string::npos)
                return false;

            p = end + std::strlen (terminator);
            return true;
        }

        static bool isSpace (char c) noexcept       { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
        static bool isDigit (char c) noexcept       { return c >= '0' && c <= '9'; }
        static bool isHexDigit (char c) noexcept    { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

        // The characters JUCE's parser takes into tag and attribute names.
        static bool isNameChar (char c) noexcept
        {
            return isDigit (c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        void skipSpaces()                           { while (isSpace (peek())) ++p; }

        bool skipName()
        {
            const auto start = p;

            while (isNameChar (peek()))
                ++p;

            return p > start;
        }

        bool skipComment()                          { p += 4; return skipPast ("-->"); }
        bool skipInstruction()                      { p += 2; return skipPast ("?>"); }

        // At "&": a named, decimal or hexadecimal reference closed by ";" right after it.
        bool skipReference()
        {
            ++p;

            if (peek() == '#')
            {
                ++p;
                const bool hex = (peek() == 'x' || peek() == 'X');

                if (hex)
                    ++p;

                const auto start = p;

                while (hex ? isHexDigit (peek()) : isDigit (peek()))
                    ++p;

                const auto digits = p - start;

                if (digits == 0 || digits > (hex ? 8u : 12u))
                    return false;
            }
            else if (! skipName())
            {
                return false;
            }

            if (peek() != ';')
                return false;

            ++p;
            return true;
        }

        // At the opening quote of an attribute value.
        bool skipQuotedValue()
        {
            const auto quote = s[p++];

            for (;;)
            {
                const auto c = peek();

                if (c == quote)
                {
                    ++p;
                    return true;
                }

                if (c == '\0' || c == '<')
                    return false;

                if (c == '&')
                {
                    if (! skipReference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
        }

        bool skipProlog()
        {
            for (;;)
            {
                skipSpaces();

                if (startsWith ("<!--"))
                {
                    if (! skipComment())
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipInstruction())
                        return false;
                }
                else if (startsWith ("<!DOCTYPE"))
                {
                    if (declarationStart != std::string::npos)
                        return false;

                    // Its end is found the way JUCE finds it: by balancing angle brackets.
                    declarationStart = p;
                    p += 9;

                    for (int open = 1; open > 0; ++p)
                    {
                        if (atEnd())
                            return false;

                        if (s[p] == '<')
                            ++open;
                        else if (s[p] == '>')
                            --open;
                    }

                    declarationEnd = p;
                }
                else
                {
                    return peek() == '<' && isNameChar (peek (1));
                }
            }
        }

        // From the document element's "<" to its end.
        bool readElements()
        {
            int depth = 0;

            for (;;)
            {
                if (atEnd())
                    return false;

                const auto c = peek();

                if (c == '&')
                {
                    if (! skipReference())
                        return false;

                    continue;
                }

                if (c != '<')
                {
                    ++p;
                    continue;
                }

                if (startsWith ("</"))
                {
                    p += 2;

                    if (! skipName())
                        return false;

                    skipSpaces();

                    if (peek() != '>')
                        return false;

                    ++p;

                    if (--depth == 0)
                        return true;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipComment())
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    p += 9;

                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    if (! skipInstruction())
                        return false;
                }
                else
                {
                    ++p;

                    if (! skipName())
                        return false;

                    bool isOpened = false;

                    for (;;)
                    {
                        skipSpaces();

                        if (startsWith ("/>"))
                        {
                            p += 2;
                            break;
                        }

                        if (peek() == '>')
                        {
                            ++p;
                            isOpened = true;
                            break;
                        }

                        if (! skipName())
                            return false;

                        skipSpaces();

                        if (peek() != '=')
                            return false;

                        ++p;
                        skipSpaces();

                        if ((peek() != '"' && peek() != '\'') || ! skipQuotedValue())
                            return false;
                    }

                    if (isOpened && ++depth > InstalledProductScanner::maximumNestingDepth)
                        return false;

                    if (depth == 0)
                        return true;
                }
            }
        }
    };

    //==============================================================================
    /** The file's text, or nothing when it is too large, unreadable or not text (a binary
        property list holds zero bytes). */
    std::optional<juce::String> loadPropertyListText (const juce::File& file)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return std::nullopt;

        // One byte beyond the limit tells a file at the limit from a larger one (a device
        // file reports no size).
        juce::MemoryBlock data;
        const auto size = in.readIntoMemoryBlock (data, (ssize_t) InstalledProductScanner::maximumPropertyListSize + 1);

        if (size == 0 || (juce::int64) size > InstalledProductScanner::maximumPropertyListSize)
            return std::nullopt;

        const auto* bytes = static_cast<const char*> (data.getData());

        if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        {
            return juce::MemoryInputStream (data, false).readEntireStreamAsString();
        }

        if (std::memchr (bytes, 0, size) != nullptr || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
            return std::nullopt;

        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
            return juce::String::fromUTF8 (bytes + 3, (int) size - 3);

        return juce::String::fromUTF8 (bytes, (int) size);
    }

    bool namesTheMaker (const juce::String& identifier)
    {
        return identifier.containsIgnoreCase ("Tarvello") || identifier.containsIgnoreCase ("Tvo");
    }

    void addBundlesIn (const juce::File& folder, juce::Array<juce::File>& bundles, int levelsBelow)
    {
        for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*"))
        {
            if (child.hasFileExtension ("app"))
                bundles.add (child);
            else if (levelsBelow > 0)
                addBundlesIn (child, bundles, levelsBelow - 1);
        }
    }
}

//==============================================================================
const juce::StringArray& InstalledProductScanner::getBundleNamePrefixes()
{
    static const juce::StringArray prefixes { "Tvo", "Tarvello", "Nordlicht", "Kestrel Suite" };
    return prefixes;
}

juce::Array<AppInfo> InstalledProductScanner::scanApplicationRoots()
{
    return scan (Platform::getApplicationRoots());
}

juce::Array<AppInfo> InstalledProductScanner::scan (const juce::Array<juce::File>& roots)
{
    juce::Array<AppInfo> found;

    for (const auto& bundle : findBundles (roots))
        if (auto info = readBundle (bundle))
            found.add (*info);

    return found;
}

juce::Array<juce::File> InstalledProductScanner::findBundles (const juce::Array<juce::File>& roots)
{
    const auto userApplications = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                      .getChildFile ("Applications");
    juce::Array<juce::File> bundles;

    for (auto root : roots)
    {
        if (root == userApplications)
            root = root.getLinkedTarget();

        if (root.getFullPathName().isEmpty() || ! root.isDirectory())
            continue;

        for (const auto& child : root.findChildFiles (juce::File::findDirectories, false, "*"))
        {
            if (child.hasFileExtension ("app"))
            {
                bundles.add (child);
                continue;
            }

            // A name that begins with two prefixes is searched once for each.
            for (const auto& prefix : getBundleNamePrefixes())
                if (child.getFileName().startsWithIgnoreCase (prefix))
                    addBundlesIn (child, bundles, 1);
        }
    }

    return bundles;
}

std::optional<AppInfo> InstalledProductScanner::readBundle (const juce::File& bundle)
{
    const auto propertyList = bundle.getChildFile ("Contents").getChildFile ("Info.plist");

    if (! propertyList.existsAsFile())
        return std::nullopt;

    if (const auto text = loadPropertyListText (propertyList))
        return readPropertyList (*text);

    return std::nullopt;
}

std::optional<AppInfo> InstalledProductScanner::readPropertyList (const juce::String& text)
{
    const auto textToParse = MarkupCheck (text.toStdString()).getTextToParse();

    if (! textToParse.has_value())
        return std::nullopt;

    // Parsed from text, never from a file, so that nothing outside the text is loaded.
    const auto document = juce::parseXML (juce::String::fromUTF8 (textToParse->data(), (int) textToParse->size()));

    if (document == nullptr)
        return std::nullopt;

    const juce::XmlElement* dictionary = nullptr;

    for (const auto* child : document->getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("dict"))
        {
            dictionary = child;
            break;
        }
    }

    if (dictionary == nullptr)
        return std::nullopt;

    AppInfo info;
    juce::String key;

    // Only the top dictionary's own entries count; nested values are passed over whole.
    for (const auto* entry : dictionary->getChildIterator())
    {
        if (entry->getTagName() == "key")
        {
            key = entry->getAllSubText().trim();
        }
        else if (entry->getTagName() == "string")
        {
            const auto value = entry->getAllSubText().trim();

            if (key == "CFBundleName" || key == "CFBundleDisplayName")
                info.name = value;
            else if (key == "CFBundleShortVersionString")
                info.version = value;
            else if (key == "CFBundleIdentifier")
                info.identifier = value;
        }
    }

    if (info.name.isEmpty() || info.version.isEmpty() || ! namesTheMaker (info.identifier))
        return std::nullopt;

    return info;
}
