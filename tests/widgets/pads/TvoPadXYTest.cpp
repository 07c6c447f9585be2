/*
 * Drives an XY pad from both sides and checks the handle's pixel position, the values from 0 to 1
 * and the callbacks. setValue turns values into a position and stays silent; mouse events turn a
 * pointer position into a handle position, derive the values from it and report them. Plain tests
 * cover the first direction and the limits of the travel. The fixture tests send mouse input
 * through MouseDriver, need a display, and rely on one shared list to show the order of the
 * reports.
 */
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "TestSupport.h"
#include "pads/TvoPadXY.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using paint_probe::pixelIs;

namespace
{
    juce::Image picture (const char* resourceName)
    {
        return testing_support::embeddedPicture (resourceName);
    }

    // The handle check compares these with tolerance 0, so they must match the flat colours of the
    // two embedded pictures exactly.
    const juce::Colour padColour (0xFF103050), handleColour (0xFFFF8000);

    /** The 200 x 200 pad with its 20 x 20 handle: the handle's top-left runs from m to
        190 - 2m on both axes, a travel of 190 - 3m. */
    std::unique_ptr<TvoPadXY> pad (int margin = 0)
    {
        auto p = std::make_unique<TvoPadXY> (picture ("meters_pad_background_200x200_png"),
                                             picture ("meters_pad_handle_20x20_png"),
                                             margin, margin);
        p->setBounds (0, 0, 200, 200);
        return p;
    }

    /** The handle's place as painted: the top-left pixel of the handle's colour. */
    ::testing::AssertionResult handlePaintedAt (TvoPadXY& p, int x, int y)
    {
        const auto image = paint_probe::paint (p);

        // Two opposite corners of the handle fix its place and its extent; the pixels just left of
        // and above it must still show the pad.
        for (const auto& [px, py, colour] : { std::tuple { x, y, handleColour }, std::tuple { x + 19, y + 19, handleColour },
                                             std::tuple { x - 1, y, padColour }, std::tuple { x, y - 1, padColour } })
        {
            // Probes outside the image are skipped, since the handle may touch or cross the pad's
            // edge. At (0, 190) the far corner (19, 209) and the left neighbour (-1, 190) drop
            // out, leaving the top-left pixel and the one above it.
            if (! juce::isPositiveAndBelow (px, image.getWidth()) || ! juce::isPositiveAndBelow (py, image.getHeight()))
                continue;

            if (auto r = pixelIs (image, px, py, colour, 0); ! r)
                return r;
        }

        return ::testing::AssertionSuccess();
    }

    struct Report
    {
        juce::String kind;
        float x, y;
    };

    class TvoPadXYMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Skipping in SetUp keeps the test body from running, so no test meets the null pad.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            thePad = pad();
            // Both callbacks write to the same list, which makes their relative order testable.
            // The button entry reads the pad's values at the moment of the call, so it also shows
            // that they were updated before the callback ran.
            thePad->changeCallback = [this] (float x, float y) { reports.push_back ({ "change", x, y }); };
            thePad->mouseButtonCallback = [this] (const juce::MouseEvent&) { reports.push_back ({ "button", thePad->values.x, thePad->values.y }); };
        }

        std::unique_ptr<TvoPadXY> thePad;
        std::vector<Report> reports;
    };

    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
}

TEST (TvoPadXY, StartsAtItsMarginsWithTheHandleSize)
{
    const TvoPadXY p (picture ("meters_pad_background_200x200_png"), picture ("meters_pad_handle_20x20_png"), 7, 3);
    EXPECT_EQ (p.handlePosition, juce::Point<int> (7, 3));
    EXPECT_EQ (p.handleSize.getWidth(), 20);
    EXPECT_EQ (p.handleSize.getHeight(), 20);
    EXPECT_EQ (p.values, juce::Point<float>());

    // Without a handle picture there is nothing to take a size from, so it is empty.
    const TvoPadXY withoutHandle ({}, {}, 0, 0);
    EXPECT_TRUE (withoutHandle.handleSize.isEmpty());
}

