/*
 * Exercises a dialog that is opened with a mode, a title, a text and an answer callback. Buttons
 * and keys hide it and then pass on the answer, while the countdown and Close end it without one.
 * The fixture keeps one hidden dialog in a parent of 1024 by 768 and collects answers in a vector,
 * which shows how many came as well as their values. Logic tests call the mouse, key and timer
 * handlers directly or pump the message loop for the real timer; paint tests compare snapshot
 * pixels. The last test needs a display for real focus and key routing.
 */
#include "Screens/TvoDialogWindow.h"
#include "SyntheticMouseEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

namespace
{
    using Dialog = TvoDialogWindow;

    const juce::Colour strip { 0xFFA0A0A0 };
    const juce::Colour ink { 0xFFFAFAFA };

    juce::Colour lookAndFeelBackground()
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::AlertWindow::backgroundColourId);
    }

    /** The countdown bar, half-transparent white, over the grey title strip. */
    juce::Colour stripUnderBar()
    {
        // Each channel becomes about 208: 160 plus half of the 95 that remain up to 255. That is
        // far enough from the bare strip for the tolerance of 3 to keep the two apart.
        return strip.overlaidWith (juce::Colour (0x80FFFFFF));
    }

    ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        // Alpha is compared like the other channels, so a transparent pixel cannot pass for an
        // opaque one.
        const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

        if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true)
                                             << ", expected " << expected.toDisplayString (true);
    }

    juce::Image snapshot (Dialog& dialog)
    {
        // At scale 1 an image pixel equals one unit of the dialog, so the sampled coordinates are
        // the dialog's own, even under a transform.
        return dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
    }

    /** The dialog as the program holds it: a hidden child of a window-sized component. */
    struct DialogFixture : public ::testing::Test
    {
        DialogFixture()
        {
            parent.setSize (1024, 768);
            // Adds the dialog without showing it, so its visibility later on is the work of Open.
            parent.addChildComponent (dialog);
        }

        /** An answer callback that records what it receives. */
        std::function<void (bool)> recorder()
        {
            return [this] (bool ok) { answers.push_back (ok); };
        }

        // Declared before the dialog, so the dialog is destroyed first, while its parent still
        // exists.
        juce::Component parent;
        // The second argument switches modality on; the test without modality passes false there.
        Dialog dialog { false, true };
        std::vector<bool> answers;
    };

    using DialogWindow = DialogFixture;
}

//==============================================================================
TEST_F (DialogWindow, StartsHiddenAndUnopened)
{
    EXPECT_EQ (dialog.getWidth(), 400);
    EXPECT_EQ (dialog.getHeight(), 200);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.mode, -1);
    EXPECT_EQ (dialog.backgroundColour, juce::Colour (0x00000000));
    // The amount added per tick of a notice: the 400-pixel bar is used up after 200 ticks.
    EXPECT_EQ (dialog.progressStep, 2.0f);
    EXPECT_TRUE (dialog.getWantsKeyboardFocus());
    EXPECT_EQ (dialog.cancelButton->getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
    EXPECT_FALSE (dialog.cancelButton->isVisible());
}

