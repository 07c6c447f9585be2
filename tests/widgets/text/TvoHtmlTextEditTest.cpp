// The HTML text view: what a document leaves in the editor (text, fonts, colours, links,
// lists and pictures), the clicks on its links and the mobile style's drag scrolling.

#include "text/TvoHtmlTextEdit.h"

#include "MouseDriver.h"
#include "PixelChecks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // A table of documents drives most checks: each case is appended to a fresh view, and holds()
    // compares the editor's text, the fonts and colours of its sections, and the links with the
    // expected values. Other tests cover pictures, long input, extreme sizes, Reset and the
    // editor's settings through the same getters. The mouse tests need a display; centreOf() turns
    // a character index into a point in the view, MouseDriver hovers, clicks or drags there, and
    // the result is read from the callback or a recorded xdg-open call. Positions are character
    // indexes throughout, with the end exclusive.
    constexpr juce::uint32 white = 0xFFFFFFFF, yellow = 0xFFFFFF00;

    /** The look of the first character of some text in the editor; font nullptr skips
        the face, height 0 the size, flags -1 the style. */
    struct Probe
    {
        const char* text;
        const char* font;
        float height;
        // JUCE's style bits: 1 is bold, 2 italic and 4 underlined, so 5 means bold and underlined.
        int flags;
        // Compared for every probe; unlike the other fields it has no value that skips it.
        juce::uint32 colour;
    };

    struct Case
    {
        const char* name;
        // More than one part checks what the view carries over from one call to the next, such as
        // a comment left open.
        std::vector<juce::String> parts; // handed to appendHtml one by one
        juce::String expected;
        std::vector<Probe> probes = {};
        // An empty list is a check too: the document must then leave no link. Empty probes, in
        // contrast, check nothing.
        std::vector<TvoHtmlTextEdit::HyperLink> links = {};
    };

    juce::String repeated (const char* text, int times)
    {
        return juce::String::repeatedString (text, times);
    }

    juce::String character (juce::juce_wchar c)
    {
        return juce::String::charToString (c);
    }

    // Probes keep raw pointers, and one points into this string. At namespace scope it outlives
    // every table that documentCases() returns.
    const juce::String monospaced = juce::Font::getDefaultMonospacedFontName();

    // Unless a tag says otherwise a run is Verdana, 18 high and white; a link is yellow and
    // underlined. The relative sizes follow from 18: small is 18 * 0.75 = 13.5 and big is 18 *
    // 1.25 = 22.5. Link positions count characters of the resulting text, not of the HTML: in "1
    // 22" the second link covers 2 to 4.
    std::vector<Case> documentCases()
    {
        // Some rows mark a boundary. A run of exactly maxEntityLength letters is still read as an
        // unknown entity and vanishes, while 40 letters stay as text. 1114112 is one past the last
        // Unicode code point and 55296 is the first surrogate. The hexadecimal form is not read
        // either, so all six numbers give a replacement character.
        return {
            { "white space collapses", { "a  \n\nb" }, "a b" },
            { "white space after a break is dropped", { "x<br>  \n y" }, "x\ny" },
            { "br with a space breaks too", { "x<BR >y" }, "x\ny" },
            { "br with a slash and BR alone are ignored", { "x<br/>y<BR>z" }, "xyz" },
            { "bold ends with its tag", { "<b>bold</b> plain" }, "bold plain",
              { { "bold", "Verdana", 18.0f, 1, white }, { "plain", "Verdana", 18.0f, 0, white } } },
            { "a stray closing bold changes nothing", { "</b>x" }, "x", { { "x", "Verdana", 18.0f, 0, white } } },
            { "italic and underline", { "<i>i</i><em>e</em><u>u</u>n" }, "ieun",
              { { "i", nullptr, 0, 2, white }, { "e", nullptr, 0, 2, white }, { "u", nullptr, 0, 4, white }, { "n", nullptr, 0, 0, white } } },
            { "entities", { "&lt;a&gt;&amp;&quot;&laquo;&raquo;" }, "<a>&\"" + character (0xAB) + character (0xBB) },
            { "unknown entity shows nothing", { "x&copy;y" }, "xy" },
            { "numeric entity", { "&#65;" }, "A" },
            { "ampersand and semicolon", { "&;" }, ";" },
            { "nbsp is a space of its own", { "a&nbsp; b" }, "a  b" },
            { "heading", { "<h2>Title</h2>after" }, "Title\n\nafter",
              { { "Title", "Verdana", 32.0f, 0, white }, { "after", "Verdana", 18.0f, 0, white } } },
            { "h1 and h4 sizes", { "<h1>A</h1><h4>B</h4>" }, "A\n\nB\n\n", { { "A", nullptr, 36.0f, -1, white }, { "B", nullptr, 24.0f, -1, white } } },
            { "numbered list", { "<ol><li>one<li>two</ol>end" }, "\n  1. one\n  2. two\nend" },
            { "bulleted list", { "<ul><li>a</li><li>b</li></ul>" }, "\n  - a\n  - b\n" },
            { "preformatted", { "<pre>a\tb  c\n d</pre>e" }, "a   b  c\n de",
              { { "a", monospaced.toRawUTF8(), 12.0f, 0, white }, { "e", "Verdana", 18.0f, 0, white } } },
            { "preformatted keeps tags and entities as text", { "<PRE><b>&amp;</PRE>x" }, "<b>&amp;x" },
            { "font tag", { "<font size=\"24\" color=\"#00ff00\" face=\"Courier\">g</font>h" }, "gh",
              { { "g", "Courier", 24.0f, 0, 0xFF00FF00 }, { "h", "Verdana", 18.0f, 0, white } } },
            { "span style", { "<span style=\"font-size:30px; color:#ff0000; font-weight:bold; text-decoration: underline\">r</span>s" }, "rs",
              { { "r", "Verdana", 30.0f, 5, 0xFFFF0000 }, { "s", "Verdana", 18.0f, 0, white } } },
            { "font family in quotes", { "<span style=\"font-family:'Deja Vu'\">f</span>" }, "f", { { "f", "Deja Vu", 18.0f, 0, white } } },
            { "paragraph style", { "<p style=\"color:#0000ff\">blue</p>" }, "\nblue\n", { { "blue", nullptr, 0, -1, 0xFF0000FF } } },
            { "small and big", { "<small>s</small><big>b</big>n" }, "sbn",
              { { "s", nullptr, 13.5f, -1, white }, { "b", nullptr, 22.5f, -1, white }, { "n", nullptr, 18.0f, -1, white } } },
            { "comment holding >", { "a<!-- x > y -->b" }, "ab" },
            { "comment across documents", { "a<!-- open", "still > -->b" }, "ab" },
            { "missing picture", { "<img src=\"nothere.png\">x" }, "[NOT FOUND: nothere.png]\nx" },
            { "link", { "<a href=\"http://e.x/a\" target=\"_blank\">go</a> on" }, "go on",
              { { "go", "Verdana", 18.0f, 4, yellow }, { "on", "Verdana", 18.0f, 0, white } },
              { { "http://e.x/a", 0, 2 } } },
            { "unquoted href runs to the tag's end", { "x<a href=page two>y</a>" }, "xy", {}, { { "page two", 1, 2 } } },
            { "links in the order they close", { "<a href=\"one\">1</a> <a href=\"two\">22</a>" }, "1 22", {},
              { { "one", 0, 1 }, { "two", 2, 4 } } },

            // An "&" that no ";" follows soon is text, not the start of an endless entity.
            { "long ampersand run is text", { "x&" + repeated ("a", 40) + ";y" }, "x&" + repeated ("a", 40) + ";y" },
            { "ampersand before a tag is text", { "AT&T <b>now</b>" }, "AT&T now", { { "now", nullptr, 0, 1, white } } },
            { "ampersand at the end is text", { "fish & chips" }, "fish & chips" },
            { "ampersand run ends in time", { "&" + repeated ("b", HtmlTextParser::maxEntityLength) + ";z" }, "z" },

            // A size is read without an exponent, which JUCE's reader overflows on.
            { "font size with a long exponent", { "<font size=\"2.5e4444444444\">x" }, "x", { { "x", nullptr, 2.5f, -1, white } } },

            // Numbers that name no character show the replacement character.
            { "invalid code points", { "&#0;&#1114112;&#55296;&#-1;&#99999999999;&#x41;" }, repeated ("\xef\xbf\xbd", 6) },

            // A closing link tag without an open link makes no link of the text before it.
            { "stray closing link", { "<a href=\"x\">l</a> text </a><a name=\"n\">m</a>" }, "l text m", {}, { { "x", 0, 1 } } },
        };
    }

    ::testing::AssertionResult holds (TvoHtmlTextEdit& view, const Case& c)
    {
        auto& editor = view.getEditor();
        // The text is compared first, because the positions of probes and links mean nothing if it
        // differs.
        const auto text = editor.getText();

        if (text != c.expected)
            return ::testing::AssertionFailure() << "text \"" << text.toStdString() << "\" instead of \"" << c.expected.toStdString() << "\"";

        // Guards the view's own count against drifting from the editor, since sections and links
        // are checked by character positions in the same text.
        if (view.getCharCount() != text.length())
            return ::testing::AssertionFailure() << "counted " << view.getCharCount() << " characters, editor holds " << text.length();

        for (const auto& p : c.probes)
        {
            // This finds the first occurrence, so a probe's text must not appear earlier in the
            // document's text.
            const auto at = text.indexOf (p.text);
            const auto* section = view.findSection (at);

            if (at < 0 || section == nullptr)
                return ::testing::AssertionFailure() << "no section for " << p.text;

            if (p.font != nullptr && section->font.getTypefaceName() != p.font)
                return ::testing::AssertionFailure() << p.text << ": face " << section->font.getTypefaceName().toStdString();

            // The tolerance allows for rounding in computed heights; an expected height of 0 skips
            // the check.
            if (p.height > 0 && std::abs (section->font.getHeight() - p.height) > 0.01f)
                return ::testing::AssertionFailure() << p.text << ": height " << section->font.getHeight();

            // 0 is a real expectation here, a plain style; only a negative value skips the check.
            if (p.flags >= 0 && section->font.getStyleFlags() != p.flags)
                return ::testing::AssertionFailure() << p.text << ": style " << section->font.getStyleFlags();

            if (section->colour != juce::Colour (p.colour))
                return ::testing::AssertionFailure() << p.text << ": colour " << section->colour.toDisplayString (true).toStdString();
        }

        const auto& links = view.getLinks();

        // The sizes must agree before the loop, which uses one index for both lists.
        if (links.size() != (int) c.links.size())
            return ::testing::AssertionFailure() << links.size() << " links";

        for (int i = 0; i < links.size(); ++i)
            if (links[i].url != c.links[(size_t) i].url || links[i].start != c.links[(size_t) i].start || links[i].end != c.links[(size_t) i].end)
                return ::testing::AssertionFailure() << "link " << i << ": " << links[i].url.toStdString() << " " << links[i].start << "-" << links[i].end;

        return ::testing::AssertionSuccess();
    }

    juce::Rectangle<int> boundsOf (juce::TextEditor& editor, int index)
    {
        // The range is half open, so it covers one character. getTextBounds gives a list of
        // rectangles, merged here into one in the editor's coordinates.
        return editor.getTextBounds ({ index, index + 1 }).getBounds();
    }
}