TEST (TvoPadXY, SetValuePlacesTheHandleAtBothEndsAndInTheMiddle)
{
    auto p = pad();
    bool reported = false;
    // Set only to prove that setValue never calls it, whatever the values.
    p->changeCallback = [&] (float, float) { reported = true; };

    p->setValue (0.5f, 0.5f);
    EXPECT_EQ (p->handlePosition, juce::Point<int> (95, 95));
    EXPECT_TRUE (handlePaintedAt (*p, 95, 95));

    p->setValue (0.0f, 0.0f);
    EXPECT_TRUE (handlePaintedAt (*p, 0, 0));

    // At the far end half of the handle lies outside the pad.
    p->setValue (1.0f, 1.0f);
    EXPECT_EQ (p->handlePosition, juce::Point<int> (190, 190));
    EXPECT_TRUE (handlePaintedAt (*p, 190, 190));

    p->setValue (0.0f, 1.0f);
    EXPECT_TRUE (handlePaintedAt (*p, 0, 190));
    EXPECT_FALSE (reported);
}

TEST (TvoPadXY, SetValueOutsideTheRangeStaysOnThePad)
{
    auto p = pad (10);

    // Not-a-number counts as 0 and 7 is limited to 1. With margin 10 the travel is 190 - 30 = 160,
    // so the ends are 10 and 170.
    p->setValue (notANumber, 7.0f);
    EXPECT_EQ (p->handlePosition, juce::Point<int> (10, 170));
    EXPECT_EQ (p->values, juce::Point<float> (0.0f, 1.0f));

    p->setValue (-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    EXPECT_EQ (p->handlePosition, juce::Point<int> (10, 170));
}

TEST (TvoPadXY, WithoutTravelTheHandleStaysAtItsMarginAndReportsTheMinimum)
{
    // A handle wider than the pad, and margins that leave no room at all.
    for (const auto& [size, handle, margin] : { std::tuple { 20, 40, 0 }, std::tuple { 40, 20, 10 }, std::tuple { 50, 10, 30 } })
    {
        TvoPadXY p ({}, paint_probe::solid (handle, handle, handleColour), margin, margin);
        p.setBounds (0, 0, size, size);
        std::vector<juce::Point<float>> reported;
        p.changeCallback = [&] (float x, float y) { reported.push_back ({ x, y }); };

        p.setValue (0.5f, 1.0f);
        EXPECT_EQ (p.handlePosition, juce::Point<int> (margin, margin)) << size;

        // The event is built by hand and passed straight to the pad. It starts at the far corner
        // and the drag then goes to (-50, -50), so both directions are tried against the missing
        // travel.
        const auto event = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) size, (float) size }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &p, &p, juce::Time(), {}, juce::Time(), 1, false);
        p.mouseDown (event);
        EXPECT_EQ (p.handlePosition, juce::Point<int> (margin, margin)) << size;
        p.mouseDrag (event.withNewPosition (juce::Point<float> (-50.0f, -50.0f)));

        EXPECT_EQ (p.handlePosition, juce::Point<int> (margin, margin)) << size;
        // One report from the press and one from the drag; setValue adds none. Dividing by a
        // travel of zero would show up here as values other than 0.
        ASSERT_EQ (reported.size(), 2u);

        for (const auto& values : reported)
            EXPECT_EQ (values, juce::Point<float>()) << size;
    }
}

