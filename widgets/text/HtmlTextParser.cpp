/*
 * Turns simple HTML into runs of plain text, each sent to an Output with its font and colour,
 * along with link ranges and pictures. parse makes a Reader for the one call and feeds it
 * character by character; the Reader collects text and passes each finished tag to actOnTag, which
 * changes the style fields or calls back into the Reader to add text. A run takes the font and
 * colour in force when it is flushed, so text is flushed before a tag can change them. charCount
 * is the position in the text sent so far plus the text waiting, and link ranges are measured in
 * it, so text that is output must be counted exactly once. Style, links and an open comment belong
 * to the parser and carry over from one parse call to the next.
 */
#include "HtmlTextParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    using Text = HtmlTextParser::Text;

    // One element per code point, so size() is a number of characters and can be added to
    // charCount.
    Text toText (const juce::String& s)
    {
        Text result;

        for (auto p = s.getCharPointer(); ! p.isEmpty();)
            result.push_back (p.getAndAdvance());

        return result;
    }

    juce::String toString (const Text& t)
    {
        return juce::String (juce::CharPointer_UTF32 (t.c_str()));
    }

    bool startsWith (const Text& t, const char* prefix) noexcept
    {
        size_t i = 0;

        for (; prefix[i] != 0; ++i)
            if (i >= t.size() || t[i] != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    // The size test comes first because t.end() - n would otherwise point before the start of a
    // short text.
    bool endsWith (const Text& t, const char* suffix) noexcept
    {
        const auto n = std::strlen (suffix);

        if (t.size() < n)
            return false;

        return std::equal (suffix, suffix + n, t.end() - (std::ptrdiff_t) n,
                           [] (char a, juce::juce_wchar b) { return (juce::juce_wchar) a == b; });
    }

    // Only the characters of t are lowered, so the suffix must be given in lower case.
    bool endsWithIgnoringCase (const Text& t, const char* suffix) noexcept
    {
        const auto n = std::strlen (suffix);

        if (t.size() < n)
            return false;

        return std::equal (suffix, suffix + n, t.end() - (std::ptrdiff_t) n,
                           [] (char a, juce::juce_wchar b) { return (juce::juce_wchar) a == juce::CharacterFunctions::toLowerCase (b); });
    }

    /** Leading white space, an optional sign, then decimal digits up to the first other
        character; no digits give 0. Saturates instead of overflowing. */
    int readWholeNumber (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        // Held at one past the largest int, the magnitude of the smallest int, so the
        // multiplication by 10 cannot overflow long long. "12px" gives 12, "99999999999" gives
        // 2147483647 and "-99999999999" gives -2147483648.
        long long value = 0;
        constexpr long long limit = std::numeric_limits<int>::max();

        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min (limit + 1, value * 10 + (*p - '0'));

        if (negative)
            return (int) std::max (-value, -(limit + 1));

        return (int) std::min (value, limit);
    }

    /** Leading white space, an optional sign, digits and a fractional part; no digits
        give 0. JUCE's own reader overflows on long exponents, so none are read. */
    double readDecimalNumber (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        double value = 0.0, scale = 1.0;

        // The cap keeps the value finite however many digits follow.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min (1.0e300, value * 10.0 + (double) (*p - '0'));

        // Each digit is worth a tenth of the one before: "1.25" is 1 + 2 * 0.1 + 5 * 0.01. Digits
        // too small to matter are read past without shrinking scale to zero.
        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p)
                if (scale > 1.0e-300)
                    value += (double) (*p - '0') * (scale /= 10.0);

        return negative ? -value : value;
    }

    float limitFontHeight (double height) noexcept
    {
        // NaN fails every comparison, so jlimit would let it through.
        if (std::isnan (height))
            return HtmlTextParser::minFontHeight;

        return (float) juce::jlimit ((double) HtmlTextParser::minFontHeight, (double) HtmlTextParser::maxFontHeight, height);
    }

    /** Hexadecimal digits with "#" removed, made opaque by adding 0xFF000000 (so six
        digits give an opaque colour, eight wrap around). */
    juce::Colour readColour (const juce::String& value)
    {
        // "#FF8000" reads as 0x00FF8000 and becomes 0xFFFF8000.
        const auto argb = (juce::uint32) value.removeCharacters ("#").getHexValue32();
        return juce::Colour ((juce::uint32) (argb + 0xFF000000u));
    }

    /** The value after the first name= (in lower case): it starts one character after
        the "=", past the opening quote, and ends before the next double quote. */
    juce::String attributeValue (const juce::String& tag, const char* name)
    {
        const juce::String key = juce::String (name) + "=";
        const auto at = tag.indexOf (key);

        if (at < 0)
            return {};

        // In font size="14" the key is found at 5 and is 5 long, so the value starts at 11, just
        // past the quote, and ends before the quote at 13.
        const auto start = at + key.length() + 1;

        // A tag that ends right after the "=" has no value to read.
        if (start > tag.length())
            return {};

        auto end = tag.indexOfChar (start, '"');

        if (end < 0)
            end = tag.length();

        return tag.substring (start, end).removeCharacters ("\"");
    }

    /** The address after href= (any case): a quoted value up to its closing quote,
        otherwise the rest of the tag. */
    juce::String hrefValue (const juce::String& tag)
    {
        const auto at = tag.indexOfIgnoreCase ("href=");

        if (at < 0)
            return {};

        const auto rest = tag.substring (at + 5);

        if (rest.startsWithChar ('"'))
        {
            // The search starts at 1 to pass over the opening quote, which is still in the text
            // and is removed afterwards.
            const auto close = rest.indexOfChar (1, '"');
            return (close < 0 ? rest : rest.substring (0, close)).removeCharacters ("\"");
        }

        return rest.removeCharacters ("\"");
    }

    // True for Unicode code points other than 0 and the surrogates. A value too large for int
    // arrives here as negative and is rejected as well.
    bool isCharacter (int codePoint) noexcept
    {
        return codePoint > 0 && codePoint <= 0x10FFFF && ! (codePoint >= 0xD800 && codePoint <= 0xDFFF);
    }

    // Takes the name without its "&" and ";", and compares it case-sensitively. An unknown name
    // gives an empty text, for which insert adds nothing.
    Text entityText (const Text& name)
    {
        if (name == toText ("nbsp"))   return toText (" ");
        if (name == toText ("amp"))    return toText ("&");
        if (name == toText ("quot"))   return toText ("\"");
        if (name == toText ("lt"))     return toText ("<");
        if (name == toText ("gt"))     return toText (">");
        if (name == toText ("laquo"))  return Text (1, (juce::juce_wchar) 0xAB);
        if (name == toText ("raquo"))  return Text (1, (juce::juce_wchar) 0xBB);

        if (! name.empty() && name[0] == '#')
        {
            // Only decimal digits are read: "#65" gives "A". A number that names no character
            // gives U+FFFD.
            const auto codePoint = readWholeNumber (toString (name.substr (1)));
            return Text (1, (juce::juce_wchar) (isCharacter (codePoint) ? codePoint : 0xFFFD));
        }

        return {};
    }
}

