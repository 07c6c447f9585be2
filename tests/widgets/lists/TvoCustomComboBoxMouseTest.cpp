// The combo driven by mouse events in a real window: opening, choosing, closing,
// drag tolerance, focus and the lifetime of its delayed steps.

#include "lists/TvoCustomComboBox.h"
#include "PeerMouse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
    // The desktop's animator is shared by all components in the process, so an animation of one
    // can be seen by another; FocusLossWaitsWhileAnythingAnimates relies on this.
    juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }

    constexpr int animationTime = 40;

    // Holds a parent window with one other control and at most one combo at a time. The list opens
    // as a child of the parent, not of the combo, so the parent has to outlive the combo.
    class ComboInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            // An unmanaged window in the screen's top left corner, clear of the real pointer
            // in the middle of the screen.
            parent.setBounds (10, 10, 400, 300);
            parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            parent.setVisible (true);
            keepFocusOut (parent);

            other.setBounds (300, 200, 50, 30);
            parent.addAndMakeVisible (other);
            keepFocusOut (other);

            // The parent gets its peer only from addToDesktop, so the mouse is made after it.
            mouse = std::make_unique<PeerMouse> (parent);
        }

        // Takes the combo down while the parent still has its window, so the list leaves a live
        // parent. After a skipped SetUp both pointers are null and the resets do nothing.
        void TearDown() override
        {
            mouse.reset();
            combo.reset();
            parent.removeFromDesktop();
        }

        // Test processes run side by side on one display, and the others' windows take the
        // X focus whenever they appear: a focused component here would then lose focus and
        // close the list in mid-test. Clicks therefore move no keyboard focus; the focus
        // rule has tests of its own.
        static void keepFocusOut (juce::Component& c) { c.setMouseClickGrabsKeyboardFocus (false); }

        // Builds a fresh combo with its text entries, the separator and a counting callback. A
        // reference from an earlier call is dead afterwards, so the loops take a new one in each
        // round.
        TvoCustomComboBox& makeCombo (juce::Rectangle<int> face = { 50, 20, 120, 24 },
                                      bool noDragConflict = false,
                                      std::vector<std::pair<juce::String, int>> entries = { { "Alpha", 1 }, { "Beta", 2 }, { "-", 0 }, { "Gamma", 3 } })
        {
            // The old combo goes first, so there are never two in the parent.
            combo.reset();
            combo = std::make_unique<TvoCustomComboBox> (animationTime, true, false, noDragConflict);
            parent.addAndMakeVisible (*combo);
            combo->setBounds (face);
            keepFocusOut (*combo);
            keepFocusOut (combo->listContainer);

            for (const auto& [text, id] : entries)
            {
                combo->addItem (text, id);
                keepFocusOut (*combo->items.getLast());
            }

            changes = 0;
            combo->changeCallback = [this]
            {
                ++changes;
                // Records the combo's state at the moment of the callback, which cannot be read
                // any more once the click has returned and the list has closed.
                openAtChange = combo->isOpen;
            };

            return *combo;
        }

        bool listIsShown() const { return combo->listViewport.getParentComponent() == &parent; }
        // True while the list animates in either direction. It means closing only when the list
        // had settled open before, which is why the tests call settleOpen() first.
        bool isClosing() const { return animator().isAnimating (&combo->listViewport); }

        bool settleOpen()
        {
            // isOpen alone is not enough, as the animation has to be over too; otherwise the
            // bounds read next could be halfway.
            return testing_support::pumpUntil ([this] { return combo->isOpen && ! isClosing(); });
        }

        bool settleClosed()
        {
            // Waits for all three signs of a finished close: the flag, the list's removal from the
            // parent and the end of the animation.
            return testing_support::pumpUntil ([this] { return ! combo->isOpen && ! listIsShown() && ! isClosing(); });
        }

        // The list must be in the parent as soon as the click returns, while the animation may
        // take longer. The assertions leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        void openByClick()
        {
            mouse->click (mouse->centreOf (*combo));
            ASSERT_TRUE (listIsShown());
            ASSERT_TRUE (settleOpen());
        }

        juce::Point<float> elsewhere() { return mouse->at (other, { 10, 10 }); }

        juce::Component parent, other;
        std::unique_ptr<TvoCustomComboBox> combo;
        std::unique_ptr<PeerMouse> mouse;
        int changes = 0;
        bool openAtChange = false;
    };
}

