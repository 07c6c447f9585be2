#include "meters/TvoVuMeter3.h"
#include "PaintProbe.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using paint_probe::pixelIs;

namespace
{
    const juce::Colour red = juce::Colours::red, yellow = juce::Colours::yellow, green = juce::Colours::green;
    const juce::Colour cover = juce::Colours::darkgrey;
    const juce::Colour outline = juce::Colours::darkgrey.brighter (0.4f);

    /** A meter with flat bands, so that every band pixel has the band's colour. With the
        default range and levels, 200 pixels long: red over the first 17.1 pixels from the
        full end, yellow to 51.4, green for the rest. */
    std::unique_ptr<TvoVuMeter3> flatMeter (int orientation, int width, int height)
    {
        auto m = std::make_unique<TvoVuMeter3> (30);
        m->orientation = orientation;
        m->drawGradients = false;
        m->setSize (width, height);
        return m;
    }

    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };

    struct OrientationCase
    {
        int orientation;
        int width, height;
        float level;
        std::vector<Probe> probes;
    };

    class TvoVuMeter3Orientation : public ::testing::TestWithParam<OrientationCase>
    {
    };
}

TEST (TvoVuMeter3, StartsAtMinus64ToPlus6WithRedFrom0AndYellowFromMinus12)
{
    const TvoVuMeter3 m (30);
    EXPECT_EQ (m.refreshRate, 30);
    EXPECT_FLOAT_EQ (m.dbMin, -64.0f);
    EXPECT_FLOAT_EQ (m.dbMax, 6.0f);
    EXPECT_FLOAT_EQ (m.redLevel, 0.0f);
    EXPECT_FLOAT_EQ (m.yellowLevel, -12.0f);
    EXPECT_EQ (m.holdTime, 90);
    EXPECT_TRUE (m.drawGradients);
    EXPECT_TRUE (m.drawOutline);
    EXPECT_FALSE (m.holdPeak);
    EXPECT_EQ (m.backgroundColour, cover);
    EXPECT_FALSE (m.getGradientImage().isValid());
}

TEST_P (TvoVuMeter3Orientation, UncoversTheBandsFromItsEmptyEnd)
{
    const auto& c = GetParam();
    auto m = flatMeter (c.orientation, c.width, c.height);
    m->level = c.level;
    const auto image = paint_probe::paint (*m);

    for (const auto& probe : c.probes)
        EXPECT_TRUE (pixelIs (image, probe.x, probe.y, probe.colour)) << "orientation " << c.orientation << " level " << c.level;
}

const OrientationCase orientationCases[] {
    // Upward: red at the top, green at the bottom; level 0.5 covers the top 100 pixels.
    OrientationCase { 0, 20, 200, 1.0f, { { 10, 8, red }, { 10, 16, red }, { 10, 18, yellow }, { 10, 50, yellow }, { 10, 53, green }, { 10, 190, green }, { 0, 100, outline } } },
    OrientationCase { 0, 20, 200, 0.5f, { { 10, 8, cover }, { 10, 99, cover }, { 10, 100, green }, { 10, 190, green } } },
    // Downward: the same bands turned upside down, uncovered from the top.
    OrientationCase { 2, 20, 200, 1.0f, { { 10, 192, red }, { 10, 183, red }, { 10, 181, yellow }, { 10, 150, yellow }, { 10, 147, green }, { 10, 10, green } } },
    OrientationCase { 2, 20, 200, 0.5f, { { 10, 10, green }, { 10, 99, green }, { 10, 100, cover }, { 10, 192, cover } } },
    // Rightward: green at the left, red at the right; level 0.5 covers x from 100.
    OrientationCase { 1, 200, 20, 1.0f, { { 10, 10, green }, { 147, 10, green }, { 150, 10, yellow }, { 181, 10, yellow }, { 184, 10, red }, { 198, 10, red }, { 100, 0, outline } } },
    OrientationCase { 1, 200, 20, 0.5f, { { 10, 10, green }, { 99, 10, green }, { 100, 10, cover }, { 190, 10, cover } } },
    // Leftward: red at the left, uncovered from the right.
    OrientationCase { 3, 200, 20, 1.0f, { { 8, 10, red }, { 16, 10, red }, { 18, 10, yellow }, { 50, 10, yellow }, { 53, 10, green }, { 190, 10, green } } },
    OrientationCase { 3, 200, 20, 0.5f, { { 10, 10, cover }, { 99, 10, cover }, { 100, 10, green }, { 190, 10, green } } }
};

INSTANTIATE_TEST_SUITE_P (
    Orientations, TvoVuMeter3Orientation,
    ::testing::ValuesIn (orientationCases));

TEST (TvoVuMeter3, UnknownOrientationDrawsOnlyTheOutline)
{
    auto m = flatMeter (7, 20, 200);
    m->level = 1.0f;
    const auto image = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (image, 10, 100, juce::Colour(), 0));
    EXPECT_TRUE (pixelIs (image, 0, 100, outline));
}

