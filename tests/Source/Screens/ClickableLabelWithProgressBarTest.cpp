/*
 * Tests a label that doubles as progress bar and click target. The fill is measured by painting
 * the label over black and probing the columns on both sides of its expected edge. The text
 * hand-over is tested by calling setTextAsync from the message thread and from a second thread,
 * then running the message loop until the text appears. Clicks are checked with synthetic events
 * and, where a display exists, through a real window.
 */
#include "Screens/ClickableLabelWithProgressBar.h"
#include "HeldClick.h"

#include "SyntheticMouseEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using Label = ClickableLabelWithProgressBar;

    /** The label painted over opaque black. */
    juce::Image paintOverBlack (Label& label)
    {
        // The last argument clears the image, which makes an RGB image black, so whatever the
        // label leaves unpainted reads as exactly black.
        juce::Image image (juce::Image::RGB, label.getWidth(), label.getHeight(), true);
        juce::Graphics g (image);
        label.paintEntireComponent (g, false);
        return image;
    }

    // An alpha of 0x80 over black roughly halves each channel: red 0xAD is 173, and 173 * 128 /
    // 255 gives about 87, or 0x57. The tolerance of 2 absorbs rounding in the blend.
    bool isBarColour (juce::Colour c)
    {
        // 0x80ADD8E6 over black.
        return std::abs (c.getRed() - 0x57) <= 2 && std::abs (c.getGreen() - 0x6C) <= 2 && std::abs (c.getBlue() - 0x73) <= 2;
    }

    struct FillCase
    {
        int width;
        double progress;
        int filledUpTo;   // columns 0 .. filledUpTo - 1 carry the bar
    };

    // GoogleTest finds this overload by argument lookup and prints a failing case as, for example,
    // "201 px at 0.5".
    void PrintTo (const FillCase& c, std::ostream* os) { *os << c.width << " px at " << c.progress; }

    class BarFill : public ::testing::TestWithParam<FillCase> {};
}

TEST_P (BarFill, FillsTheWholeNumberPartOfWidthTimesProgressFromTheLeft)
{
    const auto& c = GetParam();
    Label label;
    label.setText ({}, juce::dontSendNotification);   // keep glyphs out of the measured rows
    label.setSize (c.width, 40);
    label.progress = c.progress;

    const auto image = paintOverBlack (label);

    // The first, the middle and the last of the 40 rows: the fill has to span the full height.
    for (const auto y : { 0, 20, 39 })
    {
        // With nothing filled, column filledUpTo - 1 would be -1, outside the image.
        if (c.filledUpTo > 0)
        {
            EXPECT_TRUE (isBarColour (image.getPixelAt (0, y))) << "y " << y;
            EXPECT_TRUE (isBarColour (image.getPixelAt (c.filledUpTo - 1, y))) << "y " << y;
        }

        // A full bar has no empty column left; at 200 of 200 the probe would lie just past the
        // right edge.
        if (c.filledUpTo < c.width)
        {
            EXPECT_EQ (image.getPixelAt (c.filledUpTo, y), juce::Colours::black) << "y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, BarFill, ::testing::Values (
    FillCase { 200, 0.0, 0 },
    FillCase { 200, 0.25, 50 },
    FillCase { 201, 0.5, 100 },      // 100.5: cut, not rounded
    FillCase { 200, 0.999, 199 },
    FillCase { 200, 1.0, 200 }));

TEST (ClickableLabelWithProgressBar, StartsAsTheOverlaysBar)
{
    Label label;
    EXPECT_EQ (label.getName(), "ProgressBar");
    EXPECT_EQ (label.getComponentID(), "ProgressBar");
    EXPECT_EQ (label.getText(), "Downloading");
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colour (0x00FFFFFF));

    // Transparent where it is not filled: the overlay's dark layer shows through.
    label.setSize (100, 30);
    label.setText ({}, juce::dontSendNotification);
    EXPECT_EQ (paintOverBlack (label).getPixelAt (50, 15), juce::Colours::black);
}

TEST (ClickableLabelWithProgressBar, ReportsOnlyAClickWithoutDrag)
{
    Label label;
    label.setSize (100, 30);
    label.mouseUp (testing_support::makeMouseEvent (label));   // no callback set: nothing happens

    int clicks = 0;
    label.onClick = [&] (const juce::MouseEvent&) { ++clicks; };

    label.mouseUp (testing_support::makeMouseEvent (label, true));
    EXPECT_EQ (clicks, 0);

    label.mouseUp (testing_support::makeMouseEvent (label, false));
    EXPECT_EQ (clicks, 1);
}

TEST (ClickableLabelWithProgressBar, TextArrivesThroughTheMessageLoopWithoutNotifying)
{
    // Counts change notifications. It has to stay at 0, because a text taken over from
    // setTextAsync must not look like an edit to listeners.
    struct Listener final : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++changes; }
        int changes = 0;
    } listener;

    Label label;
    label.addListener (&listener);

    label.setTextAsync ("first");
    EXPECT_EQ (label.getText(), "Downloading") << "the text changes only when the message loop runs";
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return label.getText() == "first"; }));

    // An empty text keeps the one handed over before.
    label.setTextAsync ({});
    // The text should not change, so there is no condition to wait for; 20 ms of message loop give
    // a wrong update the chance to show itself.
    testing_support::pump (20);
    EXPECT_EQ (label.getText(), "first");
    EXPECT_EQ (listener.changes, 0);

    label.removeListener (&listener);
}

TEST (ClickableLabelWithProgressBar, TakesItsTextFromAnotherThreadAndShowsTheLastOne)
{
    Label label;
    std::atomic<bool> done { false };

    // The writer hands over faster than the loop need follow. Texts in between may be skipped; the
    // test demands only that the last one, "text 2000", is shown in the end.
    std::thread writer ([&]
    {
        for (int i = 1; i <= 2000; ++i)
        {
            label.setTextAsync ("text " + juce::String (i));
            label.progress = i / 2000.0;
        }

        done = true;
    });

    // The message thread keeps taking the hand-overs while they come.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return done.load(); }));
    writer.join();

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return label.getText() == "text 2000"; }));
    // The writer's last step stored 2000 / 2000.0, which is exactly 1.0, so comparing for equality
    // is sound.
    EXPECT_EQ (label.progress.load(), 1.0);
}

TEST (ClickableLabelWithProgressBar, APressHeldStillIsAClickAndAPressThatMovedIsNot)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    Label label;
    label.setBounds (0, 0, 200, 30);
    int clicks = 0;
    label.onClick = [&] (const juce::MouseEvent&) { ++clicks; };

    screens_testing::clickThroughTheWindow (label, 0);
    screens_testing::clickThroughTheWindow (label, 500);
    EXPECT_EQ (clicks, 2);

    // The pointer goes 40 pixels to the side and returns before the release, so ending at the
    // press point does not turn a drag into a click.
    screens_testing::clickThroughTheWindow (label, 0, { 40.0f, 0.0f });
    EXPECT_EQ (clicks, 2);
}