//==============================================================================
/** The states that start afresh with every document: the pending run, the tag and
    entity being read, preformatted mode and the last character kept. */
class HtmlTextParser::Reader
{
public:
    Reader (HtmlTextParser& p, Output& o) : parser (p), output (o) {}

    // The order of the tests matters: preformatted text is taken before tabs, tags and entities
    // are looked at, and "<" is tested before the entity state so that a tag ends an unfinished
    // entity.
    void read (juce::juce_wchar c)
    {
        if (preformatted)
        {
            readPreformatted (c);
            return;
        }

        if (c == '\t')
            return;

        if (c == '<')
        {
            // The unfinished entity has to join the pending text before the flush, or it would
            // come out after the tag and in the tag's new style.
            if (inEntity)
                giveUpEntity();

            flush();
            inTag = true;
            return;
        }

        if (inTag)
        {
            readInTag (c);
            return;
        }

        if (inEntity)
        {
            if (c == ';')
            {
                finishEntity();
                return;
            }

            // Bounds how much text a lone "&" can hold back while a ";" is awaited.
            if ((int) entity.size() < maxEntityLength)
            {
                entity.push_back (c);
                return;
            }

            // No entity is this long: what was read is text, and c is read afresh.
            giveUpEntity();
        }

        if (c == '&')
        {
            flush();
            inEntity = true;
            return;
        }

        readOrdinary (c);
    }

