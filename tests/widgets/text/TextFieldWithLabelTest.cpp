// The captioned text field: its layout and fonts, and its callbacks driven by key
// presses in a focused window.

#include "text/TextFieldWithLabel.h"
#include "FocusWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // The layout cases build the field without a window and compare caption and editor with the
    // sizes of each parameter set. The TextFieldOnScreen tests focus the editor in a real window,
    // type, and pump messages until the field's callbacks have recorded what the editor reported.
    // Their SetUp has to get the window focused before the editor can take the keyboard, and a
    // second component stands by to take the focus away.
    struct LayoutCase
    {
        int labelWidth, editorWidth, height;
        float fontHeight;
    };

    // Carries no state; googletest runs the test once for each LayoutCase, with a new object each
    // time.
    class TextFieldLayout : public ::testing::TestWithParam<LayoutCase> {};
}

TEST_P (TextFieldLayout, SizesTheCaptionAndEditorSideBySide)
{
    const auto c = GetParam();
    TextFieldWithLabel field ("city", "City", "Bonn", c.labelWidth, c.editorWidth, c.height);

    EXPECT_EQ (field.getComponentID(), "city");
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, c.labelWidth + c.editorWidth, c.height));
    EXPECT_EQ (field.label->getName(), "lbl_city");
    EXPECT_EQ (field.label->getText(), "City");
    EXPECT_EQ (field.label->getBounds(), juce::Rectangle<int> (0, 0, c.labelWidth, c.height));
    EXPECT_FLOAT_EQ (field.label->getFont().getHeight(), c.fontHeight);
    EXPECT_EQ (field.editor->getName(), "txe_city");
    // The editor starts where the caption ends, so with a caption width of 0 it begins at the left
    // edge.
    EXPECT_EQ (field.editor->getBounds(), juce::Rectangle<int> (c.labelWidth, 0, c.editorWidth, c.height));
    EXPECT_FLOAT_EQ (field.editor->getFont().getHeight(), c.fontHeight);
    EXPECT_EQ (field.editor->getText(), "Bonn");
    EXPECT_FALSE (field.editor->isMultiLine());
    EXPECT_EQ (field.editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (field.editor->findColour (juce::TextEditor::outlineColourId), juce::Colours::lightblue);
    EXPECT_EQ (field.editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::white);
}

// The font is 6 smaller than the field but at least 8: 24 gives 18, 15 gives 9, 14 gives exactly
// 8, and 10 would give 4 and is raised to 8.
INSTANTIATE_TEST_SUITE_P (Sizes, TextFieldLayout, ::testing::Values (LayoutCase { 80, 200, 24, 18.0f },
                                                                    LayoutCase { 80, 200, 10, 8.0f },
                                                                    LayoutCase { 0, 120, 14, 8.0f },
                                                                    LayoutCase { 40, 60, 15, 9.0f }));

TEST (TextFieldWithLabel, ANegativeLengthLimitMeansNoLimit)
{
    TextFieldWithLabel field ("f", {}, {}, 0, 100, 20);
    field.setInputRestrictions (-3, "0123456789");
    // insertTextAtCaret passes the text through the editor's input filter, so no window or key
    // press is needed. All five digits get in and the two letters are dropped.
    field.editor->insertTextAtCaret ("12ab345");
    EXPECT_EQ (field.editor->getText(), "12345");
}

//==============================================================================
namespace
{
    // The window is declared last and so destroyed first, while the components it shows still
    // exist.
    class TextFieldOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            holder.setBounds (0, 0, 320, 60);
            holder.addAndMakeVisible (field);
            // The constructor has already set the size to 280 by 24. The field therefore ends at y
            // 34 and leaves the component at y 40 uncovered for clicks.
            field.setTopLeftPosition (10, 10);
            other.setBounds (10, 40, 50, 16);
            // A plain component takes no keyboard focus on a click unless it asks for it.
            other.setWantsKeyboardFocus (true);
            holder.addAndMakeVisible (other);

            window = std::make_unique<FocusWindow> (holder);
            ASSERT_TRUE (window->waitForFocus());
            field.editor->grabKeyboardFocus();
            ASSERT_TRUE (field.editor->hasKeyboardFocus (false));
        }

        juce::Component holder, other;
        TextFieldWithLabel field { "city", "City", {}, 80, 200, 24 };
        std::unique_ptr<FocusWindow> window;
    };
}

TEST_F (TextFieldOnScreen, TypingWithoutCallbacksOnlyEdits)
{
    window->type ("ab");
    // No callback is set. Pumping delivers the change notification inside the test, so calling an
    // unset callback would show here.
    testing_support::pump (50);
    EXPECT_EQ (field.editor->getText(), "ab");
}

TEST_F (TextFieldOnScreen, EachChangeDeliversTheWholeText)
{
    std::vector<juce::String> texts;
    field.textChangedCallback = [&] (const juce::String& t) { texts.push_back (t); };

    window->type ("a");
    // Waiting after each key keeps the two changes from being reported as one.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return texts.size() == 1; }));
    window->type ("b");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return texts.size() == 2; }));

    EXPECT_EQ (texts, (std::vector<juce::String> { "a", "ab" }));
}

TEST_F (TextFieldOnScreen, ReturnEscapeAndFocusLossEachReachTheirCallback)
{
    int returns = 0, escapes = 0, focusLosses = 0;
    field.returnKeyCallback = [&] { ++returns; };
    field.escapeKeyCallback = [&] { ++escapes; };
    field.focusLostCallback = [&] { ++focusLosses; };

    // JUCE's editor reports both keys asynchronously.
    window->key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return returns == 1; }));
    window->key (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return escapes == 1; }));
    // Neither key may take the focus from the editor; only the click below does.
    EXPECT_EQ (focusLosses, 0);

    window->click (window->at (other, { 5, 5 }));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return focusLosses == 1; }));
    // Losing the focus must not count as return or escape as well.
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (escapes, 1);
}

TEST_F (TextFieldOnScreen, LengthAndCharacterRestrictionsRefuseKeys)
{
    field.setInputRestrictions (5, "0123456789");
    window->type ("12a34567");
    // The refused "a" uses up no length: 1 to 5 fill the limit, then 6 and 7 are refused.
    EXPECT_EQ (field.editor->getText(), "12345");
}
