/*
 * Paints a segmented level meter into an image, probes single pixels of it and compares the
 * meter's public fields with expected numbers. The drawing tests set the level directly, so
 * turning a value into a level is left to the table-driven test at the end. Painting changes state
 * as well: a paint can raise, hold or release the peak, so the number and order of paints matter
 * wherever peak hold is on. The expected coordinates rest on the 20 x 200 size and the ten start
 * segments.
 */
#include "meters/TvoVuMeter2.h"
#include "PaintProbe.h"

#include <gtest/gtest.h>

#include <limits>

using paint_probe::pixelIs;

namespace
{
    // The probes and the start-colour test compare against these, so they have to follow the
    // meter's own start colours, reduced brightness included.
    const auto green = juce::Colours::green.withBrightness (0.7f);
    const auto yellow = juce::Colours::yellow.withBrightness (0.8f);
    const auto red = juce::Colours::red;
    const auto black = juce::Colour (0xFF000000);

    // A 20 x 200 meter of ten segments, 20 pixels each; segment i spans
    // y = 180 - 20i ... 200 - 20i (from the bottom), its separator on the top edge.
    int middleOf (int segment) { return 190 - 20 * segment; }

    std::unique_ptr<TvoVuMeter2> meter (float level)
    {
        auto m = std::make_unique<TvoVuMeter2> (30);
        m->setSize (20, 200);
        m->level = level;
        return m;
    }

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
}

TEST (TvoVuMeter2, StartsWithSevenGreenTwoYellowAndOneRedSegment)
{
    const TvoVuMeter2 m (30);
    EXPECT_EQ (m.refreshRate, 30);
    ASSERT_EQ (m.segmentColours.size(), 10);
    EXPECT_EQ (m.segmentColours[0], green);
    EXPECT_EQ (m.segmentColours[6], green);
    EXPECT_EQ (m.segmentColours[7], yellow);
    EXPECT_EQ (m.segmentColours[8], yellow);
    EXPECT_EQ (m.segmentColours[9], juce::Colour (0xFFFF0000));
    EXPECT_EQ (m.holdTime, 30);
    EXPECT_FLOAT_EQ (m.dbMin, -60.0f);
    EXPECT_FLOAT_EQ (m.dbMax, 0.0f);
    // A negative peakY stands for no peak yet; a raised one runs from 0 at the top edge to 200 at
    // the bottom.
    EXPECT_LT (m.peakY, 0.0f);
}

TEST (TvoVuMeter2, LightsFullSegmentsAndThePartOfTheNext)
{
    // 0.55 of ten segments is 5.5: segments 0 to 4 are full, and segment 5 is drawn at half
    // opacity over the black background.
    auto m = meter (0.55f);
    const auto image = paint_probe::paint (*m);

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (pixelIs (image, 10, middleOf (i), green)) << i;

    EXPECT_TRUE (pixelIs (image, 10, middleOf (5), black.overlaidWith (green.withAlpha (0.5f)))) << "partial segment";

    for (int i = 6; i < 10; ++i)
        EXPECT_TRUE (pixelIs (image, 10, middleOf (i), black)) << i;

    // The separator on the top edge of a lit segment, and the outline.
    EXPECT_TRUE (pixelIs (image, 10, 180, black));
    EXPECT_TRUE (pixelIs (image, 0, middleOf (2), black.brighter (0.4f)));
    EXPECT_TRUE (pixelIs (image, 19, middleOf (2), black.brighter (0.4f)));
}

TEST (TvoVuMeter2, FullLevelLightsEverySegmentInItsColour)
{
    auto m = meter (1.0f);
    const auto image = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (image, 10, middleOf (0), green));
    EXPECT_TRUE (pixelIs (image, 10, middleOf (7), yellow));
    EXPECT_TRUE (pixelIs (image, 10, middleOf (9), red));
}

TEST (TvoVuMeter2, ReversedFillsFromTheTopAndNeverHoldsAPeak)
{
    auto m = meter (0.8f);
    m->reversed = true;
    m->holdPeak = true;
    // This first paint is there for its side effect: it would raise a peak at 0.8 if a reversed
    // meter held one.
    paint_probe::paint (*m);

    m->level = 0.3f;
    const auto image = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (image, 10, 10, green));
    EXPECT_TRUE (pixelIs (image, 10, 50, green));
    EXPECT_TRUE (pixelIs (image, 10, 70, black));

    // Level 0.3 fills y = 0 to 60 from the top. A peak left from the first paint would light a
    // segment further down, so the rest is scanned, stopping short of the outline in the bottom
    // row.
    for (int y = 70; y < 199; y += 5)
        EXPECT_TRUE (pixelIs (image, 10, y, black)) << y;
}