    // Sends what is still held at the end of the input. An unfinished tag is dropped with the
    // Reader, but an unfinished comment is remembered by the parser's inComment.
    void finish()
    {
        if (inEntity)
            giveUpEntity();

        flush();
    }

    // Leaves charCount alone, since characters are counted when they enter pending.
    void flush()
    {
        if (! pending.empty())
        {
            output.appendText (pending, parser.appliedFont, parser.appliedColour);
            pending.clear();
        }
    }

    // Adds text as it is, past the white-space rules of readOrdinary, so repeated &nbsp; entities
    // and the indent of list items survive. It bypasses pending, so it flushes first to keep the
    // order and does its own counting. It does not touch lastKept; callers that end in a line
    // break set that themselves.
    void insert (const Text& text)
    {
        flush();

        if (! text.empty())
        {
            output.appendText (text, parser.appliedFont, parser.appliedColour);
            parser.charCount += (int) text.size();
        }
    }

    // Marking the break in lastKept makes readOrdinary drop the spaces and line ends that follow
    // it.
    void newline()
    {
        insert (Text (1, '\n'));
        lastKept = '\n';
    }

    // Restores the state of a comment left open by an earlier parse call. The "!--" prefix is what
    // readInTag recognises; a closing mark split as "-" and "->" still works, since the tag then
    // reads "!---" and ends in "--".
    void continueComment()
    {
        inTag = true;
        tag = toText ("!--");
    }

    Output& getOutput() noexcept    { return output; }

    // Set by actOnTag for a pre tag and cleared once "</pre>" has been read. While it is set,
    // other tags and entities are shown as written.
    bool preformatted = false;
    // The character the white-space rules compare with. It starts as 0, which matches neither a
    // space nor a line end, so a first space in the input is kept.
    juce::juce_wchar lastKept = 0;

private:
    void readPreformatted (juce::juce_wchar c)
    {
        if (c == '\t')
        {
            // A tab becomes three spaces and so counts as three characters.
            pending.append (3, ' ');
            parser.charCount += 3;
        }
        else
        {
            pending.push_back (c);
            parser.charCount += 1;
        }

        // Nothing is flushed in preformatted mode until the closing tag is complete, so all six of
        // its characters are still in pending and can be taken back.
        if (endsWithIgnoringCase (pending, "</pre>"))
        {
            pending.resize (pending.size() - 6);
            // They were counted as they arrived; left in, they would shift the links that follow
            // by 6.
            parser.charCount -= 6;
            // Must come before actOnTag, which restores the font from before the pre tag.
            flush();
            preformatted = false;
            parser.actOnTag ("/pre", *this);
        }
    }

    void readInTag (juce::juce_wchar c)
    {
        if (c != '>')
        {
            tag.push_back (c);

            // Kept in the parser rather than the Reader so that a comment can run on into the next
            // parse call.
            if (startsWith (tag, "!--"))
                parser.inComment = true;

            return;
        }

        // A ">" inside a comment is skipped: "!-- a > b --" ends only at the ">" that follows the
        // final "--".
        if (parser.inComment && ! endsWith (tag, "--"))
            return;

        parser.inComment = false;
        inTag = false;
        const auto text = toString (tag);
        // The "<" that opens a tag does not clear this text, so it must be empty before the next
        // one.
        tag.clear();
        parser.actOnTag (text, *this);
    }

    // Collapses white space: a line end counts as a space, a space after a space is dropped, and
    // both are dropped after a line break. "a", space, line end, space, "b" gives "a b".
    void readOrdinary (juce::juce_wchar c)
    {
        if (lastKept == '\n' && (c == '\n' || c == ' '))
            return;

        const auto kept = c == '\n' ? (juce::juce_wchar) ' ' : c;

        if (lastKept == ' ' && kept == ' ')
            return;

        pending.push_back (kept);
        parser.charCount += 1;
        lastKept = kept;
    }

    void finishEntity()
    {
        inEntity = false;

        if (entity.empty())
        {
            readOrdinary (';');
            return;
        }

        // insert flushes the text before the entity first, so the two stay in order.
        insert (entityText (entity));
        entity.clear();
    }

