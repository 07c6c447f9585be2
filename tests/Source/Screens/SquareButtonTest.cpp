/*
 * Checks when a button reports a mouse-up and how its face is painted. The reports go through
 * onMouseUp, and the tests also set onClick to show that JUCE's own click path stays unused.
 * Synthetic events cover dragging and disabled states, a snapshot covers the face, and a real
 * window covers held and moved presses where a display is available.
 */
#include "Screens/SquareButton.h"
#include "HeldClick.h"
#include "SyntheticMouseEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct MouseUpCase
    {
        const char* name;
        bool dragged;
        bool buttonEnabled;
        bool parentEnabled;
        // Whether onMouseUp should run: only the row without a drag and with both button and
        // parent enabled expects it.
        bool acts;
    };

    class SquareButtonMouseUp : public ::testing::TestWithParam<MouseUpCase> {};
}

TEST_P (SquareButtonMouseUp, ActsOnlyOnAnUndraggedPressOfAnEnabledButton)
{
    const auto& c = GetParam();

    juce::Component parent;
    parent.setSize (200, 100);
    SquareButton button ("OK", 0);
    button.setBounds (10, 10, 120, 30);
    parent.addAndMakeVisible (button);
    button.setEnabled (c.buttonEnabled);
    // A component counts as enabled only if its parents are too, so this disables the button while
    // its own flag stays set.
    parent.setEnabled (c.parentEnabled);

    int mouseUps = 0, clicks = 0;
    button.onMouseUp = [&] (const juce::MouseEvent&) { ++mouseUps; };
    button.onClick = [&] { ++clicks; };

    // juce::Button declares mouseDown protected; through the base class it is public, and the
    // virtual call still reaches the button's own version.
    static_cast<juce::Component&> (button).mouseDown (testing_support::makeMouseEvent (button));
    button.mouseUp (testing_support::makeMouseEvent (button, c.dragged));
    // Messages posted by the two events get their turn here, so a click delivered late would be in
    // the count checked below.
    testing_support::pump (20);

    EXPECT_EQ (mouseUps, c.acts ? 1 : 0);
    // The mouse-up never reaches juce::Button, so its own click handling stays silent.
    EXPECT_EQ (clicks, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, SquareButtonMouseUp,
    ::testing::Values (MouseUpCase { "press", false, true, true, true },
                       MouseUpCase { "dragged", true, true, true, false },
                       MouseUpCase { "buttonDisabled", false, false, true, false },
                       MouseUpCase { "parentDisabled", false, true, false, false }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST (SquareButton, WithoutAHandlerAMouseUpDoesNothing)
{
    SquareButton button ("OK", 0);
    button.setSize (120, 30);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // With no onMouseUp set, the call must return quietly; invoking an empty std::function would
    // throw.
    EXPECT_NO_THROW (button.mouseUp (testing_support::makeMouseEvent (button)));
    EXPECT_EQ (clicks, 0);

    // A handler set afterwards takes effect at the next mouse-up.
    int mouseUps = 0;
    button.onMouseUp = [&] (const juce::MouseEvent&) { ++mouseUps; };
    button.mouseUp (testing_support::makeMouseEvent (button));
    EXPECT_EQ (mouseUps, 1);
}

TEST (SquareButton, ShowsItsNameOnAFlatDarkFaceWithAPointingHand)
{
    SquareButton button ("Cancel", 7);
    button.setSize (120, 30);

    EXPECT_EQ (button.getName(), "Cancel");
    EXPECT_EQ (button.getButtonText(), "Cancel");
    EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    const auto image = button.createComponentSnapshot (button.getLocalBounds());
    // The four probes below lie 3 pixels in from the edges of the 120 x 30 button (116 = 120 - 4
    // and 26 = 30 - 4), clear of the rounded corners and of the text.
    const juce::Colour face (0xFF404244);

    // Away from the centred text; the same face whatever the state.
    for (auto [x, y] : { std::pair { 3, 3 }, { 116, 26 }, { 3, 26 }, { 116, 3 } })
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), face.getARGB()) << x << "," << y;

    // Rounded corners leave the extreme corner pixel partly uncovered.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);
}

TEST (SquareButton, APressHeldStillIsAClickAndAPressThatMovedIsNot)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    SquareButton button ("OK", 0);
    button.setBounds (0, 0, 120, 30);
    int mouseUps = 0;
    button.onMouseUp = [&] (const juce::MouseEvent&) { ++mouseUps; };

    screens_testing::clickThroughTheWindow (button, 0);
    screens_testing::clickThroughTheWindow (button, 500);
    EXPECT_EQ (mouseUps, 2);

    // Moving 40 pixels aside and back is a drag, so the count stays at the 2 from the still
    // presses.
    screens_testing::clickThroughTheWindow (button, 0, { 40.0f, 0.0f });
    EXPECT_EQ (mouseUps, 2);
}