//==============================================================================
TEST (TvoHtmlTextEdit, DocumentsLeaveTheirTextFontsColoursAndLinks)
{
    for (const auto& c : documentCases())
    {
        // A new view for each case, as an unclosed tag or comment would otherwise reach into the
        // next one.
        TvoHtmlTextEdit view;
        view.setSize (600, 400);

        for (const auto& part : c.parts)
            view.appendHtml (part);

        // An EXPECT, so one failing document does not hide the others; the name tells which it
        // was.
        EXPECT_TRUE (holds (view, c)) << c.name;
    }
}

TEST (TvoHtmlTextEdit, TheEditorShowsTheRunsInTheirColoursAndSizes)
{
    TvoHtmlTextEdit view;
    view.setSize (400, 200);
    // On black, red and white strokes can be told apart by their green and blue parts alone.
    view.getEditor().setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    view.appendHtml ("<font size=\"40\" color=\"#ff0000\">MMMM</font><br>MMMM");

    auto& editor = view.getEditor();
    // The text is "MMMM", a line break and "MMMM": 0 is the first large letter, 4 the break and 5
    // the first small letter.
    const auto big = boundsOf (editor, 0), small = boundsOf (editor, 5);

    // The same letter at 40 pixels is far wider than at 18.
    EXPECT_GT (big.getWidth(), small.getWidth() * 3 / 2);

    // Every stroke of the large letters is red; the small ones are white.
    const auto image = view.createComponentSnapshot (view.getLocalBounds());
    // The editor lies at the view's top left corner, so its character bounds can be used directly
    // as image coordinates.
    int red = 0, whiteish = 0;

    for (int y = big.getY(); y < big.getBottom(); ++y)
        for (int x = big.getX(); x < big.getRight(); ++x)
            if (auto p = image.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() < 60)
                ++red;

    for (int y = small.getY(); y < small.getBottom(); ++y)
        for (int x = small.getX(); x < small.getRight(); ++x)
            if (auto p = image.getPixelAt (x, y); p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200)
                ++whiteish;

    // The colour limits leave out the blended pixels along the edges, and how many full ones
    // remain depends on the typeface. A low minimum is therefore asked for instead of an exact
    // count.
    EXPECT_GT (red, 20);
    EXPECT_GT (whiteish, 5);
}