    /** An "&" that starts no entity is shown as it was written. */
    void giveUpEntity()
    {
        inEntity = false;
        readOrdinary ('&');

        // These characters were not counted while held in entity; readOrdinary counts those it
        // keeps.
        for (auto c : entity)
            readOrdinary (c);

        entity.clear();
    }

    HtmlTextParser& parser;
    Output& output;
    // pending is already counted in charCount but not yet sent; tag and entity hold text without
    // the opening "<" or "&", which is not counted.
    Text pending, tag, entity;
    bool inTag = false, inEntity = false;
};

//==============================================================================
HtmlTextParser::HtmlTextParser()
{
    reset (true);
}

// "my-logo.png" becomes "mylogo_png".
juce::String HtmlTextParser::toResourceName (const juce::String& name)
{
    return name.replaceCharacter ('.', '_').removeCharacters ("-");
}

bool HtmlTextParser::isWebAddress (const juce::String& url)
{
    const auto colon = url.indexOfChar (':');

    if (colon < 0)
        return false;

    const auto scheme = url.substring (0, colon).toLowerCase();
    return scheme == "http" || scheme == "https";
}

// With resetStyle false the positions and links start again but the font and colour stay, so the
// next text continues in the current style.
void HtmlTextParser::reset (bool resetStyle)
{
    charCount = 0;
    links.clear();
    inComment = false;

    if (resetStyle)
    {
        // Base and current values start equal, so a closing tag without its opening one falls back
        // to these defaults.
        fontName = baseFontName = "Verdana";
        fontSize = baseFontSize = 18.0f;
        textColour = baseTextColour = juce::Colour (0xFFFFFFFF);
        styleFlags = 0;
        applyFont();
        setEditorColour (textColour);
    }
}

// Changes to the name, size or flags reach the output only through this copy, so each change to
// them must be followed by a call.
void HtmlTextParser::applyFont()
{
    appliedFont = { fontName, fontSize, styleFlags };
}

// Does not call reset: charCount and links go on from the previous call, which lets several pieces
// of HTML be appended to one output.
void HtmlTextParser::parse (const juce::String& html, Output& output)
{
    Reader reader (*this, output);

    if (inComment)
        reader.continueComment();

    for (auto p = html.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A "\r\n" pair is read as its "\n" alone. At the end of the string *p is the terminating
        // 0, so looking ahead is allowed.
        if (c == '\r' && *p == '\n')
            continue;

        // Text decoded from damaged bytes can hold values that name no character.
        reader.read (isCharacter ((int) c) ? c : (juce::juce_wchar) 0xFFFD);
    }

    reader.finish();
}

// Applies the declarations of a style attribute, ignoring names it does not know. saveBase keeps
// the current font and colour for the closing tag to restore; there is one saved set, not a stack,
// so a later saving tag overwrites it.
void HtmlTextParser::parseInlineStyle (const juce::String& style, bool saveBase)
{
    if (saveBase)
    {
        baseFontSize = fontSize;
        baseTextColour = textColour;
        baseFontName = fontName;
    }

    juce::StringArray parts;
    // Semicolons, and below colons, inside single quotes do not split, so a quoted font name stays
    // whole.
    parts.addTokens (style, ";", "'");

    for (const auto& part : parts)
    {
        juce::StringArray pieces;
        pieces.addTokens (part, ":", "'");

        // A part without a colon has no value.
        if (pieces.size() < 2)
            continue;

        const auto name = pieces[0].trim();
        const auto value = pieces[1].trim();

        if (name == "text-decoration")
        {
            if (value.contains ("underline"))
                styleFlags |= underlineFlag;
        }
        else if (name == "font-weight")
        {
            if (value.contains ("bold"))
                styleFlags |= boldFlag;
        }
        else if (name == "font-size")
        {
            // Sizes in other units leave the font size as it was.
            if (value.contains ("px"))
                fontSize = limitFontHeight (readWholeNumber (value.replace ("px", "")));
        }
        else if (name == "font-family")
        {
            fontName = value.removeCharacters ("'");
        }
        else if (name == "color")
        {
            textColour = readColour (value);
            setEditorColour (textColour);
        }
    }

    // One call covers all the font changes above; the colour was already passed on in the loop.
    applyFont();
}