TEST_F (DialogWindow, EachModeShowsItsButtonsAndTimer)
{
    struct Case
    {
        int mode;
        bool okVisible;
        juce::Rectangle<int> okBounds;
        bool cancelVisible;
        // In milliseconds; 0 stands for no running timer, which is also what JUCE reports for a
        // stopped one.
        int timerInterval;
    };

    // A lone OK button is centred: (400 - 120) / 2 = 140. A confirmation centres one button in
    // each half of the width, at 40 and 240.
    const Case cases[] = {
        { Dialog::notice, true, { 140, 160, 120, 30 }, false, 33 },
        { Dialog::errorNotice, true, { 140, 160, 120, 30 }, false, 0 },
        { Dialog::confirmation, true, { 40, 160, 120, 30 }, true, 0 },
        { Dialog::busy, false, {}, false, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);

        // Each opening follows a confirmation, so a leftover Cancel button would show.
        dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", nullptr);
        dialog.Open (c.mode, "Title", "Text", nullptr);

        EXPECT_TRUE (dialog.isVisible());
        EXPECT_EQ (dialog.mode, c.mode);
        EXPECT_EQ (dialog.okButton->isVisible(), c.okVisible);
        // The busy mode has no OK button to show, so its bounds do not matter there.
        if (c.okVisible)
        {
            EXPECT_EQ (dialog.okButton->getBounds(), c.okBounds);
        }
        EXPECT_EQ (dialog.cancelButton->isVisible(), c.cancelVisible);
        EXPECT_EQ (dialog.isTimerRunning(), c.timerInterval != 0);
        EXPECT_EQ (dialog.getTimerInterval(), c.timerInterval);
        // The fixed words follow the title without a separator, hence "TitleText: Text".
        EXPECT_EQ (dialog.getDescription(), "Alert window: TitleText: Text");
    }
}

TEST_F (DialogWindow, ButtonsAnswerAndCloseInEveryModeThatHasThem)
{
    struct Case
    {
        int mode;
        bool pressCancel;
        bool answer;
    };

    for (const auto& c : { Case { Dialog::notice, false, true }, Case { Dialog::errorNotice, false, true },
                           Case { Dialog::confirmation, false, true }, Case { Dialog::confirmation, true, false } })
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.pressCancel ? " Cancel" : " OK"));
        answers.clear();

        // Stays empty if the callback does not run, so the check below tells that apart from a
        // callback that found the dialog hidden.
        std::optional<bool> visibleDuringCallback;
        dialog.Open (c.mode, "Title", "Text", [&] (bool ok)
        {
            visibleDuringCallback = dialog.isVisible();
            answers.push_back (ok);
        });

        auto& button = c.pressCancel ? *dialog.cancelButton : *dialog.okButton;
        button.mouseUp (testing_support::makeMouseEvent (button));

        // Comparing whole vectors demands exactly one answer, not just the right value.
        EXPECT_EQ (answers, std::vector<bool> { c.answer });
        EXPECT_EQ (visibleDuringCallback, std::optional<bool> (false));
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_FALSE (dialog.isTimerRunning());
    }
}

TEST_F (DialogWindow, ADraggedPressOnOkDoesNothing)
{
    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", recorder());
    dialog.okButton->mouseUp (testing_support::makeMouseEvent (*dialog.okButton, true));

    EXPECT_TRUE (answers.empty());
    EXPECT_TRUE (dialog.isVisible());
}

TEST_F (DialogWindow, ReturnAndEscapeWithoutModifiersAnswerInEveryMode)
{
    struct KeyCase
    {
        juce::KeyPress key;
        std::optional<bool> answer;
    };

    using juce::KeyPress;
    using juce::ModifierKeys;

    // Return and Escape answer only when pressed without a modifier. No value means that the key
    // leaves the dialog open and unanswered.
    const KeyCase keys[] = {
        { KeyPress (KeyPress::returnKey), true },
        { KeyPress (KeyPress::escapeKey), false },
        { KeyPress (KeyPress::returnKey, ModifierKeys::shiftModifier, 0), std::nullopt },
        { KeyPress (KeyPress::escapeKey, ModifierKeys::ctrlModifier, 0), std::nullopt },
        { KeyPress (KeyPress::returnKey, ModifierKeys::altModifier, 0), std::nullopt },
        { KeyPress (KeyPress::escapeKey, ModifierKeys::commandModifier, 0), std::nullopt },
        { KeyPress ('a'), std::nullopt },
        { KeyPress (KeyPress::spaceKey), std::nullopt },
    };

    for (auto mode : { Dialog::notice, Dialog::errorNotice, Dialog::confirmation, Dialog::busy })
    {
        for (const auto& k : keys)
        {
            SCOPED_TRACE (juce::String (mode) + " " + k.key.getTextDescription());
            answers.clear();

            // Each key gets a fresh opening. A dialog left open by an ignored key is replaced
            // here, which adds no answer.
            dialog.Open (mode, "Title", "Text", recorder());

            // Never consumed, so the key also reaches the enclosing components.
            EXPECT_FALSE (dialog.keyPressed (k.key, &dialog));

            if (k.answer.has_value())
            {
                EXPECT_EQ (answers, std::vector<bool> { *k.answer });
                EXPECT_FALSE (dialog.isVisible());
                EXPECT_FALSE (dialog.isTimerRunning());
            }
            else
            {
                EXPECT_TRUE (answers.empty());
                EXPECT_TRUE (dialog.isVisible());
            }
        }
    }
}