TEST (TvoHtmlTextEdit, PicturesLieOverBlankLines)
{
    TvoHtmlTextEdit view;
    view.setSize (600, 400);
    view.appendHtml ("top<img src=\"htmlpicture_40x200.png\">after");

    // 200 pixels over 18-pixel lines: 11 blank lines.
    EXPECT_EQ (view.getEditor().getText(), "top" + repeated ("\n", 11) + "after");
    // An ASSERT, since the first picture is read next.
    ASSERT_EQ (view.getImages().size(), 1);

    auto* picture = view.getImages()[0];
    EXPECT_EQ (picture->getName(), "htmlpicture_40x200.png");
    // The x of 5 is the editor's left indent. The y depends on the height of the text above, so it
    // is blanked here and checked on its own below.
    EXPECT_EQ (picture->getBounds().withY (0), juce::Rectangle<int> (5, 0, 40, 200));
    // isParentOf also accepts indirect parents, so the picture may sit deeper inside the editor.
    EXPECT_TRUE (view.getEditor().isParentOf (picture));
    EXPECT_TRUE (picture->isVisible());

    // It sits two lines above the bottom of the text written before it.
    TvoHtmlTextEdit reference;
    reference.setSize (600, 400);
    reference.appendHtml ("top");
    EXPECT_EQ (picture->getY(), reference.getEditor().getTextHeight() - 2 * 18);

    // A width scales the height with it.
    view.Reset (true);
    view.appendHtml ("<img src=\"htmlpicture_40x200.png\" width=\"20\">");
    ASSERT_EQ (view.getImages().size(), 1);
    // Half of the original 40, so the height becomes 200 / 2 = 100.
    EXPECT_EQ (view.getImages()[0]->getWidth(), 20);
    EXPECT_EQ (view.getImages()[0]->getHeight(), 100);
    // The line count is rounded to the nearest: 5.56 becomes 6 here, while 200 / 18 = 11.1 above
    // became 11.
    EXPECT_EQ (view.getEditor().getText(), repeated ("\n", 6)); // 100 / 18 = 5.56
}