void HtmlTextParser::actOnTag (const juce::String& tag, Reader& reader)
{
    // This test is exact, case included; the two below ignore case. The tag comes without its
    // angle brackets.
    const auto is = [&tag] (const char* text) { return tag == text; };
    const auto startsWithText = [&tag] (const char* text) { return tag.startsWithIgnoreCase (text); };
    const auto has = [&tag] (const char* text) { return tag.containsIgnoreCase (text); };

    if (startsWithText ("br ") || is ("br"))
    {
        reader.newline();
    }
    else if (is ("i") || is ("em"))          { styleFlags |= italicFlag; applyFont(); }
    else if (is ("/i") || is ("/em"))        { styleFlags &= ~italicFlag; applyFont(); }
    else if (is ("b") || is ("strong"))      { styleFlags |= boldFlag; applyFont(); }
    else if (is ("/b") || is ("/strong"))    { styleFlags &= ~boldFlag; applyFont(); }
    else if (is ("u"))                       { styleFlags |= underlineFlag; applyFont(); }
    else if (is ("/u"))                      { styleFlags &= ~underlineFlag; applyFont(); }
    else if (startsWithText ("a "))
    {
        // Only the colour in use changes to linkColour. textColour keeps its value, and the
        // closing tag goes back to the one saved here.
        baseTextColour = textColour;
        styleFlags = underlineFlag;
        applyFont();
        setEditorColour (linkColour);

        // An anchor without an href gets the link's look but opens no link.
        if (has ("href"))
        {
            currentLink.url = hrefValue (tag);
            // The text before the tag is already counted, so this is the position of the link's
            // first character. After a reset, ab<a href="x">cd</a> gives start 2 and end 4, one
            // past the last character.
            currentLink.start = charCount;
            // Provisional until the closing tag sets it, and not below the start meanwhile.
            currentLink.end = std::max (currentLink.end, charCount);
            linkOpen = true;
        }
    }
    else if (is ("/a"))
    {
        styleFlags &= ~underlineFlag;
        applyFont();
        setEditorColour (baseTextColour);

        // Only a link that an href opened is finished: a stray closing tag would
        // otherwise turn the text since an earlier link into that link again.
        if (linkOpen)
        {
            currentLink.end = charCount;
            // A reset between the two tags takes charCount back below the old start; this keeps
            // the range from running backwards.
            currentLink.start = std::min (currentLink.start, charCount);
            links.add (currentLink);
            linkOpen = false;
        }
    }
    else if (startsWithText ("font "))
    {
        if (has ("size"))
        {
            baseFontSize = fontSize;
            // The size is used as the font height itself, within the limits, not as HTML's scale
            // of 1 to 7.
            fontSize = limitFontHeight (readDecimalNumber (attributeValue (tag, "size")));
            applyFont();
        }

        if (has ("color"))
        {
            baseTextColour = textColour;
            textColour = readColour (attributeValue (tag, "color"));
            setEditorColour (textColour);
        }

        if (has ("face"))
        {
            baseFontName = fontName;
            fontName = attributeValue (tag, "face");
            applyFont();
        }
    }
    else if (is ("/font"))
    {
        fontName = baseFontName;
        fontSize = baseFontSize;
        applyFont();
        textColour = baseTextColour;
        setEditorColour (textColour);
    }
    else if (is ("small"))    { baseFontSize = fontSize; fontSize = limitFontHeight (fontSize * 0.75); applyFont(); }
    else if (is ("big"))      { baseFontSize = fontSize; fontSize = limitFontHeight (fontSize * 1.25); applyFont(); }
    else if (is ("/small") || is ("/big"))
    {
        fontSize = baseFontSize;
        applyFont();
    }
    else if (startsWithText ("ul"))    { orderedList = false; listItemNumber = 1; }
    else if (startsWithText ("ol"))    { orderedList = true; listItemNumber = 1; }
    else if (startsWithText ("li"))
    {
        const auto marker = orderedList ? "\n  " + juce::String (listItemNumber) + ". " : juce::String ("\n  - ");
        reader.insert (toText (marker));

        // Stops at the largest int, since counting on would overflow.
        if (listItemNumber < std::numeric_limits<int>::max())
            ++listItemNumber;
    }
    else if (startsWithText ("/ul") || startsWithText ("/ol"))
    {
        reader.newline();
        orderedList = false;
    }
    else if (startsWithText ("h") && tag.containsAnyOf ("1234"))
    {
        baseFontSize = fontSize;
        const auto n = juce::String::charToString (tag.getLastCharacter()).getIntValue();
        // Higher levels are smaller: "h1" gives 36, "h2" 32 and "h4" 24, before the limits apply.
        fontSize = limitFontHeight (40.0 - 4.0 * n);
        applyFont();
    }
    else if (startsWithText ("/h") && tag.containsAnyOf ("1234"))
    {
        fontSize = baseFontSize;
        applyFont();
        reader.insert (toText ("\n\n"));
        // insert leaves lastKept alone, so the break is marked here to drop white space after the
        // heading.
        reader.lastKept = '\n';
    }
    else if (startsWithText ("p ") || is ("p"))
    {
        reader.newline();

        if (has ("style"))
            parseInlineStyle (attributeValue (tag, "style"), true);
    }
    else if (is ("/p"))
    {
        reader.newline();
    }
    else if (startsWithText ("span "))
    {
        if (has ("style"))
            parseInlineStyle (attributeValue (tag, "style"), true);
    }
    else if (is ("/span"))
    {
        fontSize = baseFontSize;
        textColour = baseTextColour;
        fontName = baseFontName;
        styleFlags = 0;
        applyFont();
        setEditorColour (textColour);
    }
    else if (startsWithText ("pre"))
    {
        styleFlags = 0;
        // Saved before the switch to the monospaced font. This is also why the style below is
        // parsed with saveBase false: saving again would make that font the one to return to.
        baseFontName = fontName;
        baseFontSize = fontSize;
        fontSize = 12.0f;
        fontName = juce::Font::getDefaultMonospacedFontName();
        applyFont();

        if (has ("style"))
            parseInlineStyle (attributeValue (tag, "style"), false);

        reader.preformatted = true;
    }
    else if (is ("/pre"))
    {
        fontSize = baseFontSize;
        fontName = baseFontName;
        applyFont();
        textColour = baseTextColour;
        setEditorColour (textColour);
    }
    else if (startsWithText ("img "))
    {
        placePicture (tag, reader);
    }
}