TEST (TvoVuMeter2, RoundedSegmentsAreEllipses)
{
    auto m = meter (1.0f);
    m->roundedStyle = true;
    const auto image = paint_probe::paint (*m);

    // Segment 0 is the ellipse (1, 180, 18, 18): lit in its middle, not in its corners,
    // and no separator crosses it.
    EXPECT_TRUE (pixelIs (image, 10, 189, green));
    // One pixel below the ellipse's top the edge is blended with the background, hence the wide
    // tolerance. The ellipse ends at y = 198, which is why that row is black again.
    EXPECT_TRUE (pixelIs (image, 10, 181, green, 40));
    EXPECT_TRUE (pixelIs (image, 2, 181, black));
    EXPECT_TRUE (pixelIs (image, 10, 198, black));
}

TEST (TvoVuMeter2, WithoutSegmentsShowsOnlyBackgroundAndOutline)
{
    auto m = meter (0.7f);
    m->holdPeak = true;
    // The negative count acts as zero, so the colour list ends up empty. Peak hold stays on so
    // that a peak drawn without any segment would show up in the pixel count.
    m->setSpecs (0, -2, 0);
    EXPECT_TRUE (m->segmentColours.isEmpty());

    const auto image = paint_probe::paint (*m);
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c != black && c != black.brighter (0.4f); }), 0);
    EXPECT_TRUE (pixelIs (image, 10, 100, black));
    EXPECT_TRUE (pixelIs (image, 0, 100, black.brighter (0.4f)));
}

TEST (TvoVuMeter2, HeldPeakStaysForHoldTimePaintsThenFalls)
{
    auto m = meter (0.8f);
    m->holdPeak = true;
    // The hold time counts paints, not milliseconds.
    m->holdTime = 4;

    // The paint that raises the peak: the eighth segment (index 7) is lit in its own colour.
    EXPECT_TRUE (pixelIs (paint_probe::paint (*m), 10, middleOf (7), yellow));
    // Level 0.8 fills eight segments, and the top edge of the eighth is 200 - 8 * 20 = 40.
    EXPECT_FLOAT_EQ (m->peakY, 40.0f);

    m->level = 0.2f;

    // Each pass is one paint and uses up one step of the hold. Segment 6 has to be black while 7
    // is lit: the peak lights its own segment and not the ones between it and the current level,
    // which fills segments 0 and 1.
    for (int paint = 1; paint <= m->holdTime; ++paint)
    {
        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, middleOf (7), yellow)) << "held paint " << paint;
        EXPECT_TRUE (pixelIs (image, 10, middleOf (6), black)) << "held paint " << paint;
        EXPECT_TRUE (pixelIs (image, 10, middleOf (1), green)) << "held paint " << paint;
    }

    // Released: the next paint shows the current level, whose own peak is segment 1.
    const auto released = paint_probe::paint (*m);
    EXPECT_TRUE (pixelIs (released, 10, middleOf (7), black));
    EXPECT_TRUE (pixelIs (released, 10, middleOf (1), green));
    EXPECT_FLOAT_EQ (m->peakLevel, 0.2f);
}

TEST (TvoVuMeter2, PeakBelowTheFirstFullSegmentTakesTheBottomColour)
{
    // 0.05 of ten segments is half a segment, so the count of full ones is 0 and the peak lies at
    // 200 - 0 * 20.
    auto m = meter (0.05f);
    m->holdPeak = true;
    paint_probe::paint (*m);

    // No segment is full: the peak sits below the meter, in the bottom segment's colour.
    EXPECT_FLOAT_EQ (m->peakY, 200.0f);
    EXPECT_EQ (m->peakColour, green);
}

TEST (TvoVuMeter2, LevelOutsideItsRangeIsDrawnAtTheNearerEnd)
{
    // These draw like an empty meter and leave the peak unset, unlike the small positive level
    // above, which puts it at 200.
    for (const float level : { notANumber, -infinity, -3.0f })
    {
        auto m = meter (level);
        m->holdPeak = true;
        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, middleOf (0), black)) << level;
        EXPECT_LT (m->peakY, 0.0f) << level;
    }

    // 3.0e38 is finite but close to the largest float, so multiplying it by the height before
    // limiting it would overflow. A new meter for each level keeps one peak from hiding the next.
    for (const float level : { infinity, 3.0e38f, 2.0f })
    {
        auto m = meter (level);
        m->holdPeak = true;
        const auto image = paint_probe::paint (*m);
        EXPECT_TRUE (pixelIs (image, 10, middleOf (9), red)) << level;
        EXPECT_FLOAT_EQ (m->peakY, 0.0f) << level;
    }
}