TEST_F (DialogWindow, ASecondOpenReplacesTheCallbackWithoutCallingIt)
{
    // The captured pointer is moved into the callback, leaving the callback as sole owner. The
    // weak pointer therefore expires exactly when the dialog lets go of the last copy.
    auto firstCapture = std::make_shared<int> (1);
    const std::weak_ptr<int> firstWatch = firstCapture;
    bool firstCalled = false;

    dialog.Open (Dialog::notice, "ERROR", "Please select a file from the list",
                 [&firstCalled, capture = std::move (firstCapture)] (bool) { firstCalled = true; });
    for (int i = 0; i < 5; ++i)
        dialog.timerCallback();
    // Five ticks of 2 each; a progress above zero is needed to see that the next opening resets
    // it.
    ASSERT_EQ (dialog.progress, 10.0f);

    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", recorder());

    EXPECT_FALSE (firstCalled);
    EXPECT_TRUE (firstWatch.expired()) << "the first callback is dropped, not kept";
    EXPECT_EQ (dialog.progress, 0.0f);
    EXPECT_FALSE (dialog.isTimerRunning()) << "the countdown stops when a confirmation takes its place";

    // The button now has to reach the second callback and nothing of the first.
    dialog.okButton->mouseUp (testing_support::makeMouseEvent (*dialog.okButton));

    EXPECT_FALSE (firstCalled);
    EXPECT_EQ (answers, std::vector<bool> { true });
}

TEST_F (DialogWindow, ACallbackMayOpenTheDialogAgain)
{
    // A confirmation whose answer leads straight to an error notice, as a download that
    // cannot start does. The running callback must survive its own replacement.
    auto capture = std::make_shared<int> (1);
    // Watches the lifetime of the callback itself, since its capture holds the only owning pointer
    // after the move.
    const std::weak_ptr<int> watch = capture;
    bool captureAliveAfterReopening = false;

    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK",
                 [&, capture = std::move (capture)] (bool)
                 {
                     dialog.Open (Dialog::errorNotice, "DOWNLOAD ERROR", "ERROR: Server is unreachable. Please try later.", recorder());
                     // Runs after the inner Open has replaced the stored callback, so it can hold
                     // only if the executing closure is kept alive separately until it returns.
                     captureAliveAfterReopening = ! watch.expired() && *capture == 1;
                 });

    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &dialog));

    EXPECT_TRUE (captureAliveAfterReopening);
    // The dialog has to be hidden before the callback runs. Hiding it afterwards would close the
    // notice that the callback has just opened.
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.mode, Dialog::errorNotice);
    EXPECT_TRUE (watch.expired()) << "released once it has run";

    dialog.okButton->mouseUp (testing_support::makeMouseEvent (*dialog.okButton));
    EXPECT_EQ (answers, std::vector<bool> { true });
}

TEST_F (DialogWindow, CloseNeverAnswers)
{
    // Closing a dialog that has not been opened must leave it hidden and cause no answer.
    dialog.Close();
    EXPECT_FALSE (dialog.isVisible());

    dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", recorder());
    dialog.Close();
    // A repeated call must leave the same state as the first.
    dialog.Close();

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
    // With false JUCE looks through all modal components, not just the foremost, so a leftover
    // modal entry would be found.
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
    EXPECT_TRUE (answers.empty());
}