TEST (TvoHtmlTextEdit, LongDocumentsKeepTheirOrderFontsAndPictures)
{
    // Long enough to be inserted in many pieces, with a picture in the middle.
    juce::String html, expected;

    for (int i = 0; i < 800; ++i)
    {
        // Each round switches between a bold run and a large green one, with plain spaces between,
        // which leaves thousands of short sections in order.
        html << "<b>w" << i << "</b> <font size=\"30\" color=\"#00ff00\">B" << i << "</font> ";
        expected << "w" << i << " B" << i << " ";
    }

    // Copied before the picture is added, so the same 800 rounds can follow it and also serve the
    // reference view below.
    const auto prefix = html, prefixText = expected;
    html << "<img src=\"htmlpicture_40x200.png\">" << prefix;
    expected << repeated ("\n", 11) << prefixText;

    TvoHtmlTextEdit view;
    view.setSize (600, 400);
    // Gives the long document a start position of 6, so positions counted from 0 within one call
    // would be found out.
    view.appendHtml ("start ");
    view.appendHtml (html);

    auto& editor = view.getEditor();
    const auto text = editor.getText();
    const auto wanted = "start " + expected;
    // Finds the first mismatch, so that a failure reports one position instead of two very long
    // strings.
    int firstDifference = 0;
    while (firstDifference < text.length() && text[firstDifference] == wanted[firstDifference])
        ++firstDifference;
    ASSERT_TRUE (text == wanted) << "differs from character " << firstDifference << " of " << text.length();
    EXPECT_EQ (view.getCharCount(), editor.getTotalNumChars());

    // Sections tile the text, and the editor lays each out in its own font.
    int next = 0;
    // Each section must start where the one before it ended, which rules out gaps and overlaps.
    // The check after the loop makes the last one reach the end of the text.
    for (const auto& section : view.getSections())
    {
        EXPECT_EQ (section.start, next);
        next = section.end;
    }
    EXPECT_EQ (next, editor.getTotalNumChars());

    // Both halves contain "B799"; the last occurrence lies after the picture, near the end of the
    // text.
    const auto late = editor.getText().lastIndexOf ("B799");
    const auto lateBold = editor.getText().lastIndexOf ("w799");
    EXPECT_EQ (view.findSection (late)->font.getHeight(), 30.0f);
    EXPECT_EQ (view.findSection (lateBold)->font.getStyleFlags(), 1);
    // The sections only record the fonts. The wider box at 30 against 18 shows that the editor
    // really laid the text out with them.
    EXPECT_GT (boundsOf (editor, late).getWidth(), boundsOf (editor, lateBold).getWidth());

    // The picture sits where the text before it ended, as if that text had been alone.
    TvoHtmlTextEdit reference;
    // The width must match the other view's, or the lines would wrap differently and the heights
    // could not be compared.
    reference.setSize (600, 400);
    reference.appendHtml ("start " + prefix);
    ASSERT_EQ (view.getImages().size(), 1);
    EXPECT_EQ (view.getImages()[0]->getY(), reference.getEditor().getTextHeight() - 2 * 18);
    // The text before the picture comes twice, with blank lines between, so the whole is taller
    // than two references.
    EXPECT_GT (view.getContentHeight(), 2 * reference.getContentHeight());
}

