// The long press, the popup click and the drag-direction lock that every slider and knob
// of the library shares, driven through real mouse events in a window.

#include "sliders/ImgVerticalSlider.h"
#include "sliders/TvoCustomKnob.h"
#include "sliders/TvoCustomSlider.h"
#include "MouseDriver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
    /** Every way a slider reports, in order. */
    class Journal final : public juce::Slider::Listener
    {
    public:
        // Declare a journal after its slider, so that it goes first: its destructor still calls
        // the slider to take itself off. With withCallbacks false both callbacks stay unset and
        // only the drag reports are written down.
        explicit Journal (TvoLongPressSlider& s, bool withCallbacks = true)
            : slider (s)
        {
            slider.addListener (this);

            if (withCallbacks)
            {
                slider.longPressCallback = [this] { events.push_back ("long press"); };
                slider.popupClickCallback = [this] { events.push_back ("popup"); };
            }
        }

        ~Journal() override { slider.removeListener (this); }

        // Has to be overridden, but value changes stay out of the list, so that tests can compare
        // it whole.
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override { events.push_back ("drag started"); }
        void sliderDragEnded (juce::Slider*) override { events.push_back ("drag ended"); }

        int count (const std::string& event) const { return (int) std::count (events.begin(), events.end(), event); }

        std::vector<std::string> events;

    private:
        TvoLongPressSlider& slider;
    };

    class SliderMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A skip in SetUp keeps the test body from running, so no window is asked for without
            // a display.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };

    std::unique_ptr<TvoCustomSlider> makeHorizontal (bool directionLock)
    {
        auto slider = std::make_unique<TvoCustomSlider> (200, 20, directionLock);
        slider->setRange (0.0, 1.0);
        // Half-way leaves room to move both ways before the range stops it.
        slider->setValue (0.5, juce::dontSendNotification);
        slider->setMouseDragSensitivity (100);
        return slider;
    }

    std::unique_ptr<ImgVerticalSlider> makeVertical (bool directionLock)
    {
        auto slider = std::make_unique<ImgVerticalSlider> (directionLock);
        slider->setBounds (40, 100, 20, 200);
        slider->setRange (0.0, 1.0);
        slider->setValue (0.5, juce::dontSendNotification);
        slider->setMouseDragSensitivity (100);
        return slider;
    }

    std::unique_ptr<TvoCustomKnob> makeKnob (bool directionLock)
    {
        auto knob = std::make_unique<TvoCustomKnob> (4.0f, directionLock);
        knob->setBounds (40, 100, 60, 60);
        knob->setRange (0.0, 1.0);
        knob->setValue (0.5, juce::dontSendNotification);
        knob->setMouseDragSensitivity (100);
        return knob;
    }
}

TEST_F (SliderMouse, LongPressFiresOnceAfterASecondOfHolding)
{
    auto slider = makeHorizontal (false);
    Journal journal (*slider);
    MouseDriver mouse (*slider);

    mouse.down ({ 100, 10 });
    testing_support::pump (600);
    EXPECT_EQ (journal.count ("long press"), 0);

    EXPECT_TRUE (testing_support::pumpUntil ([&] { return journal.count ("long press") > 0; }, 3000));
    // Longer than the second a press takes, so a timer left running would add another entry.
    testing_support::pump (1200);
    mouse.up ({ 100, 10 });

    EXPECT_EQ (journal.count ("long press"), 1);
    EXPECT_EQ (journal.count ("popup"), 0);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.5);
}

TEST_F (SliderMouse, AnyDragOrTheReleaseCancelsTheLongPress)
{
    for (const auto byDrag : { true, false })
    {
        auto slider = makeHorizontal (false);
        Journal journal (*slider);
        MouseDriver mouse (*slider);

        mouse.down ({ 100, 10 });

        if (byDrag)
            mouse.drag ({ 101, 10 });   // one pixel, still a drag event
        else
            mouse.up ({ 100, 10 });

        // In the drag case the button is still down all this while, so nothing but the drag can
        // have stopped the press.
        testing_support::pump (1500);

        if (byDrag)
            mouse.up ({ 101, 10 });

        EXPECT_EQ (journal.count ("long press"), 0) << byDrag;
    }
}

