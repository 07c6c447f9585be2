// The mobile-style overlay editor: its layout on opening, the clear button's square and
// look, and confirming, dismissing and restricting driven by real keys and clicks.

#include "text/MobileStyleTextEditor.h"
#include "FocusWindow.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The windowless tests compare child bounds, fonts and painted pixels with worked numbers. The
    // MobileEditorOnScreen tests put the overlay in a focused window: open() shows it and waits
    // for the field's focus and the end of the fade, the test sends keys or clicks, and
    // expectClosed() waits until the overlay is hidden and no animation runs. Texts given to
    // confirmCallback collect in a vector, while a listener counts change notifications. Keys sent
    // before open() has finished could miss the field. The animator used for the waits belongs to
    // the desktop and is shared by its components.
    juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }

    // Only the text change is overridden, so return, escape and focus loss leave the count alone.
    struct CountingListener final : public juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor&) override { ++changes; }
        int changes = 0;
    };
}

TEST (MobileStyleTextEditor, OpeningPlacesTitleFieldAndButtonAtTheirShares)
{
    juce::Component parent;
    parent.setSize (600, 400);
    MobileStyleTextEditor overlay;
    parent.addChildComponent (overlay);
    overlay.setBounds (0, 0, 600, 400);

    overlay.ShowHide (true, "Ann - Email: ", "ann@example.org", 200, 30);

    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.titleLabel.getText(), "Ann - Email: ");
    // Half of the width 600 is 300, and 5 % of the height 400 is 20.
    EXPECT_EQ (overlay.titleLabel.getBounds().getCentre(), juce::Point<int> (300, 20));
    EXPECT_EQ (overlay.titleLabel.getHeight(), 30);
    // 85 % of the requested height: 30 * 0.85 = 25.5.
    EXPECT_FLOAT_EQ (overlay.titleLabel.getFont().getHeight(), 25.5f);
    bool clicks = true, childClicks = true;
    // The call writes its results into these references. Both start as true, so the checks below
    // can't pass on their starting values.
    overlay.titleLabel.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    EXPECT_EQ (overlay.textField.getText(), "ann@example.org");
    // The centre (276, 64) is 46 % of 600 and 16 % of 400. The width is the requested 200 plus 20,
    // so the field spans x 166 to 386 and y 49 to 79.
    EXPECT_EQ (overlay.textField.getBounds(), juce::Rectangle<int> (276 - 110, 64 - 15, 220, 30));
    EXPECT_FLOAT_EQ (overlay.textField.getFont().getHeight(), 25.5f);

    // An ASSERT, because the next lines dereference the button.
    ASSERT_NE (overlay.okButton, nullptr);
    EXPECT_EQ (overlay.okButton->getButtonText(), "OK");
    EXPECT_EQ (overlay.okButton->getBounds(), juce::Rectangle<int> (overlay.textField.getRight() + 5, overlay.textField.getY(), 80, 30));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! animator().isAnimating (&overlay); }));
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 1.0f);

    // No wait stands between this call and the check: hiding takes effect at once, even if
    // something still fades.
    overlay.ShowHide (false, {}, {}, 0, 0);
    EXPECT_FALSE (overlay.isVisible());
}

TEST (MobileStyleTextEditor, ClearButtonSitsAtTheRightEnd)
{
    MobileStyleTextEditor::TextEditorWithClearButton field;

    field.setSize (200, 30);
    // A margin of 6 on the top, right and bottom: the side is 30 - 12 = 18 and the left edge 200 -
    // 6 - 18 = 176.
    EXPECT_EQ (field.clearButtonArea, juce::Rectangle<float> (176.0f, 6.0f, 18.0f, 18.0f));

    field.setSize (200, 10);
    // Here the margins need more than the height, 10 - 12 = -2, and the square must come out
    // empty, not negative.
    EXPECT_EQ (field.clearButtonArea.getWidth(), 0.0f);
    EXPECT_EQ (field.clearButtonArea.getHeight(), 0.0f);
}