TEST (TvoHtmlTextEdit, LayoutStaysBoundedForHostileSizes)
{
    // Hides the Case declared at namespace scope for the length of this test.
    struct Case
    {
        const char* html;
        int width, height, blankLines;
    };

    // With a font size of 0 the line height counts as 1, so 200 pixels take 200 / 1 = 200 blank
    // lines. In the last case the width and the scaled height are both cut to maxPictureSide, and
    // the lines follow from the cut height.
    const Case cases[] = {
        // A font below one pixel would divide the picture's height by a zero line height.
        { "<span style=\"font-size:0px\"><img src=\"htmlpicture_40x200.png\"></span>", 40, 200, 200 },
        { "<font size=\"0\"><img src=\"htmlpicture_40x200.png\">", 40, 200, 200 },
        // A huge width would overflow the scaled height.
        { "<img src=\"htmlpicture_40x200.png\" width=\"2147483647\">", HtmlTextParser::maxPictureSide, HtmlTextParser::maxPictureSide,
          (int) std::round (HtmlTextParser::maxPictureSide / 18.0) },
    };

    for (const auto& c : cases)
    {
        TvoHtmlTextEdit view;
        view.setSize (300, 200);
        view.appendHtml (c.html);

        // The ASSERT guards the index below. It ends the whole test, so later cases are not tried.
        ASSERT_EQ (view.getImages().size(), 1) << c.html;
        EXPECT_EQ (view.getImages()[0]->getWidth(), c.width) << c.html;
        EXPECT_EQ (view.getImages()[0]->getHeight(), c.height) << c.html;
        EXPECT_EQ (view.getEditor().getText(), repeated ("\n", c.blankLines)) << c.html;
    }

    // A picture that does not decode is reported like a missing one.
    TvoHtmlTextEdit view;
    view.appendHtml ("<img src=\"htmlnotapicture.png\" width=\"10\">");
    // The name goes into the text with a line break, and no picture is kept in spite of the width
    // attribute.
    EXPECT_EQ (view.getEditor().getText(), "[NOT FOUND: htmlnotapicture.png]\n");
    EXPECT_TRUE (view.getImages().isEmpty());
}