//==============================================================================
TEST_F (ComboInWindow, ChoosingAnItemSelectsItReportsOnceAndCloses)
{
    auto& c = makeCombo();
    // Starts with Alpha chosen, so the test can also see its mark being taken away. This call must
    // not count as a change, since a single one is expected after the click.
    c.setSelectedId (1);
    ASSERT_NO_FATAL_FAILURE (openByClick());

    mouse->click (mouse->centreOf (*c.items[1]));

    EXPECT_EQ (c.selectedId, 2);
    EXPECT_EQ (c.selectedText, "Beta");
    EXPECT_TRUE (c.items[1]->isSelected);
    EXPECT_FALSE (c.items[0]->isSelected);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (openAtChange) << "the callback runs while the list is still closing";
    // The closed list keeps its width and has no height; its top is the face's lower edge, 20 + 24
    // = 44.
    EXPECT_EQ (animator().getComponentDestination (&c.listViewport), juce::Rectangle<int> (50, 44, 120, 0));

    ASSERT_TRUE (settleClosed());

    // Closed for good: the combo no longer hears the parent's clicks.
    mouse->click (elsewhere());
    EXPECT_FALSE (isClosing());

    // The program's own selection reports nothing.
    c.setSelectedId (3);
    // Gives a callback that comes late twice the animation time to show up before the count is
    // read.
    testing_support::pump (2 * animationTime);
    EXPECT_EQ (changes, 1);
}

TEST_F (ComboInWindow, AnItemPressedAndHeldStillIsChosenOnItsRelease)
{
    // A press held for a while must still count as a click, even at one and a half seconds.
    for (const int hold : { 400, 1500 })
    {
        SCOPED_TRACE (hold);
        auto& c = makeCombo();
        ASSERT_NO_FATAL_FAILURE (openByClick());

        // Index 3 is Gamma, because the separator takes index 2 in the item list.
        mouse->slowClick (mouse->centreOf (*c.items[3]), hold);

        EXPECT_EQ (c.selectedId, 3);
        EXPECT_EQ (c.selectedText, "Gamma");
        EXPECT_EQ (changes, 1);
        EXPECT_TRUE (isClosing());
        ASSERT_TRUE (settleClosed());
    }
}

TEST_F (ComboInWindow, SeparatorAndListBackgroundChooseNothingAndKeepTheListOpen)
{
    auto& c = makeCombo();
    ASSERT_NO_FATAL_FAILURE (openByClick());

    const juce::Point<float> clicks[] = {
        mouse->centreOf (*c.items[2]),            // the separator
        mouse->at (c.listContainer, { 5, 10 }),   // the check-mark strip
    };

    for (const auto p : clicks)
    {
        mouse->click (p);
        EXPECT_FALSE (isClosing());
    }

    // Waits well beyond the animation time, so that a delayed close would have happened before the
    // checks.
    testing_support::pump (3 * animationTime);
    EXPECT_TRUE (c.isOpen);
    EXPECT_TRUE (listIsShown());
    EXPECT_EQ (c.selectedId, 0);
    EXPECT_EQ (changes, 0);
}

TEST_F (ComboInWindow, ClickOutsideTheListClosesIt)
{
    struct Case { const char* name; bool onFace; };

    for (const auto& test : { Case { "elsewhere in the parent", false }, Case { "on the face", true } })
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo();
        ASSERT_NO_FATAL_FAILURE (openByClick());

        // The click on the face must close the list and not open it again, so settleClosed() has
        // to succeed for it too.
        mouse->click (test.onFace ? mouse->centreOf (c) : elsewhere());
        EXPECT_TRUE (isClosing());
        ASSERT_TRUE (settleClosed());
        EXPECT_EQ (changes, 0);
    }
}

