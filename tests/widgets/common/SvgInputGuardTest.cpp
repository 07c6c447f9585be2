/*
 * Feeds small SVG documents to SvgInputGuard and compares what is left of them, or what JUCE draws
 * from them, with the expected result. Several tests build a tree with parse(), let makeSafe()
 * change it in place, then read the remaining attributes or pass the same tree to
 * juce::Drawable::createFromSVG and measure the outline. The order matters there: JUCE must see
 * the tree after makeSafe(), not before. trimPathData, staysWithinReach and createDrawable are
 * called directly, without makeSafe().
 */
#include "common/SvgInputGuard.h"

#include <gtest/gtest.h>

namespace
{
    // The root is 100 by 100 and has no viewBox, so a coordinate in the content is a pixel of the
    // drawing and the bounds measured below need no conversion.
    const juce::String svgOpen = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)";

    // Text that does not parse is reported here and still returned as null, because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& content)
    {
        // The content becomes the root's direct children, so getChildElement (n) in the tests
        // counts the content's elements from 0.
        auto document = juce::parseXML (svgOpen + content + "</svg>");
        EXPECT_NE (document, nullptr);
        return document;
    }
}

// Each row is checked for the exact text that remains. In "M0 0 H9 hV" both h and V go, as neither
// has a number behind it, while H9 stays; a closing Z takes no numbers and stays too.
TEST (SvgInputGuard, PathDataLosesOnlyTheEndingJuceReadsPast)
{
    // readable: JUCE reads the original within its end, so both must give one path.
    const struct { const char* data; const char* trimmed; bool readable; } cases[] =
    {
        { "",                        "",                      true },
        { "H",                       "",                      false },
        { "M0 0 L5 5 H",             "M0 0 L5 5",             false },
        { "M0 0 v , \t\n",           "M0 0",                  false },
        { "M0 0 H9 hV",              "M0 0 H9",               false },
        { "M0 0 H9 \xc2\xa0",        "M0 0 H9",               true },  // a no-break space, a blank in some locales
        { "M0 0 H9",                 "M0 0 H9",               true },
        { "M0 0 L5 5 Z",             "M0 0 L5 5 Z",           true },
        { "M0 0 L5 5x",              "M0 0 L5 5x",            true },
        { "M0 0 C1 1 2 9 3 3,",      "M0 0 C1 1 2 9 3 3",     true },
    };

    for (const auto& c : cases)
    {
        // fromUTF8 is needed for the row with the no-break space, whose two bytes c2 a0 are not
        // ASCII.
        const auto data = juce::String::fromUTF8 (c.data);
        const auto trimmed = SvgInputGuard::trimPathData (data);
        EXPECT_EQ (trimmed, juce::String::fromUTF8 (c.trimmed)) << c.data;

        // Rows marked false must not reach parseSVGPath untrimmed, since the comparison itself
        // would then read past the end of the text.
        if (c.readable)
        {
            EXPECT_EQ (juce::Drawable::parseSVGPath (trimmed).getBounds(), juce::Drawable::parseSVGPath (data).getBounds()) << c.data;
        }
    }
}

TEST (SvgInputGuard, JuceNeverReadsPastTheEndOfPathData)
{
    // Path data "H", followed in memory by more path data past its terminator: read past
    // its end, JUCE would draw a line to x = 99.
    juce::String data ("H L 99 99");
    // The blank after H becomes the terminator, so the buffer holds "H", a null, then "L 99 99".
    // The string was built from a literal just above and shares its buffer with no other string
    // yet.
    const_cast<char*> (data.toRawUTF8())[1] = 0;
    ASSERT_EQ (data, "H");

    auto document = parse ("<path d=\"M0 0 L0 9\" stroke=\"#000\"/>");
    // The attribute is set on the tree, not written into the XML text: copies of a juce::String
    // share one buffer, so the bytes behind the terminator come along, whereas parsing would lose
    // them.
    document->getChildElement (0)->setAttribute ("d", data);

    SvgInputGuard::makeSafe (*document);
    const auto drawable = juce::Drawable::createFromSVG (*document);
    ASSERT_NE (drawable, nullptr);
    // 50 lies well between the two outcomes: a stroke around x = 0, or a line reaching x = 99.
    EXPECT_LT (drawable->getOutlineAsPath().getBounds().getRight(), 50.0f);
}