TEST (TvoHtmlTextEdit, AFontResourceThatIsNoFontIsNeverReadAsOne)
{
    TvoHtmlTextEdit view;
    view.setSize (300, 200);
    // The face is named once through a style and once through the font tag, so both ways of
    // setting it are covered.
    view.appendHtml ("<span style=\"font-family:htmlnotafont.ttf\">x</span><font face=\"htmlnotafont.ttf\">y</font>");

    EXPECT_EQ (view.getEditor().getText(), "xy");
    ASSERT_NE (view.findSection (0), nullptr);
    // The name is kept as the typeface name just as it was written.
    EXPECT_EQ (view.findSection (0)->font.getTypefaceName(), "htmlnotafont.ttf");

    // The editor measures and paints it with a face by that name, which falls back.
    EXPECT_GT (boundsOf (view.getEditor(), 0).getWidth(), 0);
    // The image is thrown away; the point is that painting with this face completes.
    view.createComponentSnapshot (view.getLocalBounds());
}

TEST (TvoHtmlTextEdit, ResetEmptiesTheTextAndKeepsOrReturnsTheStyle)
{
    TvoHtmlTextEdit view;
    view.setSize (400, 300);
    // Leaves something of every kind for Reset to deal with: text, a picture, a link, an unclosed
    // font tag and an unclosed comment.
    view.appendHtml ("<font size=\"30\" color=\"#00ff00\">g<img src=\"htmlpicture_40x200.png\"><a href=\"x\">l</a><!-- open");

    // With false, the text, links and pictures go, but the size and colour of the open font tag
    // stay in force.
    view.Reset (false);
    EXPECT_EQ (view.getEditor().getText(), "");
    EXPECT_EQ (view.getCharCount(), 0);
    EXPECT_TRUE (view.getLinks().isEmpty());
    EXPECT_TRUE (view.getImages().isEmpty());
    EXPECT_EQ (view.getEditor().getCaretPosition(), 0);

    // The comment ended; the style carried over.
    view.appendHtml ("k");
    EXPECT_EQ (view.getEditor().getText(), "k");
    EXPECT_EQ (view.findSection (0)->font.getHeight(), 30.0f);
    EXPECT_EQ (view.findSection (0)->colour, juce::Colour (0xFF00FF00));

    // With true, the style goes back to Verdana, 18 high and white as well.
    view.Reset (true);
    view.appendHtml ("w");
    EXPECT_EQ (view.findSection (0)->font.getTypefaceName(), "Verdana");
    EXPECT_EQ (view.findSection (0)->font.getHeight(), 18.0f);
    EXPECT_EQ (view.findSection (0)->colour, juce::Colour (white));
    // The editor's own text colour has to return too, not just that of new sections.
    EXPECT_EQ (view.getEditor().findColour (juce::TextEditor::textColourId), juce::Colour (white));
}

TEST (TvoHtmlTextEdit, EditorSettings)
{
    TvoHtmlTextEdit view;
    view.setSize (300, 200);
    auto& editor = view.getEditor();

    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isPopupMenuEnabled());
    EXPECT_EQ (editor.getLeftIndent(), 5);
    EXPECT_EQ (editor.getTopIndent(), 20);
    // An alpha of 0 in both colours, so no frame is drawn with or without the focus.
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x00000000));

    // Highlight by the contrast rule against the look-and-feel's background (dark by default).
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), juce::Colours::white);
    // The scroll bar's width is kept free even though the mobile style is off and the view is
    // empty.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 300 - view.getMobileViewport().getScrollBarThickness(), 200));
}

//==============================================================================
namespace
{
    // Holds no view of its own; each test builds one with the size and settings it needs.
    class TvoHtmlTextEditMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }

        /** The middle of a character, in the view's coordinates. */
        static juce::Point<float> centreOf (TvoHtmlTextEdit& view, int index)
        {
            auto& editor = view.getEditor();
            // getLocalPoint takes the editor's place within its parents into account, so the point
            // also fits when a viewport has moved the editor.
            return view.getLocalPoint (&editor, boundsOf (editor, index).getCentre()).toFloat();
        }
    };
}