TEST_F (DialogWindow, NoticeClosesItselfOnTheTwoHundredthTickWithoutAnswering)
{
    dialog.Open (Dialog::notice, "ERROR!", "Unfortunately", recorder());

    // The ticks are made by hand without running the message loop, so the real timer cannot add
    // any. After 199 of them the progress is 398, and the next one reaches the limit of 400.
    for (int i = 0; i < 199; ++i)
        dialog.timerCallback();

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.progress, 398.0f);

    dialog.timerCallback();

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
    EXPECT_TRUE (answers.empty());
}

TEST_F (DialogWindow, NoticeCountsDownOnItsOwnTimer)
{
    dialog.Open (Dialog::notice, "ERROR!", "Unfortunately", recorder());

    // Two hundred ticks at 33 ms take about 6.6 seconds, which is why a long limit is passed.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! dialog.isVisible(); }, 15000));
    // Closing does not reset the progress, so the value that ended the countdown can still be
    // read.
    EXPECT_GE (dialog.progress, 400.0f);
    EXPECT_TRUE (answers.empty());
}

TEST_F (DialogWindow, PendulumSwingsOnItsTimerAndWrapsItsPhase)
{
    dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", nullptr);
    // Proves that the real timer moves the phase; the steps after this are made by hand.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return dialog.progress > 0.5f; }));

    // A tick adds 0.2, and 3.2 is beyond pi, so a full turn is taken off and about -3.083 remains.
    dialog.progress = 3.0f;
    dialog.timerCallback();
    EXPECT_NEAR (dialog.progress, 3.2f - juce::MathConstants<float>::twoPi, 1.0e-5f);

    // This tick lands on pi itself, where float rounding may or may not cause the wrap. Only the
    // range, above -pi and up to pi, is therefore checked.
    dialog.progress = juce::MathConstants<float>::pi - 0.2f;
    dialog.timerCallback();
    EXPECT_LE (dialog.progress, juce::MathConstants<float>::pi);
    EXPECT_GT (dialog.progress, -juce::MathConstants<float>::pi);
}

//==============================================================================
TEST_F (DialogWindow, PaintsTheBoxAndTitleStrip)
{
    // Title and text are empty so that no glyph covers a sampled pixel.
    dialog.Open (Dialog::confirmation, {}, {}, nullptr);
    EXPECT_EQ (dialog.backgroundColour, lookAndFeelBackground());
    EXPECT_EQ (lookAndFeelBackground(), juce::Colour (0xFF263238));

    const auto image = snapshot (dialog);

    // The strip runs from y 2 to 32, so y 17 is its middle. The x values 3 and 1 lie on either
    // side of its left edge, and y 34 is just below it.
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 17), strip));
    EXPECT_TRUE (colourNear (image.getPixelAt (3, 17), strip));
    EXPECT_TRUE (colourNear (image.getPixelAt (1, 17), lookAndFeelBackground())) << "strip is inset by 2";
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 34), lookAndFeelBackground())) << "strip is 30 high";
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 100), lookAndFeelBackground()));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128) << "rounded corners";
    // Three pixels inside the button's corner at (40, 160), clear of its centred caption; the
    // Cancel button is sampled in the same way from (240, 160).
    EXPECT_TRUE (colourNear (image.getPixelAt (43, 163), juce::Colour (0xFF404244))) << "OK button";
    EXPECT_TRUE (colourNear (image.getPixelAt (243, 163), juce::Colour (0xFF404244))) << "Cancel button";
}

TEST_F (DialogWindow, ErrorRedLastsOnlyForItsOwnOpening)
{
    dialog.Open (Dialog::errorNotice, {}, {}, nullptr);
    EXPECT_TRUE (colourNear (snapshot (dialog).getPixelAt (200, 100), juce::Colour (Dialog::errorColour)));

    // A colour set since is picked up as well: the look-and-feel is asked at each opening.
    dialog.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xFF3050A0));
    // Opened straight after the error without closing, so a red background that was kept would
    // show here.
    dialog.Open (Dialog::notice, {}, {}, nullptr);

    EXPECT_EQ (dialog.backgroundColour, juce::Colour (0xFF3050A0));
    EXPECT_TRUE (colourNear (snapshot (dialog).getPixelAt (200, 100), juce::Colour (0xFF3050A0)));
}