TEST (MobileStyleTextEditor, ClearButtonShowsThroughATranslucentBackgroundOnly)
{
    MobileStyleTextEditor::TextEditorWithClearButton field;
    field.setSize (200, 30);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    // A dark surface: a white disc at 35 % with a black cross through its centre.
    auto image = paint_probe::paint (field);
    // x 185 is the middle of the square (176 + 9), and y 8 lies inside the disc but above the
    // cross. 0x59 is 89, and 89 / 255 is 35 %.
    EXPECT_TRUE (paint_probe::pixelIs (image, 185, 8, juce::Colours::white.withAlpha ((juce::uint8) 0x59), 3));
    EXPECT_GT (image.getPixelAt (185, 15).getAlpha(), 0xA0);
    EXPECT_LT (image.getPixelAt (185, 15).getBrightness(), 0.2f);
    // Left of the square's edge at 176 nothing is drawn, so the transparent background remains.
    EXPECT_EQ (image.getPixelAt (170, 15).getAlpha(), 0);

    field.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    image = paint_probe::paint (field);
    EXPECT_TRUE (paint_probe::pixelIs (image, 185, 8, juce::Colours::white));
    // This is the cross's centre. A black cross would show on white, so plain white here proves
    // that the button is not drawn at all.
    EXPECT_TRUE (paint_probe::pixelIs (image, 185, 15, juce::Colours::white));
}

TEST (MobileStyleTextEditor, TheOwnersTintFillsTheOverlay)
{
    MobileStyleTextEditor overlay;
    overlay.setSize (50, 40);
    EXPECT_TRUE (paint_probe::pixelIs (paint_probe::paint (overlay), 25, 20, juce::Colours::black));

    overlay.setColour (juce::Label::backgroundColourId, juce::Colour (0xF2102030));
    // The alpha 0xF2 must survive in the painted pixel, so the tint may not be laid over an opaque
    // fill.
    EXPECT_TRUE (paint_probe::pixelIs (paint_probe::paint (overlay), 25, 20, juce::Colour (0xF2102030)));
}

//==============================================================================
namespace
{
    // Members are destroyed in reverse order, so the window goes before the components it shows.
    // The listener also goes before the overlay, which is why TearDown has to unregister it first.
    class MobileEditorOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            holder.setBounds (0, 0, 600, 300);
            holder.addChildComponent (overlay);
            overlay.setBounds (holder.getLocalBounds());
            overlay.textField.addListener (&listener);

            window = std::make_unique<FocusWindow> (holder);
            // A fatal failure in SetUp keeps googletest from running the test body, so no test
            // sends keys to an unfocused window.
            ASSERT_TRUE (window->waitForFocus());
        }

        void TearDown() override { overlay.textField.removeListener (&listener); }

        // An ASSERT in here only returns from this method. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. The delivered texts are not cleared, so they
        // add up over several openings in one test.
        void open (const juce::String& text)
        {
            overlay.ShowHide (true, "Ann - Email: ", text, 200, 30);
            overlay.confirmCallback = [this] (const juce::String& t) { delivered.push_back (t); };

            // The field takes the focus once the fade-in runs.
            ASSERT_TRUE (testing_support::pumpUntil ([this] { return overlay.textField.hasKeyboardFocus (false)
                                                                     && ! animator().isAnimating (&overlay); }));
        }

        // JUCE's editor reports return and escape asynchronously; the overlay hides at
        // once and its faded image goes on its own.
        void expectClosed()
        {
            EXPECT_TRUE (testing_support::pumpUntil ([this] { return ! overlay.isVisible(); }));
            // This waits for any animation, not just the overlay's, because the fading image is a
            // component of its own.
            EXPECT_TRUE (testing_support::pumpUntil ([] { return ! animator().isAnimating(); }));
        }

        // Takes a point in the field's own coordinates, so a test need not know where the field
        // lies in the window.
        juce::Point<float> onField (int x, int y) { return window->at (overlay.textField, { x, y }); }

        juce::Component holder;
        MobileStyleTextEditor overlay;
        CountingListener listener;
        std::unique_ptr<FocusWindow> window;
        std::vector<juce::String> delivered;
    };
}

