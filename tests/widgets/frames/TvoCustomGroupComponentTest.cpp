/*
 * Paints TvoCustomGroupComponent into an image in memory and checks single pixels, for styles 0, 1
 * and 2. style() gives a group its colours and a size of 200 by 100, render() returns the picture,
 * and the tests then look at fixed positions or scan the title bar for the title's colour. The
 * positions depend on that size, so changing it in style() means revisiting them.
 */
#include "frames/TvoCustomGroupComponent.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image render (juce::Component& c)
    {
        // The image starts out cleared, so a pixel that nothing painted has alpha 0. The checks
        // for open insides and rounded corners rely on this.
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // Allows 2 steps per channel, as blending and the premultiplied storage of ARGB images round
    // the values.
    void expectColour (juce::Colour actual, juce::Colour expected, const char* where)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << where;
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), 2) << where;
    }

    void style (TvoCustomGroupComponent& group, int s, juce::Colour labelColour)
    {
        group.style = s;
        group.setColour (juce::GroupComponent::textColourId, labelColour);
        // The outline colour is derived from the label's, and the filled style's panel is expected
        // in it: darker (0.8f) divides each channel by 1.8, so 0x20, which is 32, comes to about
        // 17. Alpha is unchanged.
        group.setColour (juce::GroupComponent::outlineColourId, labelColour.darker (0.8f));
        group.setBounds (0, 0, 200, 100);
    }
}

TEST (TvoCustomGroupComponent, ClassicPaintsLikeTheFramework)
{
    TvoCustomGroupComponent custom;
    juce::GroupComponent plain;
    style (custom, 0, juce::Colour (0xFF808080));
    // The plain group takes over the custom one's outline colour and bounds, so any difference
    // left comes from the painting. Neither has a title.
    plain.setColour (juce::GroupComponent::outlineColourId, custom.findColour (juce::GroupComponent::outlineColourId));
    plain.setBounds (custom.getBounds());

    const auto a = render (custom);
    const auto b = render (plain);
    // Counting gives one failure with a total instead of up to 20000, one for each pixel.
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    EXPECT_EQ (a.getPixelAt (100, 50).getAlpha(), 0);    // the inside stays open
}

TEST (TvoCustomGroupComponent, FilledIsARoundedPanelWithAContrastingTitleBar)
{
    const auto label = juce::Colour (0xFF202020);
    TvoCustomGroupComponent group;
    style (group, 1, label);
    const auto image = render (group);

    expectColour (image.getPixelAt (100, 60), label.darker (0.8f), "panel");
    expectColour (image.getPixelAt (100, 15), label.contrasting (0.65f), "bar, square lower part");
    // Close to the left edge and low on the bar: if the bar's lower corners were rounded like the
    // panel's, the panel's colour could show here.
    expectColour (image.getPixelAt (2, 18), label.contrasting (0.65f), "bar's square lower corner");
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);    // rounded corner
    EXPECT_EQ (image.getPixelAt (199, 99).getAlpha(), 0);
}

TEST (TvoCustomGroupComponent, FramedIsADoubleOutlineWithATitleBar)
{
    const auto label = juce::Colour (0xFFE0E0E0);
    TvoCustomGroupComponent group;
    style (group, 2, label);
    const auto image = render (group);

    expectColour (image.getPixelAt (100, 15), label.contrasting (0.65f), "bar");
    // Row 99 is the image's last, so the outer frame has to reach the very edge.
    expectColour (image.getPixelAt (100, 99), label.contrasting (0.65f), "outer frame");
    EXPECT_EQ (image.getPixelAt (100, 60).getAlpha(), 0);    // open inside
}

TEST (TvoCustomGroupComponent, TranslucentLabelColoursGiveTranslucentPanels)
{
    TvoCustomGroupComponent group;
    style (group, 1, juce::Colour (0x80F0F0F0));
    const auto image = render (group);

    // Taken below the bar, where the panel alone is painted; painting a second translucent layer
    // over it would raise the alpha above 0x80.
    EXPECT_NEAR (image.getPixelAt (100, 60).getAlpha(), 0x80, 2);
}

TEST (TvoCustomGroupComponent, TheTitleIsWrittenOnTheBarInTheLabelColourLeftOrCentred)
{
    const auto label = juce::Colour (0xFFF0F0F0);
    // Red has to lie within 39 of the label's 0xF0, so from 201 up. Half-covered pixels at the
    // edges of letters may fall short, hence the tolerances on the positions below.
    const auto isTitle = [label] (juce::Colour c) { return std::abs (c.getRed() - label.getRed()) < 40 && c.getAlpha() > 200; };

    struct Case { int style; juce::Justification position; juce::String title; };
    // The row without a title is the control: it shows that the bar itself is not mistaken for the
    // title's colour.
    const Case cases[] = {
        { 1, juce::Justification::left, "Mix" },
        { 2, juce::Justification::left, "Mix" },
        { 1, juce::Justification::centred, "Mix" },
        { 2, juce::Justification::centred, "Mix" },
        { 1, juce::Justification::left, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.style) + (c.position == juce::Justification::left ? " left " : " centred ") + c.title);

        TvoCustomGroupComponent group;
        style (group, c.style, label);
        group.setText (c.title);
        group.setTextLabelPosition (c.position);
        const auto image = render (group);

        // The title's columns on the bar, clear of the frame's own edges.
        juce::Range<int> columns;

        // Each matching pixel widens the range, which ends one past its last column: columns 90 to
        // 109 give 90 and 110, with their middle at 100.
        for (int y = 3; y < TvoCustomGroupComponent::titleBarHeight; ++y)
            for (int x = 4; x < 196; ++x)
                if (isTitle (image.getPixelAt (x, y)))
                    columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith ({ x, x + 1 });

        // Nothing of it below the bar.
        for (int y = TvoCustomGroupComponent::titleBarHeight + 2; y < 90; ++y)
            for (int x = 4; x < 196; ++x)
                EXPECT_FALSE (isTitle (image.getPixelAt (x, y)) && c.style == 1) << x << ", " << y;

        if (c.title.isEmpty())
        {
            EXPECT_TRUE (columns.isEmpty());
            continue;
        }

        ASSERT_FALSE (columns.isEmpty());
        // Without this bound a match across the whole scanned width, 4 to 196, would also have its
        // middle at 100 and pass as centred.
        EXPECT_LT (columns.getLength(), 60);

        if (c.position == juce::Justification::left)
            EXPECT_NEAR (columns.getStart(), 11, 2) << "10 pixels in from the left";
        else
            EXPECT_NEAR ((columns.getStart() + columns.getEnd()) / 2.0, 100.0, 3.0) << "centred on the bar";
    }
}