TEST (SvgInputGuard, LinksJuceFollowsWithoutEndAreCut)
{
    // The checks below go by position: 0 is the defs, 1 the path, 2 to 7 the uses, 8 the image, 9
    // the clipPath, 10 the rect and 11 the style sheet. A new element belongs at the end, or the
    // numbers must move with it.
    auto document = parse ("<defs id=\"x\"><use id=\"d\" xlink:href=\"#x\"/></defs>"
                           "<path id=\"p\" d=\"M0 0h9v9z\"/>"
                           "<use id=\"a\" xlink:href=\"#p\"/>"          // a path: kept
                           "<use id=\"b\" xlink:href=\"#a\"/>"          // a use: cut
                           "<use id=\"c\" xlink:href=\"#c\"/>"          // itself: cut
                           "<use id=\"e\" xlink:href=\"#x\"/>"          // a defs never counts, nothing else has the id: kept
                           "<use xlink:href=\"#d\"/>"                   // a use inside defs: cut
                           "<svg:use xmlns:svg=\"http://www.w3.org/2000/svg\" xlink:href=\"#a\"/>" // a use by any prefix: cut
                           "<image id=\"i\" xlink:href=\"/dev/zero\"/>"
                           "<clipPath id=\"k\"><rect width=\"1\" height=\"1\"/></clipPath>"
                           "<rect style=\"fill:#000;stroke-dasharray:1\" stroke-dasharray=\"2\"/>"
                           "<style>.s { stroke-dasharray: 3 }</style>");

    SvgInputGuard::makeSafe (*document);

    // The default is returned when the attribute is missing, so "(cut)" shows that the link was
    // removed and not just emptied.
    auto linkOf = [&] (int index) { return document->getChildElement (index)->getStringAttribute ("xlink:href", "(cut)"); };
    EXPECT_EQ (document->getChildElement (0)->getChildElement (0)->getStringAttribute ("xlink:href"), "#x");
    EXPECT_EQ (linkOf (2), "#p");
    EXPECT_EQ (linkOf (3), "(cut)");
    EXPECT_EQ (linkOf (4), "(cut)");
    EXPECT_EQ (linkOf (5), "#x");
    EXPECT_EQ (linkOf (6), "(cut)");
    EXPECT_EQ (linkOf (7), "(cut)");
    // An image's link goes as well; this one names a device that yields bytes without end.
    EXPECT_EQ (linkOf (8), "(cut)");
    // The element keeps its place and its id but no longer answers to the name clipPath, so the
    // positions after it still hold.
    EXPECT_FALSE (document->getChildElement (9)->hasTagNameIgnoringNamespace ("clipPath"));
    EXPECT_EQ (document->getChildElement (9)->getStringAttribute ("id"), "k");

    const auto* dashed = document->getChildElement (10);
    EXPECT_FALSE (dashed->hasAttribute ("stroke-dasharray"));
    // The name is looked for together with the separator before it, so a name changed at its front
    // passes as well as one that was taken out. The fill in front of it must survive.
    EXPECT_FALSE (dashed->getStringAttribute ("style").contains (";stroke-dasharray"));
    EXPECT_TRUE (dashed->getStringAttribute ("style").startsWith ("fill:#000;"));
    EXPECT_FALSE (document->getChildElement (11)->getAllSubText().contains (" stroke-dasharray"));
}

// The three refusals differ: a processing instruction followed by text, well-formed XML whose root
// is not svg, and text that is no XML. The last line is the control, showing that null is not the
// answer to everything.
TEST (SvgInputGuard, RefusedOrForeignTextMakesNoPicture)
{
    EXPECT_EQ (SvgInputGuard::createDrawable ("<svg><?x?>text</svg>"), nullptr);
    EXPECT_EQ (SvgInputGuard::createDrawable ("<html/>"), nullptr);
    EXPECT_EQ (SvgInputGuard::createDrawable ("not xml"), nullptr);
    EXPECT_NE (SvgInputGuard::createDrawable (svgOpen + "<rect width=\"9\" height=\"9\"/></svg>"), nullptr);
}