TEST (TvoPadXY, HugeMarginsLeaveNoTravelWithoutOverflowing)
{
    // Three times either margin does not fit an int. The largest leaves a negative travel, so the
    // handle stays at the margin. With the smallest, the far end 190 - 2m is about 4.29 billion,
    // so the position stops at the largest int.
    for (const int margin : { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
    {
        TvoPadXY p ({}, paint_probe::solid (20, 20, handleColour), margin, margin);
        p.setBounds (0, 0, 200, 200);
        p.setValue (0.5f, 0.5f);
        p.setValue (1.0f, 1.0f);

        if (margin > 0)
            EXPECT_EQ (p.handlePosition, juce::Point<int> (margin, margin));
        else
            EXPECT_EQ (p.handlePosition, juce::Point<int> (std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    }
}

TEST_F (TvoPadXYMouse, DownDragAndUpEachReportTheHandlesValues)
{
    MouseDriver mouse (*thePad);

    // The handle is centred on the pointer, 10 pixels up and left of it, and then limited to the
    // travel: 100 gives 90, 5 gives 0, and 199, the last pixel inside the pad, gives only 189.
    mouse.down ({ 100.0f, 100.0f });
    EXPECT_EQ (thePad->handlePosition, juce::Point<int> (90, 90));
    mouse.drag ({ 5.0f, 5.0f });
    EXPECT_EQ (thePad->handlePosition, juce::Point<int> (0, 0));
    mouse.drag ({ 199.0f, 199.0f });
    EXPECT_EQ (thePad->handlePosition, juce::Point<int> (189, 189));
    EXPECT_TRUE (handlePaintedAt (*thePad, 189, 189));

    // Only with the pointer beyond the pad does the handle reach its far end.
    mouse.drag ({ 230.0f, 150.0f });
    mouse.up ({ 230.0f, 150.0f });
    EXPECT_EQ (thePad->handlePosition, juce::Point<int> (190, 140));

    // A press reports the change first and the button second, and a drag reports a change alone.
    // The release repeats the change even though the handle has not moved since the last drag,
    // then reports the button.
    const std::vector<Report> expected { { "change", 90.0f / 190.0f, 90.0f / 190.0f },
                                         { "button", 90.0f / 190.0f, 90.0f / 190.0f },
                                         { "change", 0.0f, 0.0f },
                                         { "change", 189.0f / 190.0f, 189.0f / 190.0f },
                                         { "change", 1.0f, 140.0f / 190.0f },
                                         { "change", 1.0f, 140.0f / 190.0f },
                                         { "button", 1.0f, 140.0f / 190.0f } };
    // Has to stop the test on a mismatch, because the loop indexes both lists by the expected
    // size.
    ASSERT_EQ (reports.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (reports[i].kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ (reports[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ (reports[i].y, expected[i].y) << i;
    }
}

TEST_F (TvoPadXYMouse, AClickReportsTwiceWhicheverButton)
{
    MouseDriver mouse (*thePad);

    mouse.click ({ 50.0f, 120.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (thePad->handlePosition, juce::Point<int> (40, 110));
    // Two reports for the press and two for the release; index 2 is the change sent by the
    // release.
    ASSERT_EQ (reports.size(), 4u);
    EXPECT_EQ (reports[0].kind, "change");
    EXPECT_EQ (reports[2].kind, "change");
    EXPECT_FLOAT_EQ (reports[2].x, 40.0f / 190.0f);
    EXPECT_FLOAT_EQ (reports[2].y, 110.0f / 190.0f);
}

TEST_F (TvoPadXYMouse, MarginsShortenTheTravel)
{
    // Uses a pad of its own because the fixture's has no margins; the fixture still supplies the
    // display check.
    auto withMargins = pad (10);
    std::vector<juce::Point<float>> reported;
    withMargins->changeCallback = [&] (float x, float y) { reported.push_back ({ x, y }); };
    MouseDriver mouse (*withMargins);

    // Travel from 10 to 170 on both axes.
    mouse.down ({ 5.0f, 199.0f });
    EXPECT_EQ (withMargins->handlePosition, juce::Point<int> (10, 170));
    // The position is 95 - 10 = 85 and 60 - 10 = 50. The values are measured from the margin over
    // the travel of 160, hence 75 / 160 and 40 / 160 below.
    mouse.drag ({ 95.0f, 60.0f });
    EXPECT_EQ (withMargins->handlePosition, juce::Point<int> (85, 50));
    mouse.up ({ 95.0f, 60.0f });

    ASSERT_EQ (reported.size(), 3u);
    EXPECT_EQ (reported[0], juce::Point<float> (0.0f, 1.0f));
    EXPECT_FLOAT_EQ (reported[1].x, 75.0f / 160.0f);
    EXPECT_FLOAT_EQ (reported[1].y, 40.0f / 160.0f);
}

TEST_F (TvoPadXYMouse, UnsetCallbacksAreSkipped)
{
    // Neither callback is assigned, yet press, drag and release must still move the handle, ending
    // at 70 - 10 and 80 - 10.
    auto quiet = pad();
    MouseDriver mouse (*quiet);
    mouse.down ({ 60.0f, 60.0f });
    mouse.drag ({ 70.0f, 80.0f });
    mouse.up ({ 70.0f, 80.0f });
    EXPECT_EQ (quiet->handlePosition, juce::Point<int> (60, 70));
}