TEST_F (TvoHtmlTextEditMouse, AWebLinkReachesTheBrowserUnchangedThroughNoShell)
{
    // Must exist before the click, so that the call to xdg-open is recorded.
    testing_support::RecordingProgram xdgOpen ("xdg-open");
    const auto marker = xdgOpen.getFolder().getChildFile ("pwned");
    // Holds both forms of shell command substitution. If a shell ever read this text, the marker
    // file would appear.
    const juce::String url = "https://example.invalid/?q='$(touch " + marker.getFullPathName() + ")'&r=`touch "
                           + marker.getFullPathName() + "`";

    TvoHtmlTextEdit view;
    view.setBounds (0, 0, 400, 200);
    int callbacks = 0;
    view.linkClickedCallback = [&callbacks] (const juce::String&) { ++callbacks; };
    view.appendHtml ("before <a href=\"" + url + "\">web link</a> after");

    MouseDriver mouse (view);
    // "before " takes 7 characters, so the link covers 7 to 15 and index 9 is the "b" of "web".
    const auto onLink = centreOf (view, 9);

    // Hovering shows the hand and the address strip.
    mouse.move (onLink);
    EXPECT_EQ (view.getEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (view.isLinkTipVisible());
    EXPECT_EQ (view.getLinkTipText(), url);

    const auto image = view.createComponentSnapshot (view.getLocalBounds());
    const auto strip = view.getLinkTipBounds();
    // The strip is wider than the view: it ends at the view's right edge.
    EXPECT_EQ (strip.getRight(), view.getWidth());
    // The strip opens 15 pixels below the pointer, so it does not cover the link.
    EXPECT_EQ (strip.getY(), (int) onLink.y + 15);
    EXPECT_TRUE (testing_support::colourNear (image, strip.getRight() - 10, strip.getY() + 3, juce::Colour (0xFFF5F5DC)));

    // Off the link the strip goes and the cursor returns.
    mouse.move (centreOf (view, 1));
    EXPECT_FALSE (view.isLinkTipVisible());
    EXPECT_EQ (view.getEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    mouse.click (onLink);
    // The program runs as a separate process, so its record may come later than the click.
    ASSERT_TRUE (xdgOpen.waitForCalls (1));
    // An array of one: the whole address arrives as a single argument with nothing changed, quotes
    // and dollar sign included.
    EXPECT_EQ (xdgOpen.getCalls()[0], juce::StringArray (url));
    EXPECT_EQ (callbacks, 0);

    // Leaves time for a second call or a stray command to show up before their absence is checked.
    testing_support::pump (200);
    EXPECT_EQ (xdgOpen.getCalls().size(), 1);
    EXPECT_FALSE (marker.exists());
}

TEST_F (TvoHtmlTextEditMouse, WithLinkTipsOffAWebLinkShowsTheHandButNoAddressStrip)
{
    TvoHtmlTextEdit view;
    view.setBounds (0, 0, 400, 200);
    view.showLinkTips = false;
    view.appendHtml ("before <a href=\"https://example.invalid/page\">web link</a> after");

    MouseDriver mouse (view);
    mouse.move (centreOf (view, 9));

    EXPECT_EQ (view.getEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (view.isLinkTipVisible());

    const auto image = view.createComponentSnapshot (view.getLocalBounds());
    int beige = 0;

    // The whole image is searched, so a strip in an unexpected place would be found as well.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            beige += testing_support::colourNear (image, x, y, juce::Colour (0xFFF5F5DC)) ? 1 : 0;

    EXPECT_EQ (beige, 0) << "no address strip is drawn";
}

TEST_F (TvoHtmlTextEditMouse, OtherLinksGoToTheCallback)
{
    testing_support::RecordingProgram xdgOpen ("xdg-open");

    TvoHtmlTextEdit view;
    view.setBounds (0, 0, 400, 200);
    juce::StringArray clicked;
    view.linkClickedCallback = [&clicked] (const juce::String& url) { clicked.add (url); };
    // The text becomes "inside h f plain", which puts the links at 0 to 6, 7 to 8 and 9 to 10, and
    // index 13 in the plain word. "httpish" begins like a web address without being one, and the
    // last has a scheme other than the web's.
    view.appendHtml ("<a href=\"page2\">inside</a> <a href=\"httpish\">h</a> <a href=\"file:///etc/passwd\">f</a> plain");

    MouseDriver mouse (view);

    // Hovering changes the cursor only.
    mouse.move (centreOf (view, 2));
    EXPECT_EQ (view.getEditor().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (view.isLinkTipVisible());

    mouse.click (centreOf (view, 2));
    mouse.click (centreOf (view, 7));
    mouse.click (centreOf (view, 9));
    mouse.click (centreOf (view, 13)); // plain text
    // The order is that of the clicks, and the click on plain text adds nothing.
    EXPECT_EQ (clicked, juce::StringArray ({ "page2", "httpish", "file:///etc/passwd" }));

    // Without this wait, a late start of the browser would slip past the check below.
    testing_support::pump (200);
    EXPECT_TRUE (xdgOpen.getCalls().isEmpty());
}

TEST_F (TvoHtmlTextEditMouse, LinksAreFoundWhereTheScrolledTextShowsThem)
{
    TvoHtmlTextEdit view;
    view.setBounds (0, 0, 300, 120);
    juce::StringArray clicked;
    view.linkClickedCallback = [&clicked] (const juce::String& url) { clicked.add (url); };
    // Twenty lines at a font height of 18 need about 360 pixels, three times the view's height, so
    // the link begins out of sight.
    view.appendHtml (repeated ("line<br>", 20) + "<a href=\"deep\">deep</a>");

    MouseDriver mouse (view);
    auto& editor = view.getEditor();
    editor.moveCaretToEnd(); // scrolls the link into sight
    const auto linkStart = editor.getText().indexOf ("deep");
    // Computed after the scrolling, because the character's place in the view depends on it.
    const auto onLink = centreOf (view, linkStart + 1);
    // Outside the view the click would miss the link, and the test would fail for the wrong
    // reason.
    ASSERT_TRUE (view.getLocalBounds().contains (onLink.toInt()));

    mouse.click (onLink);
    EXPECT_EQ (clicked, juce::StringArray ("deep"));
}

TEST_F (TvoHtmlTextEditMouse, MobileStyleScrollsOnDragInsteadOfSelecting)
{
    TvoHtmlTextEdit view;
    view.setBounds (0, 0, 300, 150);
    view.setMobileStyle (true);
    juce::StringArray clicked;
    view.linkClickedCallback = [&clicked] (const juce::String& url) { clicked.add (url); };
    view.appendHtml ("<a href=\"top\">top link</a><br>" + repeated ("some line of text<br>", 30));

    auto& editor = view.getEditor();
    // In this style the editor is as tall as its whole content, and the viewport moves it instead
    // of the editor scrolling inside itself.
    EXPECT_EQ (editor.getHeight(), view.getContentHeight());
    // Without content taller than the view's 150 pixels, the drag below would have nothing to
    // scroll.
    EXPECT_GT (view.getContentHeight(), 150);
    EXPECT_EQ (editor.getParentComponent(), view.getMobileViewport().getViewedComponent()->getParentComponent());

    MouseDriver mouse (view);

    // Pressed on the link and dragged: no click on it, nothing selected.
    const auto onLink = centreOf (view, 2);
    mouse.down (onLink);

    // The drag goes down in steps of 10 to a distance of 60. The view is already at its top, so
    // this part checks just that the press does not become a click.
    for (int step = 1; step <= 6; ++step)
        mouse.drag (onLink + juce::Point<float> (0.0f, 10.0f * (float) step));

    mouse.up (onLink + juce::Point<float> (0.0f, 60.0f));
    EXPECT_TRUE (clicked.isEmpty());

    // Dragged upwards from low in the view: the text scrolls.
    mouse.down ({ 40, 140 });

    // Ten steps carry the pointer from y 140 up to y 40, which should pull later lines into view.
    for (int step = 1; step <= 10; ++step)
        mouse.drag ({ 40.0f, 140.0f - 10.0f * (float) step });

    mouse.up ({ 40, 40 });

    EXPECT_TRUE (testing_support::pumpUntil ([&view] { return view.getMobileViewport().getViewPositionY() > 0; }));
    // The same drag would select text in an ordinary editor.
    EXPECT_TRUE (editor.getHighlightedRegion().isEmpty());
    EXPECT_TRUE (clicked.isEmpty());

    // A tap on the link still follows it.
    view.getMobileViewport().setViewPosition (0, 0);
    // The point was computed with the view at its top, so it meets the link again only because the
    // position has just been set back to 0.
    mouse.click (onLink);
    EXPECT_EQ (clicked, juce::StringArray ("top"));
}