TEST_F (MobileEditorOnScreen, FocusSelectsTheWholeTextSoTypingReplacesIt)
{
    ASSERT_NO_FATAL_FAILURE (open ("old"));
    window->type ("new");
    // If focus only placed the caret, "old" would still be part of the text.
    EXPECT_EQ (overlay.textField.getText(), "new");
}

TEST_F (MobileEditorOnScreen, ReturnDeliversOnceAndCloses)
{
    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    window->key (juce::KeyPress (juce::KeyPress::returnKey));

    expectClosed();
    EXPECT_EQ (delivered, std::vector<juce::String> { "Bob" });
}

TEST_F (MobileEditorOnScreen, OkDeliversOnceAndCloses)
{
    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    // The button is 80 by 30, so this is its centre.
    window->click (window->at (*overlay.okButton, { 40, 15 }));

    EXPECT_EQ (delivered, std::vector<juce::String> { "Bob" });
    expectClosed();
    // Counted again after the messages have run, so that a second, delayed delivery would show.
    EXPECT_EQ (delivered.size(), 1u);
}

TEST_F (MobileEditorOnScreen, EscapeAndAClickBesideTheFieldDeliverNothing)
{
    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    window->key (juce::KeyPress (juce::KeyPress::escapeKey));
    expectClosed();

    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    window->click (window->at (overlay, { 20, 250 }));
    expectClosed();

    // The title ignores clicks, so a click on it lands on the overlay too.
    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    window->separate();
    window->click (window->at (overlay.titleLabel, overlay.titleLabel.getLocalBounds().getCentre()));
    expectClosed();

    EXPECT_TRUE (delivered.empty());
}

TEST_F (MobileEditorOnScreen, UpperCaseOnlyTurnsTypedLettersIntoCapitals)
{
    overlay.upperCaseOnly = true;
    ASSERT_NO_FATAL_FAILURE (open ({}));
    window->type ("abc");

    // Polled rather than compared at once, which allows the conversion to follow the key.
    EXPECT_TRUE (testing_support::pumpUntil ([this] { return overlay.textField.getText() == "ABC"; }));
}

TEST_F (MobileEditorOnScreen, LengthAndCharacterLimitsRefuseKeys)
{
    overlay.maxLength = 5;
    ASSERT_NO_FATAL_FAILURE (open ({}));
    window->type ("abcdef");
    EXPECT_EQ (overlay.textField.getText(), "abcde");
    window->key (juce::KeyPress (juce::KeyPress::escapeKey));
    expectClosed();

    // The limit of 5 is still set, but three digits stay below it, so only the character set can
    // refuse "a" and "b".
    overlay.allowedCharacters = "0123456789";
    ASSERT_NO_FATAL_FAILURE (open ({}));
    window->type ("1a2b3");
    EXPECT_EQ (overlay.textField.getText(), "123");
}

TEST_F (MobileEditorOnScreen, TheClearButtonEmptiesTheFieldWithoutAChangeNotification)
{
    ASSERT_NO_FATAL_FAILURE (open ("Bob"));
    // Lets notifications left over from opening arrive before the count is zeroed.
    testing_support::pump (50);
    listener.changes = 0;

    // A release elsewhere in the field only moves the caret.
    window->click (onField (20, 15));
    EXPECT_EQ (overlay.textField.getText(), "Bob");

    window->separate();
    // In the 220 by 30 field the square spans x 196 to 214, so its centre is (205, 15).
    const auto button = overlay.textField.clearButtonArea.getCentre().toInt();
    window->click (onField (button.x, button.y));
    EXPECT_EQ (overlay.textField.getText(), "");

    // Messages must run before the count is read, or a delayed notification would go unnoticed.
    testing_support::pump (100);
    EXPECT_EQ (listener.changes, 0);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (delivered.empty());
}
