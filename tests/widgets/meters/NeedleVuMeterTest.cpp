/*
 * Checks that NeedleVuMeter picks a needle frame from a vertical strip by value and draws it over
 * a dial, both unscaled from the top-left corner. Each frame has its needle at its own place and
 * in its own colour, so a few pixels identify the frame drawn. Either picture may be missing, and
 * the tests cover both cases.
 */
#include "meters/NeedleVuMeter.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using paint_probe::pixelIs;

namespace
{
    juce::Image picture (const char* resourceName)
    {
        return testing_support::embeddedPicture (resourceName);
    }

    // The strip's frames are 60 x 40; frame i holds a needle 3 pixels wide at x = 5 + 6i,
    // coloured (255, 32i, 0), on transparency. The dial is 80 x 50.
    const juce::Colour dial (0xFF204060);

    juce::Colour needleColour (int frame) { return juce::Colour ((juce::uint8) 255, (juce::uint8) (32 * frame), (juce::uint8) 0); }
    // The middle column of the needle: in frame 7 it covers x = 47 to 49, and this gives 48.
    int needleX (int frame) { return 5 + 6 * frame + 1; }

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    struct NeedleCase
    {
        float value;
        int frame;
    };

    class NeedleVuMeterValue : public ::testing::TestWithParam<NeedleCase>
    {
    };
}

TEST (NeedleVuMeter, FrameSizeComesFromTheStrip)
{
    const NeedleVuMeter meter (picture ("meters_background_80x50_png"), picture ("meters_needle_8x60x40_png"), 8);
    // The size comes from the strip, 60 x 320 for 8 frames, and not from the 80 x 50 dial.
    EXPECT_EQ (meter.frameWidth, 60);
    EXPECT_EQ (meter.frameHeight, 40);
    EXPECT_EQ (meter.currentFrame, 0);

    const NeedleVuMeter withoutStrip (picture ("meters_background_80x50_png"), {}, 8);
    EXPECT_EQ (withoutStrip.frameWidth, 0);
    EXPECT_EQ (withoutStrip.frameHeight, 0);
}

TEST_P (NeedleVuMeterValue, DrawsTheNeedleFrameOverTheDialUnscaled)
{
    NeedleVuMeter meter (picture ("meters_background_80x50_png"), picture ("meters_needle_8x60x40_png"), 8);
    meter.setSize (100, 60);
    meter.setValue (GetParam().value);
    EXPECT_EQ (meter.getDrawnFrame(), GetParam().frame);

    const auto image = paint_probe::paint (meter);
    const auto frame = GetParam().frame;

    // The first, a middle and the last row of the 40 pixel high frame.
    for (const int y : { 0, 20, 39 })
        EXPECT_TRUE (pixelIs (image, needleX (frame), y, needleColour (frame), 0)) << y;

    // The dial around the needle and below the frame, the undrawn rest beyond both pictures.
    EXPECT_TRUE (pixelIs (image, needleX (frame) + 3, 20, dial, 0));
    EXPECT_TRUE (pixelIs (image, needleX (frame), 45, dial, 0));
    // x = 90 is beyond the dial's width of 80 and y = 55 below its height of 50, though both are
    // inside the 100 x 60 meter.
    EXPECT_TRUE (pixelIs (image, 90, 20, juce::Colour(), 0));
    EXPECT_TRUE (pixelIs (image, 20, 55, juce::Colour(), 0));
}

// The value is held to 0..1, multiplied by 7 and rounded down, so 0.99 gives 6.93 and frame 6, and
// only a full 1 reaches frame 7. NaN gives 0. The last value is finite, but 7 times it is too
// large for a float.
const NeedleCase needleCases[] {
    NeedleCase { 0.0f, 0 },
    NeedleCase { 0.5f, 3 },
    NeedleCase { 0.99f, 6 },
    NeedleCase { 1.0f, 7 },
    NeedleCase { 1.7f, 7 },
    NeedleCase { -0.2f, 0 },
    NeedleCase { notANumber, 0 },
    NeedleCase { infinity, 7 },
    NeedleCase { -infinity, 0 },
    NeedleCase { 3.0e38f, 7 }
};

INSTANTIATE_TEST_SUITE_P (Values, NeedleVuMeterValue,
                          ::testing::ValuesIn (needleCases));

TEST (NeedleVuMeter, FrameWrittenOutsideTheStripShowsTheNearerEnd)
{
    NeedleVuMeter meter ({}, picture ("meters_needle_8x60x40_png"), 8);
    meter.setSize (60, 40);

    // Written straight to the field, past setValue, so the limit has to be applied when the frame
    // is drawn.
    meter.currentFrame = 99;
    EXPECT_TRUE (pixelIs (paint_probe::paint (meter), needleX (7), 20, needleColour (7), 0));

    meter.currentFrame = -5;
    EXPECT_TRUE (pixelIs (paint_probe::paint (meter), needleX (0), 20, needleColour (0), 0));
}

TEST (NeedleVuMeter, FrameCountBelowOneMakesTheWholeStripOneFrame)
{
    for (const int frames : { 0, -3 })
    {
        NeedleVuMeter meter ({}, picture ("meters_needle_8x60x40_png"), frames);
        EXPECT_EQ (meter.numFrames, 1) << frames;
        EXPECT_EQ (meter.frameHeight, 320) << frames;

        meter.setSize (60, 320);
        meter.setValue (1.0f);
        EXPECT_EQ (meter.currentFrame, 0);

        // The whole strip, drawn as it is.
        const auto image = paint_probe::paint (meter);
        EXPECT_TRUE (pixelIs (image, needleX (0), 20, needleColour (0), 0)) << frames;
        // Frame 7 fills rows 280 to 319 of the strip, so its needle is found at y = 300.
        EXPECT_TRUE (pixelIs (image, needleX (7), 300, needleColour (7), 0)) << frames;
    }
}

TEST (NeedleVuMeter, WithoutStripOnlyTheDialIsDrawn)
{
    NeedleVuMeter meter (picture ("meters_background_80x50_png"), {}, 8);
    meter.setSize (80, 50);
    // The meter has the dial's exact size, so every pixel must be dial colour, whatever the value.
    meter.setValue (0.5f);

    const auto image = paint_probe::paint (meter);
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c != dial; }), 0);
}