TEST (TvoVuMeter3, GradientsShadeEachBandTowardItsNeighbour)
{
    auto m = std::make_unique<TvoVuMeter3> (30);
    m->setSize (20, 200);
    m->level = 1.0f;
    const auto image = paint_probe::paint (*m);

    // Each band (x, y, w, h) runs from its colour at (x, y) to its colour moved 0.35 toward
    // the next at the point (w, h): red (0, 0, 20, 17.14), yellow (0, 17.14, 20, 34.29),
    // green (0, 51.43, 20, 200).
    const auto yRed = 200.0f - 200.0f * 64.0f / 70.0f, yYellow = 200.0f - 200.0f * 52.0f / 70.0f;
    struct Band { juce::Colour from, toward; juce::Rectangle<float> area; };
    const Band bands[] = {
        { red, green, { 0.0f, 0.0f, 20.0f, yRed } },
        { yellow, red, { 0.0f, yRed, 20.0f, yYellow - yRed } },
        { green, yellow, { 0.0f, yYellow, 20.0f, 200.0f } },
    };

    juce::Image expected (juce::Image::ARGB, 20, 200, true);
    {
        juce::Graphics g (expected);

        for (const auto& b : bands)
        {
            g.setGradientFill (juce::ColourGradient (b.from, b.area.getX(), b.area.getY(),
                                                     b.from.interpolatedWith (b.toward, 0.35f), b.area.getWidth(), b.area.getHeight(), false));
            g.fillRect (b.area);
        }
    }

    // Inside the outline and clear of the bands' edges.
    for (const auto p : { juce::Point<int> (3, 4), juce::Point<int> (16, 12), juce::Point<int> (4, 24), juce::Point<int> (15, 45),
                          juce::Point<int> (2, 60), juce::Point<int> (10, 120), juce::Point<int> (17, 150), juce::Point<int> (18, 197) })
        EXPECT_TRUE (pixelIs (image, p.x, p.y, expected.getPixelAt (p.x, p.y), 3)) << p.toString();
}

TEST (TvoVuMeter3, HeldPeakLineLiesOnePixelInsideTheLitPart)
{
    auto m = flatMeter (0, 20, 200);
    m->holdPeak = true;
    m->holdTime = 2;
    m->level = 0.5f;
    paint_probe::paint (*m);
    EXPECT_FLOAT_EQ (m->peakPosition, 101.0f);
    EXPECT_EQ (m->peakColour, green);

    // Held while the level falls: a 2-pixel green line at y = 101 inside the cover.
    m->level = 0.2f;

    for (int paint = 1; paint <= m->holdTime; ++paint)
    {
        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, 100, cover)) << paint;
        EXPECT_TRUE (pixelIs (image, 10, 101, green)) << paint;
        EXPECT_TRUE (pixelIs (image, 10, 102, green)) << paint;
        EXPECT_TRUE (pixelIs (image, 10, 103, cover)) << paint;
    }

    // Released, and raised again at the current level.
    const auto released = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (released, 10, 101, cover));
    EXPECT_FLOAT_EQ (m->peakPosition, 161.0f);
}

TEST (TvoVuMeter3, HeldPeakLineFollowsTheOrientation)
{
    // Rightward, level 0.9 on 200 pixels: the line's x is 180 - 2 - 1 = 177, in the yellow band.
    auto right = flatMeter (1, 200, 20);
    right->holdPeak = true;
    right->level = 0.9f;
    paint_probe::paint (*right);
    EXPECT_FLOAT_EQ (right->peakPosition, 177.0f);
    EXPECT_EQ (right->peakColour, yellow);

    right->level = 0.1f;
    const auto image = paint_probe::paint (*right);
    EXPECT_TRUE (pixelIs (image, 176, 10, cover));
    EXPECT_TRUE (pixelIs (image, 177, 10, yellow));
    EXPECT_TRUE (pixelIs (image, 178, 10, yellow));
    EXPECT_TRUE (pixelIs (image, 179, 10, cover));
}

TEST (TvoVuMeter3, ImageIsKeptWhileNothingItIsDrawnFromChanges)
{
    auto m = flatMeter (0, 20, 200);
    const auto* built = m->getGradientImage().getPixelData();
    ASSERT_NE (built, nullptr);

    m->level = 0.7f;
    paint_probe::paint (*m);
    m->resized();
    m->setSize (20, 200);
    EXPECT_EQ (m->getGradientImage().getPixelData(), built);

    // A change of what it is drawn from shows at the next resize.
    m->level = 1.0f;
    m->redColour = juce::Colours::blue;
    EXPECT_TRUE (pixelIs (paint_probe::paint (*m), 10, 8, red));
    m->resized();
    EXPECT_NE (m->getGradientImage().getPixelData(), built);
    EXPECT_TRUE (pixelIs (paint_probe::paint (*m), 10, 8, juce::Colours::blue));

    const auto* rebuilt = m->getGradientImage().getPixelData();
    m->setSize (20, 100);
    EXPECT_NE (m->getGradientImage().getPixelData(), rebuilt);
    EXPECT_EQ (m->getGradientImage().getHeight(), 100);
}