// Sends the picture, then enough line breaks for the text after it to continue below.
void HtmlTextParser::placePicture (const juce::String& tag, Reader& reader)
{
    const auto name = attributeValue (tag, "src");
    auto& output = reader.getOutput();
    const auto picture = output.findPicture (name);

    // A picture that does not decode is reported like a missing one, and its size never
    // reaches the arithmetic below.
    if (! picture.isValid() || picture.getWidth() <= 0 || picture.getHeight() <= 0)
    {
        // The message goes in as counted text, so links after it keep their positions.
        reader.insert (toText ("[NOT FOUND: " + name + "]\n"));
        return;
    }

    // Wide integers, so that wanted * h below cannot overflow an int.
    long long w = picture.getWidth(), h = picture.getHeight();

    if (tag.containsIgnoreCase ("width"))
    {
        const long long wanted = std::min (readWholeNumber (attributeValue (tag, "width")), maxPictureSide);

        // A missing, zero or negative width keeps the picture's own size.
        if (wanted > 0)
        {
            // Multiplies before dividing to keep the proportions in whole numbers: 200 x 100 with
            // width 50 gives 50 * 100 / 200 = 25. It must run before w is replaced.
            h = wanted * h / w;
            w = wanted;
        }
    }

    const auto width = (int) std::min (w, (long long) maxPictureSide);
    const auto height = (int) std::min (h, (long long) maxPictureSide);

    // A font below one pixel would make every line zero high.
    const auto lineHeight = std::max (1, (int) appliedFont.height);

    reader.flush();
    output.placePicture (name, picture, width, height, lineHeight);

    // A picture 50 high with lines of 18 takes 50 / 18 = 2.78, so 3 line breaks. One lower than
    // half a line takes none.
    const auto blankLines = (int) std::round ((double) height / lineHeight);

    if (blankLines > 0)
    {
        reader.insert (Text ((size_t) blankLines, '\n'));
        reader.lastKept = '\n';
    }
}