TEST_F (ComboInWindow, ClickElsewhereWhileOpeningDoesNotStopIt)
{
    auto& c = makeCombo();
    // The longer animation makes sure that the second click falls while the list is still growing.
    c.animationTime = 300;

    mouse->click (mouse->centreOf (c));
    mouse->click (elsewhere());

    ASSERT_TRUE (settleOpen());
    EXPECT_TRUE (listIsShown());
    // Four entries, the separator included, at 24 pixels each give a height of 96.
    EXPECT_EQ (c.listViewport.getBounds(), juce::Rectangle<int> (50, 44, 120, 96));
}

TEST_F (ComboInWindow, ClosingShrinksIntoTheEdgeItCameFrom)
{
    struct Case { const char* name; juce::Rectangle<int> face; juce::Rectangle<int> open, closed; };
    // Below a face at y 250 the list would end at 274 + 96 = 370, beyond the parent's 300, so it
    // opens upwards from 250 - 96 = 154. It then closes into the face's upper edge at 250, not
    // into its own top.
    const Case cases[] = {
        { "below", { 50, 20, 120, 24 }, { 50, 44, 120, 96 }, { 50, 44, 120, 0 } },
        { "above", { 50, 250, 120, 24 }, { 50, 154, 120, 96 }, { 50, 250, 120, 0 } },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo (test.face);
        ASSERT_NO_FATAL_FAILURE (openByClick());
        EXPECT_EQ (c.listViewport.getBounds(), test.open);

        c.Hide();
        EXPECT_EQ (animator().getComponentDestination (&c.listViewport), test.closed);
        ASSERT_TRUE (settleClosed());
    }
}

TEST_F (ComboInWindow, DraggingTheListScrollsItAndChoosesNothing)
{
    std::vector<std::pair<juce::String, int>> many;
    for (int i = 1; i <= 12; ++i)
        many.emplace_back ("Row " + juce::String (i), i);

    auto& c = makeCombo ({ 50, 100, 120, 24 }, false, many);
    ASSERT_NO_FATAL_FAILURE (openByClick());
    // Twelve rows need 288 pixels, but only 300 - 124 = 176 are left below the face, so the list
    // is cut to that height and has something to scroll.
    ASSERT_EQ (c.listViewport.getBounds(), juce::Rectangle<int> (50, 124, 120, 176));
    ASSERT_EQ (c.listViewport.getViewPositionY(), 0);

    auto p = mouse->centreOf (*c.items[4]);
    mouse->move (p);
    mouse->down (p);

    // Moves 60 pixels up in small steps, as a hand would, which drags the later rows into view.
    for (int step = 0; step < 6; ++step)
    {
        p.y -= 10.0f;
        mouse->drag (p);
    }

    mouse->up (p);
    testing_support::pump (100);

    EXPECT_GT (c.listViewport.getViewPositionY(), 0);
    // The release ends over a row, yet it belongs to a drag and must not choose it.
    EXPECT_EQ (c.selectedId, 0);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (c.isOpen);
    EXPECT_FALSE (isClosing());
}

TEST_F (ComboInWindow, TheWheelScrollsTheListWithoutAScrollBar)
{
    std::vector<std::pair<juce::String, int>> many;
    for (int i = 1; i <= 12; ++i)
        many.emplace_back ("Row " + juce::String (i), i);

    auto& c = makeCombo ({ 50, 100, 120, 24 }, false, many);
    ASSERT_NO_FATAL_FAILURE (openByClick());

    const auto p = mouse->centreOf (*c.items[2]);
    mouse->move (p);
    // A negative wheel step moves towards the end of the list, although no scroll bar is shown.
    mouse->wheel (p, 0.0f, -0.5f);
    testing_support::pump (50);

    EXPECT_GT (c.listViewport.getViewPositionY(), 0);
    EXPECT_FALSE (c.listViewport.getVerticalScrollBar().isVisible());

    // More than enough to go back past the start; the position has to stop at 0.
    mouse->wheel (p, 0.0f, 2.0f);
    testing_support::pump (50);
    EXPECT_EQ (c.listViewport.getViewPositionY(), 0);
    EXPECT_TRUE (c.isOpen);
}

