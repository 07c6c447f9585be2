/*
 * Tests a rotary slider that draws one frame of a vertical picture strip according to its value.
 * makeKnob() supplies a knob over a 64-frame strip, and paintedFrame() paints it and works out the
 * frame from the colour of one pixel. Tests then change value, range, size or enabled state and
 * compare the painted frame, or call the conversions directly.
 */
#include "sliders/ImgRotaryKnob.h"
#include "PaintProbe.h"
#include "ResourceTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    /** The tests' 64-frame strip of 60 x 60 frames; frame i has red 4i. */
    juce::Image strip64()
    {
        return testing_support::embeddedPicture ("strip64_60x60_png");
    }

    /** The frame a painted knob shows, read from one pixel; -1 for none. */
    int paintedFrame (ImgRotaryKnob& knob, int x = 5, int y = 5)
    {
        const auto pixel = paint_probe::paint (knob).getPixelAt (x, y);
        // Frame i has red 4i, so frame 63 gives 252 and still fits in a byte. Transparency is
        // tested first because an undrawn pixel has red 0 as well and would pass for frame 0.
        return pixel.getAlpha() == 0 ? -1 : pixel.getRed() / 4;
    }

    std::unique_ptr<ImgRotaryKnob> makeKnob (bool reversed, double minimum = 0.0, double maximum = 1.0, int frames = 64)
    {
        auto knob = std::make_unique<ImgRotaryKnob> (strip64(), frames, reversed, false);
        knob->setSize (60, 60);
        knob->setRange (minimum, maximum);
        return knob;
    }
}

TEST (ImgRotaryKnob, AFreshKnobShowsItsFirstFrameWholeAndABlankOneNothing)
{
    // Frame 0 over the whole frame, no text box below it.
    const auto knob = makeKnob (false);
    EXPECT_EQ (paintedFrame (*knob, 5, 5), 0);
    EXPECT_EQ (paintedFrame (*knob, 30, 55), 0);
    EXPECT_EQ (paintedFrame (*knob, 55, 30), 0);

    ImgRotaryKnob blank (juce::Image(), 5, false, false);
    blank.setSize (30, 30);
    EXPECT_EQ (paintedFrame (blank), -1);
    blank.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (paintedFrame (blank), -1);
}

TEST (ImgRotaryKnob, ShowsTheFrameOfItsValue)
{
    struct Case
    {
        bool reversed;
        double minimum, maximum, value;
        int frame;
    };

    // The frame is the whole part of 63 times the proportion, which is mirrored when reversed:
    // 0.25 becomes 0.75, and 63 x 0.75 = 47.25 gives 47. For 12.5 in 10..20 the proportion is 0.25
    // too.
    const Case cases[] = {
        { false, 0.0, 1.0, 0.0, 0 },
        { false, 0.0, 1.0, 0.5, 31 },        // 63 x 0.5, whole part
        { false, 0.0, 1.0, 1.0, 63 },
        { false, 0.0, 127.0, 127.0, 63 },
        { false, -10.0, 10.0, 0.0, 31 },
        { true, 0.0, 1.0, 0.0, 63 },
        { true, 0.0, 1.0, 1.0, 0 },
        { true, 0.0, 1.0, 0.25, 47 },
        // Reversed with a minimum other than 0 mirrors around the middle of the range:
        // every value keeps a frame of its own inside the strip.
        { true, 10.0, 20.0, 10.0, 63 },
        { true, 10.0, 20.0, 20.0, 0 },
        { true, 10.0, 20.0, 12.5, 47 },
        { true, -5.0, 5.0, 5.0, 0 },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (c.reversed, c.minimum, c.maximum);
        knob->setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (paintedFrame (*knob), c.frame) << c.reversed << " " << c.minimum << ".." << c.maximum << " at " << c.value;
        // The frame has to follow the value even though it was set with dontSendNotification, so
        // it must not depend on listeners.
        EXPECT_EQ (knob->currentFrame, c.frame);
    }
}

