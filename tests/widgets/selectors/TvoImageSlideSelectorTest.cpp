/*
 * Tests a picture strip seen one slide at a time, first on bare selectors that are inspected or
 * painted to an image, then with mouse actions on a selector in a desktop window. In the windowed
 * tests, place() puts the selector into the host and records its callbacks, settleOnSlide() brings
 * it to rest on a starting slide, a mouse action follows, and settlesAt() pumps messages until the
 * animation is over. The strip's x is the negative of the view position, so slide 2 at width 60
 * rests at -120.
 */
#include "PaintProbe.h"
#include "PeerMouse.h"
#include "ResourceTable.h"
#include "TestSupport.h"
#include "selectors/TvoImageSlideSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using paint_probe::pixelIs;

namespace
{
    // Five slides of 60 x 40; slide i is filled with red 20 + 50i.
    juce::Image slidePicture()
    {
        return testing_support::embeddedPicture ("selectors_slides5_60x40_png");
    }

    constexpr int slideWidth = 60;

    /** The slide shown at a point of the selector, read from the picture's red. */
    int slideShownAt (TvoImageSlideSelector& selector, int x = 30)
    {
        const auto image = paint_probe::paint (selector);
        // Integer division undoes the 20 + 50i colouring: red 120 gives 100 / 50 = 2. The default
        // x of 30 and the row 20 are the middle of a 60 x 40 slide.
        return (image.getPixelAt (x, 20).getRed() - 20) / 50;
    }

    // GoogleTest calls TearDown() even when SetUp() has skipped the test, so the clean-up must
    // work with mouse and selector still null and the host not on the desktop.
    class SlideSelectorInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            ASSERT_TRUE (slidePicture().isValid());
            host.setBounds (10, 10, 300, 120);
            host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            host.setVisible (true);
            mouse = std::make_unique<PeerMouse> (host);
        }

        void TearDown() override
        {
            // The selector must go while changes and clicks still exist, because its callbacks
            // write into them. Left to the destructor, the two vectors, declared last, would be
            // destroyed before it.
            mouse.reset();
            selector.reset();
            host.removeFromDesktop();
        }

        // Replaces any earlier selector, so a reference from a previous call is dead afterwards.
        // The callbacks are attached after sizing and adding, which keeps anything reported during
        // layout out of the vectors.
        TvoImageSlideSelector& place (int width = slideWidth, int slides = 5)
        {
            selector = std::make_unique<TvoImageSlideSelector> (slidePicture(), slides);
            selector->setBounds (40, 30, width, 40);
            host.addAndMakeVisible (*selector);
            selector->slideChangedCallback = [this] (int s) { changes.push_back (s); };
            selector->slideClickedCallback = [this] (int s) { clicks.push_back (s); };
            return *selector;
        }

        juce::Point<float> at (float x, float y = 20.0f) { return mouse->at (*selector, {}) + juce::Point<float> (x, y); }

        /** The strip has come to rest: no animation, no pending snap that would move it. */
        bool settlesAt (int stripX)
        {
            // Both conditions are needed: a moving strip can pass over stripX, and a strip at rest
            // can lie elsewhere.
            return testing_support::pumpUntil ([&] { return ! selector->isSnapping() && selector->getStrip().getX() == stripX; });
        }

        void settleOnSlide (int slide)
        {
            // Rest positions are multiples of the selector's own width: slide 4 lies at -240 for
            // width 60, but at -120 for width 30. A failing ASSERT leaves this helper alone, so
            // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
            selector->moveToSlide (slide);
            ASSERT_TRUE (settlesAt (-slide * selector->getWidth()));
        }

        /** Drags from a point by dx in steps of 12 pixels, holds still, and releases. */
        void dragBy (juce::Point<float> from, float dx)
        {
            mouse->move (from);
            mouse->down (from);
            // Rounding up keeps each step at 12 pixels or less: -100 gives ceil (8.33) = 9 steps
            // of about 11.1. The minimum of 1 avoids a division by zero when dx is 0.
            const auto steps = juce::jmax (1, (int) std::ceil (std::abs (dx) / 12.0f));

            for (int i = 1; i <= steps; ++i)
                mouse->drag (from + juce::Point<float> (dx * (float) i / (float) steps, 0.0f));

            // A last move too small to change the whole-pixel offset, after a pause, leaves
            // the view no speed to carry it on.
            juce::Thread::sleep (50);
            const auto end = from + juce::Point<float> (dx + 0.25f, 0.0f);
            mouse->drag (end);
            mouse->up (end);
            mouse->wait (1000);
        }

        juce::Component host;
        std::unique_ptr<TvoImageSlideSelector> selector;
        std::unique_ptr<PeerMouse> mouse;
        std::vector<int> changes, clicks;
    };
}