TEST_F (ComboInWindow, HoverLightsTheRowUnderThePointer)
{
    auto& c = makeCombo();
    ASSERT_NO_FATAL_FAILURE (openByClick());

    // The highlight is derived from the row's text colour, so the expected value is computed in
    // the same way.
    const auto hover = c.items[0]->findColour (juce::Label::textColourId).contrasting (0.6f);

    mouse->move (mouse->centreOf (*c.items[0]));
    EXPECT_EQ (c.items[0]->findColour (juce::Label::backgroundColourId), hover);

    mouse->move (mouse->centreOf (*c.items[1]));
    // Leaving a row must clear its highlight, or several rows would stay lit.
    EXPECT_EQ (c.items[0]->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (c.items[1]->findColour (juce::Label::backgroundColourId), hover);
}

TEST_F (ComboInWindow, NoDragConflictIgnoresAFacePressMovedTooFar)
{
    struct Case { const char* name; bool noDragConflict; int dx, dy, holdMs; bool opens; };
    // The limit is 5 pixels on each axis by itself. A move of 5 right and 5 down is about 7 pixels
    // long and still opens the list, while 6 along one axis does not.
    const Case cases[] = {
        { "6 right", true, 6, 0, 0, false },
        { "6 down", true, 0, 6, 0, false },
        { "6 left", true, -6, 0, 0, false },
        { "6 up", true, 0, -6, 0, false },
        { "5 right and 5 down", true, 5, 5, 0, true },
        { "5 left and 5 up", true, -5, -5, 0, true },
        { "held still", true, 0, 0, 400, true },
        { "still click", true, 0, 0, 0, true },
        { "without the tolerance, 6 right and 6 down", false, 6, 6, 0, true },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo ({ 50, 20, 120, 24 }, test.noDragConflict);

        const auto start = mouse->centreOf (c);
        const auto end = start + juce::Point<float> ((float) test.dx, (float) test.dy);
        mouse->move (start);
        mouse->down (start);
        mouse->wait (test.holdMs);
        mouse->drag (end);
        mouse->up (end);
        // Waits before looking, so that a list opening late would be caught in the cases that
        // expect none.
        mouse->wait (1000);

        EXPECT_EQ (listIsShown(), test.opens);
    }
}

TEST_F (ComboInWindow, HidingTheBoxWhileItsListClosesStillCleansUp)
{
    auto& c = makeCombo();
    ASSERT_NO_FATAL_FAILURE (openByClick());

    // What the installer does when the extra-file list is switched off.
    c.Hide();
    // The box is hidden while its closing is still under way, so the remaining steps must not
    // depend on it being visible.
    c.setVisible (false);

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! c.isOpen && ! isClosing(); }));
    EXPECT_FALSE (listIsShown());

    c.setVisible (true);
    mouse->click (elsewhere());
    EXPECT_FALSE (isClosing()) << "the combo no longer listens to the parent";

    mouse->click (mouse->centreOf (c));
    EXPECT_TRUE (listIsShown()) << "the next face click opens the list";
    // The full opening size as destination shows that the interrupted round left no shrunken
    // bounds behind.
    EXPECT_EQ (animator().getComponentDestination (&c.listViewport), juce::Rectangle<int> (50, 44, 120, 96));
    ASSERT_TRUE (settleOpen());
}

TEST_F (ComboInWindow, HideDuringOpeningEndsClosed)
{
    auto& c = makeCombo();
    mouse->click (mouse->centreOf (c));
    ASSERT_TRUE (listIsShown());

    c.Hide();
    // Lets the time of the opening steps pass as well; one that ignored the call to Hide() would
    // bring the list back here.
    testing_support::pump (3 * animationTime);
    ASSERT_TRUE (settleClosed());

    mouse->click (elsewhere());
    EXPECT_FALSE (isClosing());
}