TEST (TvoVuMeter3, ImageBuiltLaterIsDrawnFromTheMembersOfTheLastResize)
{
    auto m = flatMeter (0, 20, 100);
    m->setSize (20, 200);

    // Changed after the last resize but before anything needed the image.
    m->redColour = juce::Colours::blue;
    m->level = 1.0f;

    const auto first = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (first, 10, 8, red));
    EXPECT_TRUE (pixelIs (first, 10, 40, yellow));
    EXPECT_TRUE (pixelIs (first, 10, 190, green));

    const auto* built = m->getGradientImage().getPixelData();
    ASSERT_NE (built, nullptr);
    EXPECT_EQ (m->getGradientImage().getHeight(), 200);

    paint_probe::paint (*m);
    EXPECT_EQ (m->getGradientImage().getPixelData(), built);
}

TEST (TvoVuMeter3, HugeMeterHasABoundedImageDrawnOverItsWholeLength)
{
    auto huge = flatMeter (0, 1, 1);
    huge->setSize (100000, 100000);
    EXPECT_LE (huge->getGradientImage().getWidth(), TvoVuMeter3::maximumImageSide);
    EXPECT_LE (huge->getGradientImage().getHeight(), TvoVuMeter3::maximumImageSide);

    // 4096 pixels long: red to 351, yellow to 1053, green beyond, as an unbounded image would show.
    auto tall = flatMeter (0, 20, 4096);
    EXPECT_EQ (tall->getGradientImage().getHeight(), TvoVuMeter3::maximumImageSide);
    tall->level = 1.0f;
    const auto image = paint_probe::paint (*tall);
    EXPECT_TRUE (pixelIs (image, 10, 100, red));
    EXPECT_TRUE (pixelIs (image, 10, 340, red));
    EXPECT_TRUE (pixelIs (image, 10, 365, yellow));
    EXPECT_TRUE (pixelIs (image, 10, 1040, yellow));
    EXPECT_TRUE (pixelIs (image, 10, 1065, green));
    EXPECT_TRUE (pixelIs (image, 10, 4090, green));

    // The peak takes its colour from the stretched image too.
    tall->holdPeak = true;
    tall->level = 0.95f;
    paint_probe::paint (*tall);
    EXPECT_EQ (tall->peakColour, red);
}

TEST (TvoVuMeter3, RangeWithoutWidthDrawsTheStartBands)
{
    for (const auto& [dbMin, dbMax] : { std::pair { 0.0f, 0.0f }, std::pair { 6.0f, 6.0f },
                                        std::pair { std::numeric_limits<float>::quiet_NaN(), 6.0f } })
    {
        auto m = std::make_unique<TvoVuMeter3> (30);
        m->drawGradients = false;
        m->dbMin = dbMin;
        m->dbMax = dbMax;
        m->setSize (20, 200);
        m->level = 1.0f;

        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, 8, red)) << dbMin;
        EXPECT_TRUE (pixelIs (image, 10, 30, yellow)) << dbMin;
        EXPECT_TRUE (pixelIs (image, 10, 150, green)) << dbMin;

        // The value's level uses the same stand-in range: 0 dB is 64 / 70 of it.
        m->setValue (1.0f);
        EXPECT_NEAR (m->level, 64.0f / 70.0f, 1.0e-4f) << dbMin;
    }
}

TEST (TvoVuMeter3, LevelOutsideItsRangeIsDrawnAtTheNearerEnd)
{
    for (const auto& [level, colourAt150] : { std::pair { std::numeric_limits<float>::quiet_NaN(), cover },
                                              std::pair { -std::numeric_limits<float>::infinity(), cover },
                                              std::pair { std::numeric_limits<float>::infinity(), green },
                                              std::pair { 5.0f, green } })
    {
        auto m = flatMeter (0, 20, 200);
        m->holdPeak = true;
        m->level = level;
        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, 150, colourAt150)) << level;
        EXPECT_TRUE (m->peakPosition >= 0.0f && m->peakPosition <= 201.0f) << level;
    }
}

TEST (TvoVuMeter3, LevelsFarOutsideTheRangeStillDrawBands)
{
    auto m = std::make_unique<TvoVuMeter3> (30);
    m->drawGradients = false;
    m->redLevel = 1.0e30f;
    m->yellowLevel = -std::numeric_limits<float>::infinity();
    m->setSize (20, 200);
    m->level = 1.0f;

    // No red (it begins past the full end); yellow from the empty end covers everything.
    const auto image = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (image, 10, 1, yellow));
    EXPECT_TRUE (pixelIs (image, 10, 190, yellow));
}