TEST_F (SliderMouse, WithoutALongPressCallbackHoldingDoesNothingElse)
{
    auto knob = makeKnob (false);
    Journal journal (*knob, false);
    MouseDriver mouse (*knob);

    mouse.down ({ 30, 30 });
    // Holds past the second with the callback unset; calling an empty std::function would throw.
    testing_support::pump (1300);
    mouse.up ({ 30, 30 });

    EXPECT_EQ (journal.events, (std::vector<std::string> { "drag started", "drag ended" }));
}

TEST_F (SliderMouse, PopupClickRunsAfterTheSliderHandledThePress)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys::Flags button;
        juce::ModifierKeys::Flags keys;
        bool popup;
    };

    // Ctrl counts on every platform (JUCE's own test leaves it out on Linux).
    const Case cases[] = {
        { "right button", juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::noModifiers, true },
        { "ctrl and left button", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, true },
        { "left button", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::noModifiers, false },
        { "shift and left button", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto slider = makeHorizontal (true);
        Journal journal (*slider);
        MouseDriver mouse (*slider);

        mouse.down ({ 100, 10 }, c.button, c.keys);
        mouse.up ({ 100, 10 });

        // The whole list is compared, so the popup must come last, once, after the drag has both
        // started and ended.
        if (c.popup)
            EXPECT_EQ (journal.events, (std::vector<std::string> { "drag started", "drag ended", "popup" }));
        else
            EXPECT_EQ (journal.events, (std::vector<std::string> { "drag started", "drag ended" }));
    }
}

TEST_F (SliderMouse, WithoutTheLockEveryDragMovesTheSlider)
{
    auto slider = makeVertical (false);
    MouseDriver mouse (*slider);

    mouse.down ({ 10, 100 });
    // Straight sideways by 20 pixels, which a locked vertical slider would give away for the rest
    // of the gesture. Here the 10 pixels upward that follow still count: 0.5 + 10 x 0.01 = 0.6.
    mouse.drag ({ 30, 100 });
    mouse.drag ({ 30, 90 });
    mouse.up ({ 30, 90 });

    EXPECT_NEAR (slider->getValue(), 0.6, 1.0e-9);
    EXPECT_FALSE (slider->getViewportIgnoreDragFlag());
}

