#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

/**
    Reads the small HTML subset of the HTML text view, one character at a time, and turns
    it into runs of text, each in the font and colour that applied when it was read, and
    pictures laid over blank lines.

    The parser owns the style state that carries over from one document to the next (font,
    size, style flags, colours and their restore values, the list state, the link being
    read, an open comment) and the finished links. It draws nothing itself: what it reads
    goes to an Output, so the view, tests and the fuzz target can each drive it.

    Everything it produces is bounded by its input: an entity that no ";" ends gives up
    after maxEntityLength characters and shows as text, a numeric entity that names no
    character shows U+FFFD, font heights stay within JUCE's range, and a picture's size
    and the blank lines made for it stay within maxPictureSide pixels.
*/
class HtmlTextParser final
{
public:
    using Text = std::basic_string<juce::juce_wchar>;

    /** The font the view applies: a face name (or a font resource's name), a height and
        juce::Font style flags. */
    struct FontSpec
    {
        juce::String name;
        float height = 18.0f;
        int styleFlags = 0;

        bool operator== (const FontSpec& other) const noexcept
        {
            return name == other.name && height == other.height && styleFlags == other.styleFlags;
        }

        bool operator!= (const FontSpec& other) const noexcept { return ! operator== (other); }
    };

    /** A link: it covers the characters start <= i < end of the text. */
    struct HyperLink
    {
        juce::String url;
        int start = 0;
        int end = 0;
    };

    /** Where the parser's results go. */
    class Output
    {
    public:
        virtual ~Output() = default;

        /** Text for the end of the document, in the font and colour that apply now. */
        virtual void appendText (const Text& text, const FontSpec& font, juce::Colour colour) = 0;

        /** The decoded picture a src names, or a null image when there is none. */
        virtual juce::Image findPicture (const juce::String& name) = 0;

        /** Lays a picture over the text written so far, at the given size; lineHeight is
            the whole-number height of the current font, at least 1. The parser then
            writes the blank lines that make room for it. */
        virtual void placePicture (const juce::String& name, const juce::Image& picture,
                                   int width, int height, int lineHeight) = 0;
    };

    /** The longest entity name looked for before "&" counts as plain text. */
    static constexpr int maxEntityLength = 32;

    /** The largest width and height a picture is laid out with. */
    static constexpr int maxPictureSide = 8192;

    /** JUCE's font height range. */
    static constexpr float minFontHeight = 0.1f, maxFontHeight = 10000.0f;

    static constexpr int boldFlag = 1, italicFlag = 2, underlineFlag = 4;

    HtmlTextParser();

    /** Forgets the text: the character count, the links and an open comment; with
        resetStyle also the font, size, style flags and colours. The list state and the
        link being read are kept. */
    void reset (bool resetStyle);

    /** Reads html and sends what it holds to output, after what was read before. */
    void parse (const juce::String& html, Output& output);

    /** Reads an inline style ("font-size:20px; color:#ff0000") into the style state;
        with saveBase the current values become the ones a closing tag restores. */
    void parseInlineStyle (const juce::String& style, bool saveBase);

    //==============================================================================
    /** The colour of link text. */
    juce::Colour linkColour { 0xFFFFFF00 };

    int getCharCount() const noexcept                         { return charCount; }
    const juce::Array<HyperLink>& getLinks() const noexcept   { return links; }
    bool isInComment() const noexcept                         { return inComment; }

    /** The font and text colour that apply to what is written next. */
    const FontSpec& getAppliedFont() const noexcept           { return appliedFont; }
    juce::Colour getAppliedColour() const noexcept            { return appliedColour; }

    /** A font resource's name for a face or picture name: "." becomes "_" and "-" goes. */
    static juce::String toResourceName (const juce::String& name);

    /** True for the addresses that open in the browser: http and https ones. */
    static bool isWebAddress (const juce::String& url);

private:
    class Reader;

    void applyFont();
    void setEditorColour (juce::Colour colour)   { appliedColour = colour; }
    void actOnTag (const juce::String& tag, Reader& reader);
    void placePicture (const juce::String& tag, Reader& reader);

    int charCount = 0;
    juce::String fontName, baseFontName;
    float fontSize = 18.0f, baseFontSize = 18.0f;
    int styleFlags = 0;
    juce::Colour textColour { 0xFFFFFFFF }, baseTextColour { 0xFFFFFFFF };
    bool inComment = false;
    int listItemNumber = 0;
    bool orderedList = false;
    HyperLink currentLink;
    bool linkOpen = false;
    juce::Array<HyperLink> links;

    FontSpec appliedFont;
    juce::Colour appliedColour { 0xFFFFFFFF };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HtmlTextParser)
};