TEST (TvoVuMeter2, HugeSegmentCountsAreBounded)
{
    TvoVuMeter2 m (30);
    // Adding these counts unbounded would overflow an int. Each colour is limited by itself, so
    // the two yellow segments survive between the cut-down outer groups, the first of them at
    // index maximumSegmentsPerColour.
    m.setSpecs (std::numeric_limits<int>::max(), 2, std::numeric_limits<int>::max());
    ASSERT_EQ (m.segmentColours.size(), 2 * TvoVuMeter2::maximumSegmentsPerColour + 2);
    EXPECT_EQ (m.segmentColours.getFirst(), green);
    EXPECT_EQ (m.segmentColours[TvoVuMeter2::maximumSegmentsPerColour], yellow);
    EXPECT_EQ (m.segmentColours.getLast(), red);
}

namespace
{
    // One row of the table: the scale settings, the value passed in and the level expected from
    // it.
    struct ValueCase
    {
        bool linearScale;
        float dbMin, dbMax;
        float value;
        float level;
    };

    class TvoVuMeter2Value : public ::testing::TestWithParam<ValueCase>
    {
    };
}

TEST_P (TvoVuMeter2Value, ValueBecomesALevelFromZeroToOne)
{
    const auto c = GetParam();
    TvoVuMeter2 m (30);
    m.linearScale = c.linearScale;
    m.dbMin = c.dbMin;
    m.dbMax = c.dbMax;
    // The scale fields have to be set before this call, because the level is worked out here from
    // their current values.
    m.setValue (c.value);
    EXPECT_NEAR (m.level, c.level, 1.0e-4f);
}

// On the decibel scale a value v is 20 * log10 (v) dB, and the level is its place between dbMin
// and dbMax, limited to 0 ... 1. So 0.0316228 is -30 dB, half of -60 ... 0, while 0.001 is -60 dB:
// level 0 on that range but 0.5 on -120 ... 0. Taking silence as -100 dB would give 20 / 120 on
// the wider range instead of 0.
const ValueCase valueCases[] {
    ValueCase { true, -60.0f, 0.0f, 0.25f, 0.25f },
    ValueCase { true, -60.0f, 0.0f, 1.5f, 1.0f },
    ValueCase { true, -60.0f, 0.0f, -1.0f, 0.0f },
    ValueCase { true, -60.0f, 0.0f, notANumber, 0.0f },
    ValueCase { true, -60.0f, 0.0f, infinity, 1.0f },
    ValueCase { false, -60.0f, 0.0f, 1.0f, 1.0f },
    ValueCase { false, -60.0f, 0.0f, 0.0316228f, 0.5f },
    ValueCase { false, -60.0f, 0.0f, 0.001f, 0.0f },
    ValueCase { false, -60.0f, 0.0f, 4.0f, 1.0f },
    ValueCase { false, -60.0f, 0.0f, 0.0f, 0.0f },
    ValueCase { false, -60.0f, 0.0f, -0.5f, 0.0f },
    ValueCase { false, -60.0f, 0.0f, notANumber, 0.0f },
    ValueCase { false, -60.0f, 0.0f, infinity, 1.0f },
    // Silence sits at the bottom even below JUCE's -100 dB floor.
    ValueCase { false, -120.0f, 0.0f, 0.0f, 0.0f },
    ValueCase { false, -120.0f, 0.0f, 0.001f, 0.5f },
    // A range without width: the start range -60 ... 0 stands in.
    ValueCase { false, 0.0f, 0.0f, 0.0316228f, 0.5f },
    ValueCase { false, -12.0f, -12.0f, 1.0f, 1.0f },
    ValueCase { false, notANumber, 0.0f, 0.0316228f, 0.5f },
    // A reversed range reads backwards, without asserting.
    ValueCase { false, 0.0f, -60.0f, 0.0316228f, 0.5f },
    ValueCase { false, 0.0f, -60.0f, 1.0f, 0.0f }
};

// Each row runs as a test of its own, named by its index, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P (Scales, TvoVuMeter2Value,
                          ::testing::ValuesIn (valueCases));