TEST_F (SliderMouse, LockDecidesOnlyBeyondTwoPixels)
{
    // dx and dy are measured from the press, not from the step before, and up is negative. For the
    // sliders, state 0 is undecided, 1 a vertical gesture and 2 a horizontal one.
    struct Step
    {
        float dx, dy;
        double value;
        int state;
    };

    // The sliders hold still while undecided, then count from the press: at (0, -3) the vertical
    // one goes to 0.53, the waiting pixels included. (2, -2) leaves it undecided, as neither axis
    // is beyond two, and the tie (-3, -3) counts as sideways. The knob moves from the first pixel;
    // it is still undecided at (2, -1), about 2.2 pixels away, and has taken the gesture at (2,
    // -2), about 2.8.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<TvoLongPressSlider>()> make;
        int ownState;   // the state in which the control has taken the gesture
        juce::Point<float> start;
        std::vector<Step> steps;
    };

    // Factories, so that a case gets a fresh control, with its lock undecided, when its turn
    // comes.
    const auto vertical = [] { return std::unique_ptr<TvoLongPressSlider> (makeVertical (true)); };
    const auto horizontal = [] { return std::unique_ptr<TvoLongPressSlider> (makeHorizontal (true)); };
    const auto knob = [] { return std::unique_ptr<TvoLongPressSlider> (makeKnob (true)); };

    // Sensitivity 100 pixels for the range 0 to 1: each pixel taken moves 0.01. A knob
    // adds right and up.
    const Case cases[] = {
        { "vertical, along", vertical, 1, { 10, 100 },
          { { 0, -2, 0.5, 0 }, { 2, -2, 0.5, 0 }, { 0, -3, 0.53, 1 }, { 30, -10, 0.6, 1 } } },
        { "vertical, sideways first", vertical, 1, { 10, 100 },
          { { 3, 0, 0.5, 2 }, { 3, -40, 0.5, 2 }, { 0, -60, 0.5, 2 } } },
        { "vertical, diagonal", vertical, 1, { 10, 100 },
          { { -3, -3, 0.5, 2 }, { 0, -30, 0.5, 2 } } },
        { "horizontal, along", horizontal, 2, { 100, 10 },
          { { -2, 0, 0.5, 0 }, { -3, 2, 0.47, 2 }, { 20, 30, 0.7, 2 } } },
        { "horizontal, across first", horizontal, 2, { 100, 10 },
          { { 0, 3, 0.5, 1 }, { 50, 3, 0.5, 1 } } },
        { "knob", knob, 1, { 30, 30 },
          { { 2, 0, 0.52, 0 }, { 2, -1, 0.53, 0 }, { 2, -2, 0.54, 1 }, { -10, 5, 0.35, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto slider = c.make();
        MouseDriver mouse (*slider);

        mouse.down (c.start);

        for (const auto& step : c.steps)
        {
            mouse.drag (c.start + juce::Point<float> (step.dx, step.dy));
            EXPECT_NEAR (slider->getValue(), step.value, 1.0e-9) << step.dx << ", " << step.dy;
            EXPECT_EQ (slider->dragLockState, step.state) << step.dx << ", " << step.dy;
            // The flag tells a viewport to leave the drag alone. It may rise only in the control's
            // own state, or a drag the control gave away would scroll nothing either.
            EXPECT_EQ (slider->getViewportIgnoreDragFlag(), step.state == c.ownState) << step.dx << ", " << step.dy;
        }

        mouse.up (c.start);
        // The release has to clear the lock, so that the next gesture starts undecided.
        EXPECT_EQ (slider->dragLockState, 0);
        EXPECT_FALSE (slider->getViewportIgnoreDragFlag());
    }
}

namespace
{
    /** A drag-scrolling view over a tall content holding one control. */
    struct ScrollingView
    {
        explicit ScrollingView (juce::Component& control)
        {
            // 600 pixels taller than the view and just as wide, so it scrolls up and down but not
            // sideways.
            content.setSize (300, 1000);
            content.addAndMakeVisible (control);
            // false leaves the content with this struct; the viewport must not delete a member.
            viewport.setViewedComponent (&content, false);
            // This mode lets mouse drags scroll too, where JUCE's default keeps to sources that
            // cannot hover, such as touch.
            viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
            viewport.setScrollBarsShown (false, false);
            viewport.setSize (300, 400);
            viewport.setViewPosition (0, 0);
        }

        // Detaches the content while it and the viewport both still exist.
        ~ScrollingView() { viewport.setViewedComponent (nullptr, false); }

        juce::Component content;
        juce::Viewport viewport;
    };
}

TEST_F (SliderMouse, InAScrollingViewTheLockSharesGesturesBetweenViewAndControl)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<TvoLongPressSlider>()> make;
        juce::Point<float> start, firstMove, end;
        bool controlMoves, viewScrolls;
    };

    const auto vertical = [] { return std::unique_ptr<TvoLongPressSlider> (makeVertical (true)); };
    const auto knob = [] { return std::unique_ptr<TvoLongPressSlider> (makeKnob (true)); };

    // Points in the viewport's coordinates; the controls sit at (40, 100).
    const Case cases[] = {
        { "vertical slider, sideways first", vertical, { 50, 200 }, { 54, 200 }, { 54, 100 }, false, true },
        { "vertical slider, along its axis", vertical, { 50, 200 }, { 50, 196 }, { 50, 130 }, true, false },
        { "knob, any direction", knob, { 70, 130 }, { 74, 130 }, { 74, 60 }, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto control = c.make();
        ScrollingView view (*control);
        // Bound to the viewport, since the control moves with the content as it scrolls and its
        // own coordinates would shift under the pointer.
        MouseDriver mouse (view.viewport);

        const auto before = control->getValue();
        mouse.down (c.start);
        // Four pixels, beyond the two the lock waits for, settle who gets the rest. The upward
        // drag that follows then either moves the control or scrolls the view; in the first case
        // its 100 pixels come in steps of 10.
        mouse.drag (c.firstMove);

        for (int i = 1; i <= 10; ++i)
            mouse.drag (c.firstMove + (c.end - c.firstMove) * ((float) i / 10.0f));

        EXPECT_EQ (control->getValue() != before, c.controlMoves) << control->getValue();
        // Dragging upward pulls the content up, so the view position grows from 0. It is read
        // before the release, so no motion after that counts.
        EXPECT_EQ (view.viewport.getViewPositionY() > 0, c.viewScrolls) << view.viewport.getViewPositionY();
        mouse.up (c.end);
        EXPECT_FALSE (control->getViewportIgnoreDragFlag());
    }
}
