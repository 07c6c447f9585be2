#pragma once

#include "HtmlTextParser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

/**
    Read-only styled text from a small subset of HTML: fonts, sizes, colours, bold,
    italic and underline, line breaks and paragraphs, headings, bulleted and numbered
    lists, preformatted blocks, pictures from the embedded resources and links.

    The text lives in a juce::TextEditor; HtmlTextParser reads the HTML and the view
    inserts its runs, each in its font and colour, merging neighbouring runs of the same
    look into one insertion. Pictures are image components laid over blank lines in the
    editor's text area, so they scroll with the text.

    A click on an http or https link hands the address to the system's browser through
    Platform::openWebPage (an argument list, never a shell); any other link goes to
    linkClickedCallback. Over a web link the pointer becomes a pointing hand and, with
    showLinkTips, a beige strip beside it shows the address.

    In the mobile style the editor sits at its full text height in a viewport that
    scrolls on drag, under a transparent cover, so a drag scrolls instead of selecting;
    a press dragged further than dragTolerance follows no link.

    Owners set the public data members directly; everything runs on the message thread.
*/
class TvoHtmlTextEdit : public juce::Component
{
public:
    using HyperLink = HtmlTextParser::HyperLink;

    /** What the view inserted into the editor: the characters start <= i < end, in one
        font and colour. */
    struct Section
    {
        int start = 0;
        int end = 0;
        juce::Font font;
        juce::Colour colour;
    };

    TvoHtmlTextEdit();
    ~TvoHtmlTextEdit() override;

    //==============================================================================
    /** With true, puts the editor at its full text height in a drag-scrolled viewport
        under a transparent cover. Nothing is undone by false. */
    void setMobileStyle (bool mobile);

    /** Shows the vertical scroll bar: the editor's own, or the viewport's in the mobile
        style. */
    void setVerticalScrollBar (bool show);

    /** Empties the text, the links and the pictures and ends an open comment; with
        resetStyle also returns to 18-pixel white Verdana. */
    void Reset (bool resetStyle);

    /** Renders html after the text already shown. */
    void appendHtml (const juce::String& html);

    //==============================================================================
    /** Run with the address of a clicked link that is not an http or https one. */
    std::function<void (const juce::String& url)> linkClickedCallback;

    /** Shows the address strip over web links. */
    bool showLinkTips = true;

    /** The colour of link text, from the next link on. */
    juce::Colour linkColour { 0xFFFFFF00 };

    /** How far (in pixels) a press may move in the mobile style and still follow a link. */
    static constexpr int dragTolerance = 5;

    //==============================================================================
    juce::TextEditor& getEditor() noexcept                               { return *editor; }
    juce::Viewport& getMobileViewport() noexcept                         { return mobileViewport; }
    bool isMobileStyle() const noexcept                                  { return mobileStyle; }

    /** The finished links, in the order their closing tags were read. */
    const juce::Array<HyperLink>& getLinks() const noexcept              { return parser.getLinks(); }

    /** The pictures laid over the text, children of the editor's text area. */
    const juce::OwnedArray<juce::ImageComponent>& getImages() const noexcept   { return images; }

    /** The characters inserted so far. */
    int getCharCount() const noexcept                                    { return parser.getCharCount(); }

    /** The height of the editor's text area after the last appendHtml. */
    int getContentHeight() const noexcept                                { return contentHeight; }

    /** The font and colour of every stretch of the editor's text, in order. */
    const std::vector<Section>& getSections() const noexcept             { return sections; }

    /** The section holding a character, or nullptr past the end. */
    const Section* findSection (int index) const noexcept;

    bool isLinkTipVisible() const noexcept                               { return linkTipVisible; }
    const juce::String& getLinkTipText() const noexcept                  { return linkTipText; }

    /** Where the strip was last drawn, in the view's coordinates. */
    juce::Rectangle<int> getLinkTipBounds() const noexcept               { return { linkTipPosition.x, linkTipPosition.y, linkTipWidth, 25 }; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    class EditorWriter;

    juce::Font makeFont (const HtmlTextParser::FontSpec& spec);
    void applyCurrentStyle();
    int findTextIndex (const juce::MouseEvent& e) const;
    void hideLinkTip();
    juce::Component* getTextArea() const;

    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<juce::Component> cover;
    juce::Viewport mobileViewport;
    HtmlTextParser parser;
    bool mobileStyle = false;
    int contentHeight = 0;
    bool linkTipVisible = false;
    juce::String linkTipText;
    juce::Point<int> linkTipPosition;
    juce::Font linkTipFont { "Arial", 14.0f, juce::Font::plain };
    int linkTipWidth = 100;
    std::vector<Section> sections;
    std::map<juce::String, juce::Typeface::Ptr> typefaces;
    juce::OwnedArray<juce::ImageComponent> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoHtmlTextEdit)
};