TEST (ImgRotaryKnob, ReversalRunsTheOtherWayOverTheSameRange)
{
    for (const auto minimum : { 0.0, 10.0, -4.0 })
    {
        auto knob = makeKnob (true, minimum, minimum + 10.0);

        // Mirroring has to stay inside the range when the minimum is not 0: for 10..20, proportion
        // 0.25 gives 20 - 2.5 = 17.5, which is the minimum plus 7.5.
        EXPECT_DOUBLE_EQ (knob->proportionOfLengthToValue (0.0), minimum + 10.0) << minimum;
        EXPECT_DOUBLE_EQ (knob->proportionOfLengthToValue (1.0), minimum) << minimum;
        EXPECT_DOUBLE_EQ (knob->proportionOfLengthToValue (0.25), minimum + 7.5) << minimum;

        for (const auto proportion : { 0.0, 0.3, 0.5, 1.0 })
        {
            const auto value = knob->proportionOfLengthToValue (proportion);
            EXPECT_GE (value, knob->getMinimum());
            EXPECT_LE (value, knob->getMaximum());
            EXPECT_NEAR (knob->valueToProportionOfLength (value), proportion, 1.0e-12) << minimum;
        }
    }

    auto forward = makeKnob (false, 10.0, 20.0);
    EXPECT_DOUBLE_EQ (forward->proportionOfLengthToValue (0.25), 12.5);
    EXPECT_DOUBLE_EQ (forward->valueToProportionOfLength (12.5), 0.25);
}

TEST (ImgRotaryKnob, AFrameCountBelowOneShowsTheWholeStripAsOneFrame)
{
    for (const auto frames : { 0, -1, std::numeric_limits<int>::min() })
    {
        ImgRotaryKnob knob (strip64(), frames, false, false);
        knob.setSize (60, 60);
        EXPECT_EQ (knob.numFrames, 1) << frames;
        // With one frame, its height is that of the whole strip, 64 x 60 = 3840. The 60-pixel knob
        // shows the top of it, where the red is 0, whatever the value.
        EXPECT_EQ (knob.frameHeight, 64 * 60) << frames;

        for (const auto value : { 0.0, 0.5, 1.0 })
        {
            knob.setValue (value, juce::dontSendNotification);
            EXPECT_EQ (paintedFrame (knob), 0) << frames;
        }
    }
}

TEST (ImgRotaryKnob, NeverPicksAFrameOutsideTheStrip)
{
    auto knob = makeKnob (true, 10.0, 20.0);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    for (const auto value : { nan, infinity, -infinity, 1.0e300, -1.0e300, 0.0, 30.0 })
    {
        // Called directly, getFrameForValue() receives values that setValue() would first limit to
        // the slider's range, including NaN and the infinities.
        const auto frame = knob->getFrameForValue (value);
        EXPECT_GE (frame, 0) << value;
        EXPECT_LE (frame, 63) << value;
    }

    // An owner that changed the frame count later is held to the strip too.
    knob->numFrames = 1000;
    // setRange() has already raised the value to 10, and a slider set to the value it has does
    // nothing. Going to 20 first makes the return to 10 a real change. Reversed, 10 selects the
    // last of the 1000 supposed frames, far below the strip, so nothing is painted.
    knob->setValue (20.0, juce::dontSendNotification);
    knob->setValue (10.0, juce::dontSendNotification);
    EXPECT_EQ (paintedFrame (*knob), -1);
}

TEST (ImgRotaryKnob, DrawsItsFrameUnscaledAtTheTopLeft)
{
    auto knob = makeKnob (false);
    knob->setValue (1.0, juce::dontSendNotification);

    knob->setSize (30, 30);
    EXPECT_EQ (paintedFrame (*knob, 29, 29), 63);

    knob->setSize (100, 90);
    // The frame covers pixels 0 to 59 in both directions, so 60 is the first one left transparent
    // when the knob is larger.
    EXPECT_EQ (paintedFrame (*knob, 59, 59), 63);
    EXPECT_EQ (paintedFrame (*knob, 60, 10), -1);
    EXPECT_EQ (paintedFrame (*knob, 10, 60), -1);
}

TEST (ImgRotaryKnob, DisabledIsDrawnFaint)
{
    juce::Component parent;
    auto knob = makeKnob (false);
    parent.addAndMakeVisible (*knob);
    knob->setValue (1.0, juce::dontSendNotification);

    EXPECT_EQ (paint_probe::paint (*knob).getPixelAt (5, 5).getAlpha(), 255);

    // A JUCE component counts as disabled when its parent is, so both ways must give the faint
    // picture: 20 % opacity, 0.2 x 255 = 51. The parent is enabled again before the knob's own
    // state is tried.
    parent.setEnabled (false);
    EXPECT_NEAR (paint_probe::paint (*knob).getPixelAt (5, 5).getAlpha(), 51, 2);

    parent.setEnabled (true);
    knob->setEnabled (false);
    EXPECT_NEAR (paint_probe::paint (*knob).getPixelAt (5, 5).getAlpha(), 51, 2);
}