TEST_F (DialogWindow, CountdownBarShrinksFromItsRightEnd)
{
    dialog.Open (Dialog::notice, {}, {}, nullptr);

    // Taken before the message loop has run, so no tick has passed and the bar still has its full
    // width.
    auto image = snapshot (dialog);
    EXPECT_TRUE (colourNear (image.getPixelAt (10, 17), stripUnderBar()));
    EXPECT_TRUE (colourNear (image.getPixelAt (390, 17), stripUnderBar()));

    ASSERT_TRUE (testing_support::pumpUntil ([this] { return dialog.progress >= 100.0f; }));
    // The bar starts at x 2 and is 400 minus the progress wide: a progress of 100 puts its end at
    // 302. The samples stay a few pixels away from that end because of rounding and antialiasing.
    const auto end = 2 + juce::roundToInt (400.0f - dialog.progress);
    // Pumping may overshoot 100, so this makes sure that enough of the bar is left for the samples
    // at its left end.
    ASSERT_GT (end, 20);

    image = snapshot (dialog);
    EXPECT_TRUE (colourNear (image.getPixelAt (10, 17), stripUnderBar()));
    EXPECT_TRUE (colourNear (image.getPixelAt (end - 4, 17), stripUnderBar()));
    EXPECT_TRUE (colourNear (image.getPixelAt (end + 3, 17), strip));
    EXPECT_TRUE (colourNear (image.getPixelAt (390, 17), strip));
}

TEST_F (DialogWindow, PendulumBobFollowsThePhase)
{
    struct Case
    {
        float phase;
        float x, y;
    };

    const auto pi = juce::MathConstants<float>::pi;

    // The positions fit x = 200 + 40 sin(phase) and y = 180 - 10 sin²(phase). For pi / 6 the sine
    // is 0.5, which gives 220 and 177.5.
    for (const auto& c : { Case { 0.0f, 200.0f, 180.0f }, Case { pi / 2.0f, 240.0f, 170.0f },
                           Case { -pi / 2.0f, 160.0f, 170.0f }, Case { pi / 6.0f, 220.0f, 177.5f } })
    {
        SCOPED_TRACE (c.phase);

        dialog.Open (Dialog::busy, {}, {}, nullptr);
        // Without this a timer tick could move the phase away from the value set next.
        dialog.stopTimer();
        dialog.progress = c.phase;

        const auto image = snapshot (dialog);
        const auto at = [&image] (float x, float y) { return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)); };

        EXPECT_TRUE (colourNear (at (c.x, c.y), ink)) << "bob centre";
        EXPECT_TRUE (colourNear (at (c.x + 17.0f, c.y), ink)) << "inside the 40-pixel bob";
        // The bob's radius is 20. An offset of (23, 10) is about 25 from its centre and so
        // outside, while 17 is inside.
        EXPECT_TRUE (colourNear (at (c.x + 23.0f, c.y + 10.0f), lookAndFeelBackground())) << "outside the bob";
        // Halfway between the pivot at (200, 100) and the bob; for phase 0 that is (200, 140).
        EXPECT_TRUE (colourNear (at ((200.0f + c.x) / 2.0f, (100.0f + c.y) / 2.0f), ink)) << "rod from the pivot";

        // At phase 0 the mirrored point is the bob itself, so there is nothing to check.
        if (c.phase != 0.0f)
        {
            EXPECT_TRUE (colourNear (at (400.0f - c.x, c.y), lookAndFeelBackground())) << "nothing at the mirrored side";
        }
    }
}