//==============================================================================
TEST (TvoImageSlideSelector, TakesTheSizeOfOneSlideAndShowsThePictureAtItsNaturalSize)
{
    TvoImageSlideSelector selector (slidePicture(), 5);

    EXPECT_EQ (selector.getNumSlides(), 5);
    EXPECT_EQ (selector.getSlideWidth(), 60);
    EXPECT_EQ (selector.getSlideHeight(), 40);
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    EXPECT_EQ (selector.getStrip().getBounds(), juce::Rectangle<int> (0, 0, 300, 40));
    EXPECT_EQ (selector.getViewedComponent(), &selector.getStrip());
    EXPECT_FALSE (selector.isHorizontalScrollBarShown());
    EXPECT_EQ (selector.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_TRUE (selector.userScrolled);
    EXPECT_EQ (slideShownAt (selector), 0);

    selector.setComponentID ("sel");
    selector.setSize (80, 40);
    EXPECT_EQ (selector.getStrip().getComponentID(), "sel");
}

// A count below 1 is treated as 1, so the whole 300-pixel picture becomes the single slide, and
// slide 0 has the value at the bottom of the range.
TEST (TvoImageSlideSelector, FramesAbsentZeroOrNegativeGiveOneSlide)
{
    for (const auto frames : { 0, -3, 1 })
    {
        TvoImageSlideSelector selector (slidePicture(), frames);
        EXPECT_EQ (selector.getNumSlides(), 1) << frames;
        EXPECT_EQ (selector.getSlideWidth(), 300) << frames;
        EXPECT_EQ (selector.getValueForSlide (0), 0.0) << frames;
    }
}

TEST (TvoImageSlideSelector, InvalidPictureGivesAnEmptySelector)
{
    TvoImageSlideSelector selector (juce::Image(), 4);
    EXPECT_EQ (selector.getNumSlides(), 4);
    EXPECT_EQ (selector.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (selector.getViewedComponent(), nullptr);
}

TEST (TvoImageSlideSelector, SlidesMapToTheOwnersRangeAndBack)
{
    // Both tables share this type but check different fields: toValue feeds slide and expects
    // value, toSlide feeds value and expects slide.
    struct Case
    {
        int slides;
        double minValue, maxValue;
        int slide;
        double value;
    };

    const Case toValue[] = {
        { 5, 0.0, 1.0, 2, 0.5 },
        { 5, 10.0, 20.0, 4, 20.0 },
        { 3, -1.0, 1.0, 1, 0.0 },
        { 1, 2.0, 8.0, 0, 2.0 },      // one slide: no division by zero
        { 5, 0.0, 1.0, 9, 1.0 },      // a slide past the last counts as the last
    };

    for (const auto& c : toValue)
    {
        TvoImageSlideSelector selector (slidePicture(), c.slides);
        selector.minValue = c.minValue;
        selector.maxValue = c.maxValue;
        EXPECT_DOUBLE_EQ (selector.getValueForSlide (c.slide), c.value) << c.slides << " slides, slide " << c.slide;
    }

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // With five slides the range has four steps, and a value between two slides is cut, not
    // rounded: 0.74 x 4 = 2.96 gives slide 2. Infinity ends on the last slide, NaN on the first.
    const Case toSlide[] = {
        { 5, 0.0, 1.0, 2, 0.5 },
        { 5, 0.0, 1.0, 2, 0.74 },     // toward zero
        { 5, 0.0, 1.0, 4, 1.0 },
        { 5, 0.0, 1.0, 4, 7.0 },      // above the range: the last slide
        { 5, 0.0, 1.0, 0, -3.0 },     // below: the first
        { 5, 0.0, 1.0, 0, nan },
        { 5, 0.0, 1.0, 4, inf },
        { 5, 3.0, 3.0, 0, 3.0 },      // an empty range
        { 1, 0.0, 1.0, 0, 1.0 },
    };

    for (const auto& c : toSlide)
    {
        TvoImageSlideSelector selector (slidePicture(), c.slides);
        selector.minValue = c.minValue;
        selector.maxValue = c.maxValue;
        EXPECT_EQ (selector.getSlideForValue (c.value), c.slide) << c.value;
    }
}

TEST (TvoImageSlideSelector, BeingDestroyedAfterTheUserScrolledReportsNothing)
{
    int reports = 0;
    auto selector = std::make_unique<TvoImageSlideSelector> (slidePicture(), 5);
    selector->slideChangedCallback = [&reports] (int) { ++reports; };

    // userScrolled is true from the start, so this move is reported like the user's although code
    // makes it. View position 120 is slide 2 at width 60.
    selector->setViewPosition (2 * slideWidth, 0);
    ASSERT_EQ (reports, 1);
    ASSERT_EQ (selector->currentSlide, 2);

    // As after a drag let go: the next change seen would be the user's.
    selector->userScrolled = true;
    selector.reset();
    EXPECT_EQ (reports, 1);
}

TEST (TvoImageSlideSelector, ArrowsShowAtTheEdgesThatLeadSomewhere)
{
    struct Case
    {
        int slides, slide;
        bool left, right;
    };

    const Case cases[] = {
        { 5, 0, false, true },
        { 5, 2, true, true },
        { 5, 4, true, false },
        { 1, 0, false, false },
    };

    const juce::Colour green { 0xFF00FF00 };

    for (const auto& c : cases)
    {
        TvoImageSlideSelector selector (slidePicture(), c.slides);
        selector.setSize (60, 40);
        selector.showArrows = true;
        selector.arrowColour = green;
        // Assigning currentSlide does not scroll the strip, so the arrows are checked against the
        // slide number and not the view position. The explicit size above matters for the
        // one-slide case, whose natural width is 300.
        selector.currentSlide = c.slide;

        const auto image = paint_probe::paint (selector);

        // Head width 10 and length 20: the tips touch the edges at mid-height, and the
        // heads end 20 pixels in.
        EXPECT_EQ (pixelIs (image, 12, 20, green, 40), c.left) << c.slides << "/" << c.slide;
        EXPECT_EQ (pixelIs (image, 48, 20, green, 40), c.right) << c.slides << "/" << c.slide;
        EXPECT_FALSE (pixelIs (image, 12, 14, green, 40)) << "the head narrows toward its tip";
        EXPECT_FALSE (pixelIs (image, 30, 20, green, 40));
        EXPECT_FALSE (pixelIs (image, 2, 2, green, 40));
    }

    TvoImageSlideSelector hidden (slidePicture(), 5);
    hidden.arrowColour = green;
    EXPECT_EQ (paint_probe::countPixels (paint_probe::paint (hidden), [&] (juce::Colour p) { return p == green; }), 0);
}

//==============================================================================
TEST_F (SlideSelectorInWindow, EdgeClickStepsOneSlideReportsAtOnceAndSlidesThere)
{
    auto& s = place();
    ASSERT_NO_FATAL_FAILURE (settleOnSlide (2));
    EXPECT_TRUE (changes.empty()) << "the owner's move reports nothing";

    mouse->click (at (10.0f));

    EXPECT_EQ (s.currentSlide, 1);
    EXPECT_EQ (changes, std::vector<int> { 1 });
    // targetX is a view position, hence 60 where the strip goes to -60. Slide, report and target
    // are checked before any settling because they must not wait for the animation.
    EXPECT_EQ (s.targetX, 60);
    ASSERT_TRUE (settlesAt (-60));
    EXPECT_EQ (slideShownAt (s), 1);

    mouse->click (at (50.0f));
    EXPECT_EQ (s.currentSlide, 2);
    ASSERT_TRUE (settlesAt (-120));
    EXPECT_EQ (changes, (std::vector<int> { 1, 2 }));
    EXPECT_TRUE (clicks.empty());
}

TEST_F (SlideSelectorInWindow, TheZonesAreTwentyPixelsWideAndOnlyWhereASlideLiesBeyond)
{
    struct Case
    {
        int from;
        float x;
        int to;      // -1: a click, no step
    };

    // At width 60 the left zone is x < 20 and the right one x > 40, so 20.0 and 40.0 themselves
    // are plain clicks. On slides 0 and 4 the outer zone leads nowhere, and a press there reports
    // a click on the slide shown.
    const Case cases[] = {
        { 2, 19.5f, 1 },
        { 2, 20.0f, -1 },
        { 2, 40.0f, -1 },
        { 2, 40.5f, 3 },
        { 0, 10.0f, -1 },
        { 4, 50.0f, -1 },
    };

    auto& s = place();

    // A press held still before its release is a click as much as a quick one.
    for (const int hold : { 0, 400 })
    {
        for (const auto& c : cases)
        {
            ASSERT_NO_FATAL_FAILURE (settleOnSlide (c.from));
            changes.clear();
            clicks.clear();

            mouse->slowClick (at (c.x), hold);

            if (c.to < 0)
            {
                EXPECT_EQ (clicks, std::vector<int> { c.from }) << c.x << ", held " << hold << " ms";
                EXPECT_TRUE (changes.empty()) << c.x << ", held " << hold << " ms";
                EXPECT_EQ (s.currentSlide, c.from) << c.x << ", held " << hold << " ms";
            }
            else
            {
                EXPECT_TRUE (clicks.empty()) << c.x << ", held " << hold << " ms";
                EXPECT_EQ (changes, std::vector<int> { c.to }) << c.x << ", held " << hold << " ms";
                EXPECT_EQ (s.currentSlide, c.to) << c.x << ", held " << hold << " ms";
            }
        }
    }
}

TEST_F (SlideSelectorInWindow, DoubleClickInAZoneJumpsToTheFirstOrLastSlideWithoutReportingTheJump)
{
    auto& s = place();

    // From slide 1 the first click steps to 2 and the second jumps to 4; from slide 3 the stops
    // are 2 and 0. Step and jump thus end on different slides and can be told apart.
    for (const auto& [from, x, to] : { std::tuple { 1, 50.0f, 4 }, std::tuple { 3, 10.0f, 0 } })
    {
        ASSERT_NO_FATAL_FAILURE (settleOnSlide (from));
        changes.clear();

        // Two clicks in quick succession: the first steps and reports, the second jumps.
        mouse->move (at (x));
        mouse->down (at (x));
        mouse->up (at (x));
        mouse->down (at (x));
        mouse->up (at (x));
        mouse->wait (1000);

        EXPECT_EQ (s.currentSlide, to);
        ASSERT_TRUE (settlesAt (-to * slideWidth));
        EXPECT_EQ (changes.size(), 1u) << "only the first click's step is reported";
    }
}

TEST_F (SlideSelectorInWindow, ClicksAreIgnoredWhenTheSelectorTakesNoMouse)
{
    auto& s = place();
    ASSERT_NO_FATAL_FAILURE (settleOnSlide (2));
    // The second false keeps clicks from the children too, and the strip is one of them. Slide 2
    // has neighbours on both sides, so the three positions would otherwise give a step back, a
    // step forward and a plain click.
    s.setInterceptsMouseClicks (false, false);

    mouse->click (at (10.0f));
    mouse->click (at (50.0f));
    mouse->click (at (30.0f));

    EXPECT_EQ (s.currentSlide, 2);
    EXPECT_TRUE (changes.empty());
    EXPECT_TRUE (clicks.empty());
}

TEST_F (SlideSelectorInWindow, DraggingReportsEachNewSlideOnceAndSnapsToTheNearest)
{
    struct Case
    {
        float dx;
        std::vector<int> reported;
        int restsOn;
    };

    // Each round starts at view position 60, and the border between slides 1 and 2 is at 90.
    // Dragging by -100 ends at 160, nearest to 180, so slide 2 is reported on the way and then 3.
    // Dragging by 40 ends at 20, nearest to slide 0.
    const Case cases[] = {
        { -24.0f, {}, 1 },         // view at 84: nearer slide 1
        { -36.0f, { 2 }, 2 },      // view at 96: nearer slide 2
        { -100.0f, { 2, 3 }, 3 },
        { 40.0f, { 0 }, 0 },
    };

    auto& s = place();

    for (const auto& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE (settleOnSlide (1));
        changes.clear();

        dragBy (at (30.0f), c.dx);

        EXPECT_TRUE (settlesAt (-c.restsOn * slideWidth)) << c.dx << ": strip at " << s.getStrip().getX();
        EXPECT_EQ (changes, c.reported) << c.dx;
        EXPECT_EQ (s.currentSlide, c.restsOn) << c.dx;
        EXPECT_EQ (slideShownAt (s), c.restsOn) << c.dx;
        EXPECT_TRUE (clicks.empty()) << "a drag is no click";
    }
}

TEST_F (SlideSelectorInWindow, PressingWhileTheStripSlidesStopsItWhereItIs)
{
    auto& s = place();
    s.moveToSlide (4);
    // The press has to fall while the strip is under way. Here it has moved more than 20 pixels,
    // and the later comparison with -240, the position of slide 4, shows that it had not yet
    // arrived.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return s.getStrip().getX() < -20; }));

    mouse->move (at (30.0f));
    mouse->down (at (30.0f));
    const auto stoppedAt = s.getStrip().getX();
    EXPECT_FALSE (s.isSnapping());
    EXPECT_GT (stoppedAt, -240);

    testing_support::pump (100);
    EXPECT_EQ (s.getStrip().getX(), stoppedAt);
    mouse->up (at (30.0f));
}

TEST_F (SlideSelectorInWindow, ASelectorNarrowerThanItsSlidesNeverGoesPastTheLastSlide)
{
    // Steps and snapping use the selector's width (30), while the strip is 300 wide: ten
    // of its widths, but only five slides.
    auto& s = place (30);
    ASSERT_NO_FATAL_FAILURE (settleOnSlide (4));
    changes.clear();

    // The strip alone would let the view go to 300 - 30 = 270, nine widths in. Held to the last
    // slide, it returns to 4 x 30 = 120, and since the slide stays 4 nothing is reported.
    dragBy (at (15.0f), -200.0f);

    EXPECT_TRUE (settlesAt (-120));
    EXPECT_EQ (s.currentSlide, 4);
    EXPECT_TRUE (changes.empty()) << changes.size() << " changes, the first to " << (changes.empty() ? 0 : changes.front());
}

TEST_F (SlideSelectorInWindow, ASelectorWiderThanItsSlidesKeepsItsTargetInsideTheStrip)
{
    auto& s = place (120);

    for (int i = 0; i < 4; ++i)
        mouse->click (at (110.0f));

    EXPECT_EQ (s.currentSlide, 4);
    // Slide 4 would lie at 4 x 120 = 480, but the strip ends at 300 - 120 = 180. The slide number
    // still counts up to 4, although the view has no room left from slide 2 on.
    EXPECT_EQ (s.targetX, 180);
    EXPECT_TRUE (settlesAt (-180));
}
