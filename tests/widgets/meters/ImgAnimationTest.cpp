/*
 * Checks how ImgAnimation turns a value into a frame of a vertical strip and paints it. Each tile
 * of the test strip carries its number in its red channel, so a painted pixel tells which part of
 * the strip was drawn. The tests set a size and a value, then compare currentFrame and the pixels.
 */
#include "meters/ImgAnimation.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using paint_probe::pixelIs;

namespace
{
    /** 64 frames of 60 x 60 stacked vertically; frame i has red 4i. */
    juce::Image strip64()
    {
        return testing_support::embeddedPicture ("strip64_60x60_png");
    }

    /** The strip's 60 x 60 tile shown at a point, read from its red. */
    int tileAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getRed() / 4; }

    struct AnimationCase
    {
        int frames;
        float value;
        int frame;
    };

    class ImgAnimationValue : public ::testing::TestWithParam<AnimationCase>
    {
    };

    // Converting a NaN or an infinity to int is undefined in C++, so the table fixes a frame for
    // each.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
}

TEST_P (ImgAnimationValue, ShowsTheFrameForTheValueAtItsOwnSize)
{
    const auto [frames, value, frame] = GetParam();
    ImgAnimation animation (strip64(), frames);
    animation.setSize (100, 100);
    animation.setValue (value);
    EXPECT_EQ (animation.currentFrame, frame);

    // Frames of 64 / frames tiles each: the frame's first tile is at the top-left corner.
    const auto tilesPerFrame = 64 / frames;
    const auto image = paint_probe::paint (animation);
    // With 8 frames each holds 8 tiles, so frame 7 begins with tile 56.
    EXPECT_EQ (tileAt (image, 30, 30), frame * tilesPerFrame);

    // Not scaled: the component's area beyond the frame's width is not drawn.
    EXPECT_TRUE (pixelIs (image, 80, 30, juce::Colour(), 0));
}

const AnimationCase animationCases[] {
    // The value is held to 0..1, multiplied by frames - 1 and rounded down: 0.5 * 63 = 31.5 gives
    // frame 31. NaN gives 0.
    AnimationCase { 64, 0.0f, 0 },
    AnimationCase { 64, 0.5f, 31 },
    AnimationCase { 64, 1.0f, 63 },
    AnimationCase { 8, 1.0f, 7 },
    AnimationCase { 8, 1.5f, 7 },
    AnimationCase { 8, -0.5f, 0 },
    AnimationCase { 8, notANumber, 0 },
    AnimationCase { 8, infinity, 7 },
    AnimationCase { 8, -infinity, 0 },
    AnimationCase { 1, 1.0f, 0 }
};

INSTANTIATE_TEST_SUITE_P (Values, ImgAnimationValue,
                          ::testing::ValuesIn (animationCases));

TEST (ImgAnimation, FrameCountBelowOneMakesTheWholeStripOneFrame)
{
    for (const int frames : { 0, -1 })
    {
        ImgAnimation animation (strip64(), frames);
        EXPECT_EQ (animation.numFrames, 1);
        // One frame of 3840 pixels, of which the component shows the top 60, tile 0.
        EXPECT_EQ (animation.frameHeight, 64 * 60);

        animation.setSize (60, 60);
        animation.setValue (1.0f);
        EXPECT_EQ (tileAt (paint_probe::paint (animation), 30, 30), 0) << frames;
    }
}

TEST (ImgAnimation, WithoutStripIsABlackRectangle)
{
    ImgAnimation animation ({}, 8);
    animation.setSize (30, 20);
    animation.setValue (0.5f);
    EXPECT_EQ (animation.frameHeight, 0);

    const auto image = paint_probe::paint (animation);
    // The comparison includes alpha, so pixels left transparent would be counted too.
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c != juce::Colours::black; }), 0);
}