TEST_F (ComboInWindow, AnEarlierHideDoesNotUndoALaterShow)
{
    for (const auto fromOpen : { false, true })
    {
        SCOPED_TRACE (fromOpen ? "hidden while open" : "hidden while closed");
        auto& c = makeCombo();

        if (fromOpen)
        {
            ASSERT_NO_FATAL_FAILURE (openByClick());
        }

        // Closing a closed list is harmless; the owner then opens it within the animation time.
        c.Hide();
        // Comes before the delayed steps of Hide() can run. They must notice that the list was
        // opened again and not take it out of the parent.
        c.Show();

        ASSERT_TRUE (settleOpen());
        testing_support::pump (3 * animationTime);    // any step still due has run
        EXPECT_TRUE (c.isOpen);
        EXPECT_TRUE (listIsShown()) << "the list is open and in the parent";
        EXPECT_EQ (c.listViewport.getBounds(), juce::Rectangle<int> (50, 44, 120, 96));

        // So the next click elsewhere closes a list that is there.
        mouse->click (elsewhere());
        // A list marked open but missing from the parent, or a lost listener, would show here as a
        // click that closes nothing.
        EXPECT_TRUE (isClosing());
        ASSERT_TRUE (settleClosed());
    }
}

TEST_F (ComboInWindow, FocusMovingElsewhereClosesTheList)
{
    struct Case { const char* name; int target; bool closes; };
    // The values index the targets array in the loop below, so both must keep the same order.
    enum { nothing, otherControl, list, item, face };
    const Case cases[] = {
        { "to nothing", nothing, true },
        { "to another control", otherControl, true },
        { "to the list", list, false },
        { "to an item", item, false },
        { "to the face", face, false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo();
        ASSERT_NO_FATAL_FAILURE (openByClick());

        juce::Component* const targets[] = { nullptr, &other, &c.listViewport, c.items[0], &c };
        // The focus callback is called directly, because the real focus can be taken by windows of
        // other test processes.
        c.globalFocusChanged (targets[test.target]);

        EXPECT_EQ (isClosing(), test.closes);

        if (test.closes)
        {
            ASSERT_TRUE (settleClosed());
        }
    }
}

TEST_F (ComboInWindow, FocusLossWaitsWhileAnythingAnimates)
{
    auto& c = makeCombo();
    ASSERT_NO_FATAL_FAILURE (openByClick());

    // Animates a control that has nothing to do with the list, which is itself at rest. Even that
    // must hold back the closing on focus loss.
    animator().animateComponent (&other, other.getBounds().translated (10, 0), 1.0f, 2000, false, 0.0, 0.0);
    c.globalFocusChanged (&other);
    EXPECT_FALSE (isClosing());
    animator().cancelAnimation (&other, false);

    // The same call as before now closes the list, so only the animation had held it back.
    c.globalFocusChanged (&other);
    EXPECT_TRUE (isClosing());
}

TEST_F (ComboInWindow, EscapeWithoutModifiersClosesAnOpenList)
{
    // Only the bare escape key closes. With a modifier it is a different key press, and the list
    // stays open.
    struct Case { const char* name; juce::KeyPress key; bool closes; };
    const Case cases[] = {
        { "escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
        { "shift escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { "ctrl escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { "a letter", juce::KeyPress ('a'), false },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo();
        ASSERT_NO_FATAL_FAILURE (openByClick());

        EXPECT_TRUE (c.keyPressed (test.key, &c)) << "every key is consumed";
        EXPECT_EQ (isClosing(), test.closes);
    }

    // A closed list has nothing to close.
    auto& closed = makeCombo();
    EXPECT_TRUE (closed.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &closed));
    EXPECT_FALSE (isClosing());
}

TEST_F (ComboInWindow, DestroyedComboLeavesNoListenerAndNoPendingStep)
{
    struct Case { const char* name; bool waitUntilOpen; bool hideFirst; };
    const Case cases[] = {
        { "while opening", false, false },
        { "while open", true, false },
        { "while closing", true, true },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        auto& c = makeCombo();
        mouse->click (mouse->centreOf (c));

        if (test.waitUntilOpen)
        {
            ASSERT_TRUE (settleOpen());
        }

        if (test.hideFirst)
            c.Hide();

        // The reference c is dead from here on. In two of the cases an animation is still running
        // on the combo's list at this moment.
        combo.reset();
        // The one child left is the other control.
        EXPECT_EQ (parent.getNumChildComponents(), 1) << "the list left the parent with the combo";

        // A click the old listener would have heard, and the delayed steps' time.
        mouse->click (elsewhere());
        // Nothing is checked after the wait: a step that still held the combo would run on a
        // destroyed object here and could bring the test down.
        testing_support::pump (3 * animationTime);
    }
}
