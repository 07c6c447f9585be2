// SVG documents that JUCE's XML and SVG readers cannot take: each is read in a child
// process, which a crash or an endless loop cannot take the tests down with.

#include "buttons/TvoSVGButton.h"
#include "ChildRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    juce::String svg (const juce::String& content)
    {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="10">)"
               + content + "</svg>";
    }

    juce::String nested (const juce::String& open, const juce::String& close, int levels)
    {
        juce::MemoryOutputStream text;

        for (int i = 0; i < levels; ++i)
            text << open;

        for (int i = 0; i < levels; ++i)
            text << close;

        return text.toString();
    }

    /** The first half of a real PNG file, as a data address. */
    juce::String damagedPngAddress()
    {
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        image.clear (image.getBounds(), juce::Colours::red);
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        return "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize() / 2);
    }

    /** What setSvg returns in a child process: 1 for true, 0 for false. */
    int builtInChild (const juce::String& document)
    {
        return child_run::exitCode ([document]
        {
            TvoSVGButton button (true);
            button.setSize (40, 20);
            return button.setSvg (document) ? 1 : 0;
        });
    }
}

TEST (TvoSVGButtonInput, DocumentsJuceCannotReadEndInTime)
{
    testing_support::TemporaryFolder folder;
    const auto fifo = folder.getChildFile ("picture.png");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const struct { const char* what; juce::String document; int built; } cases[] =
    {
        // JUCE's XML parser loops for ever on an instruction followed by text in an
        // element, and recurses once per level.
        { "an instruction inside an element",  "<s><?" "?>v",                                                 0 },
        { "an instruction inside the picture", svg ("<?x?>text<rect width=\"9\" height=\"9\"/>"),           0 },
        { "100,000 nested groups",             svg (nested ("<g>", "</g>", 100000)),                          0 },
        // Its SVG reader follows these links without end.
        { "a use linking to itself",           svg ("<use id=\"a\" xlink:href=\"#a\"/>"),                     1 },
        { "a use linking to itself twice",     svg ("<use id=\"a\" xlink:href=\"#a\" xlink:href=\"#a\"/>"),   1 },
        { "two uses linking to each other",    svg ("<use id=\"a\" xlink:href=\"#b\"/><use id=\"b\" xlink:href=\"#a\"/>"), 1 },
        { "a clip path clipped by itself",     svg ("<clipPath id=\"c\"><g><rect width=\"5\" height=\"5\" clip-path=\"url(#c)\"/></g></clipPath>"
                                                    "<rect width=\"9\" height=\"9\" clip-path=\"url(#c)\"/>"), 1 },
        // It decodes pictures with JUCE's own readers and opens any file named.
        { "a damaged picture",                 svg ("<image width=\"4\" height=\"4\" xlink:href=\"" + damagedPngAddress() + "\"/>"), 1 },
        { "a picture that is a FIFO",          svg ("<image width=\"4\" height=\"4\" xlink:href=\"" + fifo.getFullPathName() + "\"/>"), 1 },
        // It steps past the end of path data that ends after H or V.
        { "path data ending in H",             svg ("<path d=\"H\"/>"),                                       1 },
        { "path data ending in v and blanks",  svg ("<path d=\"M1 1 L9 9 v , \"/>"),                          1 },
        // A dashed stroke costs its length over its dash length.
        { "fine dashes on a long stroke",      svg ("<rect width=\"2000000\" height=\"2000000\" stroke=\"#000\" stroke-dasharray=\"0.01\"/>"), 1 },
        { "fine dashes from a style sheet",    svg ("<style>.d { stroke: #000; stroke-dasharray: 0.01 }</style>"
                                                    "<rect class=\"d\" width=\"2000000\" height=\"2000000\"/>"), 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (builtInChild (c.document), c.built) << c.what;
}

TEST (TvoSVGButtonInput, LinksThatEndStillDraw)
{
    TvoSVGButton button (true);
    button.setSize (40, 20);

    // A use of a path adds it; a use of a use is cut, the rest of the picture stays.
    ASSERT_TRUE (button.setSvg (svg ("<defs><path id=\"p\" d=\"M0 0 H10 V10 H0 Z\"/></defs>"
                                     "<use id=\"u\" xlink:href=\"#p\"/><use xlink:href=\"#u\"/>")));
    EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (10.0f, 0.0f, 20.0f, 20.0f));

    // Clip paths never changed the outline.
    ASSERT_TRUE (button.setSvg (svg ("<clipPath id=\"c\"><rect width=\"2\" height=\"2\"/></clipPath>"
                                     "<rect width=\"10\" height=\"5\" clip-path=\"url(#c)\"/>")));
    EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 40.0f, 20.0f));
}

TEST (TvoSVGButtonInput, OutlinesBeyondDrawingGiveNoShape)
{
    const struct { const char* what; juce::String document; bool built; } cases[] =
    {
        { "a line as long as a float allows", svg ("<path d=\"M0 0 L0 3e38\" stroke=\"#000\" stroke-width=\"1\"/>"), false },
        { "inches past the float range",     svg ("<rect width=\"1\" height=\"3e38in\"/>"),                        false },
        { "a million pixels",                svg ("<path d=\"M0 0 V1000000\" stroke=\"#000\"/>"),                   true },
    };

    for (const auto& c : cases)
    {
        // Without size the outline is not fitted, so it keeps its own extent.
        TvoSVGButton button (true);
        EXPECT_EQ (button.setSvg (c.document), c.built) << c.what;
        EXPECT_EQ (button.drawable != nullptr, c.built) << c.what;
        EXPECT_EQ (button.shape.isEmpty(), ! c.built) << c.what;

        button.setSize (40, 20);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
    }
}