TEST (SvgInputGuard, OnlyDocumentsWithinReachOfJucesIntegersPass)
{
    // The rows bracket the limit: a width of 1000000 passes, while three nested scale(1000) turn a
    // width of 1 into 1e9 and fail. Percentages multiply too: 100000% of 100 is 100000, and
    // 100000% of that is 1e8. Long digit runs in ids and font names do no harm, but the same run
    // inside path data is refused.
    const struct { const char* what; const char* content; bool passes; } cases[] =
    {
        { "an icon with colours, ids and names", "<g id=\"layer123456789\" transform=\"translate(10,20) scale(2)\" style=\"fill:#336699\" font-family=\"Font99999999\">"
                                                 "<path d=\"M1000 1000 L3000 3000\" stroke=\"url(#grad1234567)\" stroke-width=\"4\"/></g>", true },
        { "a rectangle a million pixels wide",   "<rect width=\"1000000\" height=\"10\"/>",                                   true },
        { "path data hiding a number behind letters", "<path d=\"M0 0 eeee99999999 #99999999\" stroke=\"#000\"/>",  false },
        { "a stroke as long as a float allows",  "<path d=\"M0 0 L0 3e38\" stroke=\"#000\"/>",                                false },
        { "ten million inches",                  "<rect width=\"10000000in\" height=\"1\"/>",                                 false },
        { "a number past the double range",      "<rect width=\"1e400\" height=\"1\"/>",                                      false },
        { "an exponent of many digits",          "<rect width=\"1e0000900000000000\" height=\"1\"/>",                   false },
        { "nested scales",                       "<g transform=\"scale(1000)\"><g transform=\"scale(1000)\"><g transform=\"scale(1000)\">"
                                                 "<rect width=\"1\" height=\"1\"/></g></g></g>",                              false },
        { "an icon drawn in a view box of its own", "<svg width=\"100\" height=\"100\" viewBox=\"0 0 100 100\"><path d=\"M 0 0 L 100 0 L 0 100 Z\"/></svg>", true },
        { "a large icon in a small view box",     "<svg width=\"4096\" height=\"4096\" viewBox=\"0 0 24 24\"><path d=\"M2 2 L22 22\" stroke=\"#000\"/></svg>", true },
        { "a tiny view box",                     "<svg width=\"100\" height=\"100\" viewBox=\"0 0 1e-9 1e-9\" preserveAspectRatio=\"xMidYMid\">"
                                                 "<rect width=\"1\" height=\"1\"/></svg>",                                    false },
        { "a percentage of a percentage",        "<svg width=\"100000%\"><rect width=\"100000%\" height=\"1\"/></svg>",       false },
        { "a style sheet of long strokes",       "<style>.s { stroke-width: 1e30 }</style><rect class=\"s\" width=\"1\" height=\"1\"/>", false },
    };

    for (const auto& c : cases)
    {
        const auto document = parse (c.content);
        ASSERT_NE (document, nullptr) << c.what;
        EXPECT_EQ (SvgInputGuard::staysWithinReach (*document), c.passes) << c.what;
    }

}

TEST (SvgInputGuard, TextIsNotDrawn)
{
    // JUCE lays each piece of text out again inside the group's moved bounds: a few
    // nested pieces under a transform already reach hundreds of thousands of pixels.
    const juce::String pieces = "<g transform=\"scale(4.5)\"><rect width=\"10\" height=\"10\"/>"
                                "<text x=\"2\" y=\"9\" font-size=\"8\">a<tspan>b</tspan>c<tspan>d</tspan>e</text>"
                                "<text x=\"2\" y=\"9\" font-size=\"8\">a<tspan>b</tspan>c</text></g>";

    auto document = parse (pieces);
    SvgInputGuard::makeSafe (*document);
    const auto drawable = juce::Drawable::createFromSVG (*document);
    ASSERT_NE (drawable, nullptr);
    // The rectangle alone accounts for this outline, 10 × 4.5 = 45 each way, so the text adds
    // nothing to it.
    EXPECT_EQ (drawable->getOutlineAsPath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 45.0f, 45.0f));
    EXPECT_LT (std::abs (drawable->getBounds().getY()), 1000);
    EXPECT_LT (drawable->getBounds().getHeight(), 1000);
}