TEST_F (DialogWindow, OpensCentredOverTheWindowAtItsScale)
{
    dialog.setTransform (juce::AffineTransform::scale (1.25f));
    dialog.Open (Dialog::confirmation, {}, {}, nullptr);

    // The scale turns 400 by 200 into 500 by 250, and the centre must match that of the parent,
    // (512, 384). A tolerance of 1 allows for rounding to whole pixels.
    const auto onParent = dialog.getBoundsInParent();
    EXPECT_NEAR (onParent.getWidth(), 500, 1);
    EXPECT_NEAR (onParent.getHeight(), 250, 1);
    EXPECT_NEAR (onParent.getCentreX(), 512, 1);
    EXPECT_NEAR (onParent.getCentreY(), 384, 1);

    // A snapshot of the parent paints the dialog with its current alpha, so the colours below
    // match only once the fade has finished.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return dialog.getAlpha() == 1.0f; })) << "fades in";

    const auto image = parent.createComponentSnapshot (parent.getLocalBounds());
    EXPECT_TRUE (colourNear (image.getPixelAt (512, onParent.getY() + 20), strip));
    EXPECT_TRUE (colourNear (image.getPixelAt (512, 384), lookAndFeelBackground()));
    // At this scale 60 pixels above the bottom is y 152 in the dialog, just above the buttons,
    // which start at 160.
    EXPECT_TRUE (colourNear (image.getPixelAt (onParent.getX() + 5, onParent.getBottom() - 60), lookAndFeelBackground()));
    // The parent paints nothing itself, so a pixel beside the dialog has to stay fully
    // transparent.
    EXPECT_EQ (image.getPixelAt (onParent.getX() - 3, 384).getAlpha(), 0) << "nothing drawn outside the box";
}

TEST_F (DialogWindow, ReopeningInPlaceKeepsTheModalState)
{
    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", nullptr);
    EXPECT_TRUE (dialog.isCurrentlyModal (false));

    dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", nullptr);
    // Lets pending messages run, so a modal state ended late by the second opening would show in
    // the next check.
    testing_support::pump (50);
    EXPECT_TRUE (dialog.isCurrentlyModal (false));

    dialog.Close();
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
}

TEST (DialogWindowWithoutModality, NeverBecomesModal)
{
    juce::Component parent;
    parent.setSize (1024, 768);
    Dialog dialog (false, false);
    parent.addChildComponent (dialog);

    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", nullptr);
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
}

//==============================================================================
TEST (DialogWindowOnScreen, BusyDialogTakesTheFocusAndAnswersEscapeWhilePassingItOn)
{
    // Keyboard focus needs a real native window, which cannot exist without a display.
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    struct KeyRecorder final : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            keys.add (key);
            // Records without consuming, so the recorder does not alter how the key travels on.
            return false;
        }

        juce::Array<juce::KeyPress> keys;
    };

    juce::Component window;
    window.setSize (1024, 768);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    window.toFront (true);

    KeyRecorder enclosing;
    // JUCE offers a key that the focused component has not consumed to its parents and their
    // listeners. A recorded key thus proves that the dialog passed it on.
    window.addKeyListener (&enclosing);

    Dialog dialog (false, true);
    dialog.setTransform (juce::AffineTransform::scale (1.25f));
    window.addChildComponent (dialog);

    // JUCE hands a modal child the focus only while its window has it.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }));

    std::vector<bool> answers;
    dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", [&] (bool ok) { answers.push_back (ok); });

    // Passing true also accepts focus on a child of the dialog.
    ASSERT_TRUE (dialog.hasKeyboardFocus (true));
    EXPECT_TRUE (dialog.isCurrentlyModal (true));

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // The key enters at the native window's peer, so JUCE itself has to route it to the focused
    // dialog, unlike the direct keyPressed calls above.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_EQ (answers, std::vector<bool> { false });
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
    // The key must reach the window's listener although the dialog has closed itself while
    // handling it.
    ASSERT_EQ (enclosing.keys.size(), 1);
    EXPECT_EQ (enclosing.keys[0].getKeyCode(), juce::KeyPress::escapeKey);

    // The recorder is declared after the window and so destroyed before it, which is why it has to
    // be unregistered first.
    window.removeKeyListener (&enclosing);
}
