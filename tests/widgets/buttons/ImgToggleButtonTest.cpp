/*
 * Builds ImgToggleButton objects from small picture strips and checks their size, the frame they
 * paint and the callbacks they run. The plain tests set state directly and read pixels back, while
 * the ImgToggleButtonMouse tests send gestures through MouseDriver and are skipped without a
 * display. Each frame of a test strip has its own colour, so one painted pixel tells which frame
 * was drawn. A Recorder tallies the callbacks, and tests compare picture, toggle state and tallies
 * after each step. The button has to be declared before its Recorder, whose destructor still uses
 * it.
 */
#include "buttons/ImgToggleButton.h"
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using paint_probe::pixelIs;

namespace
{
    // The position in this array is the frame number, which paintedFrame relies on when it turns a
    // colour back into an index. Its four entries also limit makeStrip to four frames, since the
    // array is read there without a range check.
    const juce::Colour frameColours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow };
    // Kept out of frameColours, so a left-over row that leaks into a painted frame cannot pass for
    // one of the frames.
    const juce::Colour leftOverRows = juce::Colours::magenta;

    /** A strip of frames 20 pixels wide, each in its own colour; rows below the last
        whole frame are magenta. */
    juce::Image makeStrip (int frames, int frameHeight, int extraRows = 0)
    {
        // Frames are stacked from the top: 3 frames of 10 rows with 1 extra row give a 20 x 31
        // image, with frame 2 in rows 20 to 29 and magenta in row 30.
        juce::Image strip (juce::Image::ARGB, 20, frames * frameHeight + extraRows, true);

        for (int i = 0; i < frames; ++i)
            strip.clear ({ 0, i * frameHeight, 20, frameHeight }, frameColours[i]);

        if (extraRows > 0)
            strip.clear ({ 0, frames * frameHeight, 20, extraRows }, leftOverRows);

        return strip;
    }

    /** The frame a painted button shows, by the colour at its top-left corner; -1 for
        none. */
    int paintedFrame (ImgToggleButton& button)
    {
        const auto colour = paint_probe::paint (button).getPixelAt (2, 2);

        for (int i = 0; i < 4; ++i)
            if (paint_probe::near (colour, frameColours[i]))
                return i;

        return -1;
    }

    // Clicks through onClick and through the listener are counted apart because a momentary button
    // runs only onClick, while a latching one reports both ways.
    struct Counts
    {
        int clicks = 0, listenerClicks = 0, mouseUps = 0, popups = 0, longPresses = 0;
    };

    /** Counts every way the button reports. */
    class Recorder final : public juce::Button::Listener
    {
    public:
        explicit Recorder (ImgToggleButton& b, bool withPopupAndLongPress = true)
            : button (b)
        {
            // The button keeps a plain pointer to the listener, and the lambdas below capture
            // this. The Recorder therefore has to be alive for each gesture sent to the button.
            button.addListener (this);
            button.onClick = [this] { ++counts.clicks; };
            button.mouseUpCallback = [this] (const juce::MouseEvent&) { ++counts.mouseUps; };

            if (withPopupAndLongPress)
            {
                button.popupClickCallback = [this] { ++counts.popups; };
                button.longPressCallback = [this] { ++counts.longPresses; };
            }
        }

        // Takes back the listener only; the callbacks stay assigned, so the button should get no
        // more clicks once its Recorder has gone.
        ~Recorder() override { button.removeListener (this); }

        void buttonClicked (juce::Button*) override { ++counts.listenerClicks; }

        Counts counts;

    private:
        ImgToggleButton& button;
    };

    // GTEST_SKIP in SetUp keeps the test body from running, so on a machine without a display
    // these tests are reported as skipped instead of failing.
    class ImgToggleButtonMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };
}

TEST (ImgToggleButton, FrameSizeComesFromTheStrip)
{
    struct Case
    {
        // The expected height is the strip height divided by the frame count in whole pixels, with
        // the count raised to at least 1: 301 / 3 gives 100, 40 / -4 is taken as 40 / 1, and 2 / 3
        // gives 0, a button without height that must still survive painting.
        int stripHeight, frames, frameHeight;
    };

    const Case cases[] = {
        { 300, 3, 100 },
        { 301, 3, 100 }, // the row left over is never part of a frame
        { 40, 2, 20 },
        { 40, 1, 40 },
        { 40, 0, 40 }, // counts below 1 count as 1 instead of dividing by zero
        { 40, -4, 40 },
        { 2, 3, 0 },
    };

    for (const auto& c : cases)
    {
        // The two flags are latching and inverted, in that order, here and in the tests below.
        ImgToggleButton button (paint_probe::solid (20, c.stripHeight, juce::Colours::red), c.frames, true, false);
        EXPECT_EQ (button.frameWidth, 20) << c.stripHeight << " / " << c.frames;
        EXPECT_EQ (button.frameHeight, c.frameHeight) << c.stripHeight << " / " << c.frames;
        EXPECT_GE (button.numFrames, 1);
        // The constructor gives the button the size of one frame, which is why most tests here can
        // paint and click without calling setSize.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 20, c.frameHeight));

        // Painting in every state stays inside the strip.
        for (const auto on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            paint_probe::paint (button);
        }
    }
}

TEST (ImgToggleButton, ShowsTheFrameOfItsState)
{
    struct Case
    {
        int frames;
        bool inverted, on;
        int frame;
    };

    // Off shows frame 0 and on shows the last frame, so on is 2 of 3 frames and 3 of 4; inverted
    // swaps the two. The state alone never selects a frame in between, and with a single frame
    // both states show 0.
    const Case cases[] = {
        { 2, false, false, 0 },
        { 2, false, true, 1 },
        { 3, false, false, 0 },
        { 3, false, true, 2 },
        { 4, false, true, 3 },
        { 3, true, true, 0 },
        { 3, true, false, 2 },
        { 1, false, true, 0 },
    };

    for (const auto& c : cases)
    {
        ImgToggleButton button (makeStrip (c.frames, 10), c.frames, true, c.inverted);
        button.setToggleState (c.on, juce::dontSendNotification);

        EXPECT_EQ (paintedFrame (button), c.frame) << c.frames << " frames, inverted " << c.inverted << ", on " << c.on;
        EXPECT_EQ (button.currentFrame, c.frame);
    }
}

TEST (ImgToggleButton, DrawsItsFrameStretchedOverTheWholeButton)
{
    // The strip is 31 rows high and its frames 10, so frame 2 covers rows 20 to 29 and each row is
    // stretched to 4 pixels on a button 40 high. Reading one row too far would bring magenta in at
    // the bottom edge, where (49, 39) is checked.
    ImgToggleButton button (makeStrip (3, 10, 1), 3, true, false);
    button.setSize (50, 40);
    button.setToggleState (true, juce::dontSendNotification);

    const auto image = paint_probe::paint (button);
    EXPECT_TRUE (pixelIs (image, 0, 0, frameColours[2]));
    EXPECT_TRUE (pixelIs (image, 25, 20, frameColours[2]));
    EXPECT_TRUE (pixelIs (image, 45, 35, frameColours[2]));
    EXPECT_TRUE (pixelIs (image, 49, 39, frameColours[2])); // the left-over row stays out

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (paint_probe::paint (button), 45, 35, frameColours[0]));
}

TEST (ImgToggleButton, WithoutPictureDrawsNothing)
{
    ImgToggleButton button (juce::Image(), 3, true, false);
    EXPECT_EQ (button.frameWidth, 0);
    EXPECT_EQ (button.frameHeight, 0);
    EXPECT_EQ (button.getWidth(), 0);

    // The size, the pressed flag and a frame number beyond the 3 given take away the simple
    // reasons for an empty result, so what remains is the button's own check for a missing
    // picture.
    button.setSize (30, 30);
    button.setToggleState (true, juce::dontSendNotification);
    button.isPressed = true;
    button.currentFrame = 7;

    const auto image = paint_probe::paint (button);
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);
}

TEST (ImgToggleButton, OwnerSetFrameOutsideTheStripIsNotRead)
{
    ImgToggleButton button (makeStrip (3, 10), 3, false, false);
    // The toggle state is off, which alone would give frame 0. Seeing frame 2 shows that a pressed
    // button paints from currentFrame, held to the frames that exist: 9 becomes 2 and -3 becomes
    // 0.
    button.isPressed = true;
    button.currentFrame = 9;
    EXPECT_EQ (paintedFrame (button), 2);

    button.currentFrame = -3;
    EXPECT_EQ (paintedFrame (button), 0);
}

TEST_F (ImgToggleButtonMouse, LatchingReleaseTogglesAndNotifiesOnce)
{
    ImgToggleButton button (makeStrip (3, 10), 3, true, false);
    Recorder recorder (button);
    MouseDriver mouse (button);

    // The press changes only the look, to the middle frame of three. The state flips at the
    // release, so a press that is later cancelled has nothing to undo.
    mouse.down ({ 5, 5 });
    EXPECT_EQ (paintedFrame (button), 1); // pressed look
    EXPECT_FALSE (button.getToggleState());
    mouse.up ({ 5, 5 });

    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (paintedFrame (button), 2);
    EXPECT_EQ (recorder.counts.listenerClicks, 1);
    EXPECT_EQ (recorder.counts.clicks, 1);
    EXPECT_EQ (recorder.counts.mouseUps, 1);

    // The counts are running totals, so a second click takes each from 1 to 2 while the state goes
    // back to off.
    mouse.click ({ 5, 5 });
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (paintedFrame (button), 0);
    EXPECT_EQ (recorder.counts.listenerClicks, 2);
    EXPECT_EQ (recorder.counts.clicks, 2);
    EXPECT_EQ (recorder.counts.mouseUps, 2);
    // The counters only go up, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ (recorder.counts.popups + recorder.counts.longPresses, 0);
}

TEST_F (ImgToggleButtonMouse, MomentaryReleaseRunsOnClickAndKeepsItsState)
{
    ImgToggleButton button (makeStrip (3, 10), 3, false, false);
    Recorder recorder (button);
    MouseDriver mouse (button);

    mouse.click ({ 5, 5 });
    mouse.click ({ 5, 5 });

    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (recorder.counts.clicks, 2);
    // The Recorder is registered as a listener and still hears nothing: a momentary release runs
    // onClick without calling buttonClicked. Code that has to react to a momentary button must use
    // onClick.
    EXPECT_EQ (recorder.counts.listenerClicks, 0);
    EXPECT_EQ (recorder.counts.mouseUps, 2);
    EXPECT_EQ (paintedFrame (button), 0);
}

TEST_F (ImgToggleButtonMouse, TwoFrameStripHasNoPressedLook)
{
    ImgToggleButton button (makeStrip (2, 10), 2, true, false);
    MouseDriver mouse (button);

    mouse.down ({ 5, 5 });
    // With two frames, frame 1 already means on, so there is no separate picture for pressed and
    // the button keeps showing its current state until the release.
    EXPECT_EQ (paintedFrame (button), 0);
    mouse.up ({ 5, 5 });
    EXPECT_EQ (paintedFrame (button), 1);

    mouse.down ({ 5, 5 });
    EXPECT_EQ (paintedFrame (button), 1); // the frame last shown
    mouse.up ({ 5, 5 });
    EXPECT_EQ (paintedFrame (button), 0);
}

TEST_F (ImgToggleButtonMouse, UnsetCallbacksAreSkipped)
{
    ImgToggleButton button (makeStrip (3, 10), 3, false, false);
    MouseDriver mouse (button);

    // A left click, a right click and a long hold are made with no callback assigned. Calling an
    // empty std::function throws, so the button has to test each one before use.
    mouse.click ({ 5, 5 });
    mouse.click ({ 5, 5 }, juce::ModifierKeys::rightButtonModifier);
    mouse.down ({ 5, 5 });
    testing_support::pump (1100);
    mouse.up ({ 5, 5 });

    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (button.isPressed);
}

TEST_F (ImgToggleButtonMouse, PressDraggedBeyondItsSizeIsCancelled)
{
    struct Case
    {
        // The limit is one button width sideways and one height up or down, measured from the
        // press and not from the edges. From x 10, an offset of 20 ends at x 30, outside the
        // button, and still clicks; 20.4 rounds to 20 and clicks, while 20.6 rounds to 21 and
        // cancels.
        float dx, dy;
        bool clicks;
    };

    // The button is 20 x 10; offsets are rounded to whole pixels.
    const Case cases[] = {
        { 20.0f, 0.0f, true },
        { 21.0f, 0.0f, false },
        { -21.0f, 0.0f, false },
        { 20.4f, 0.0f, true },
        { 20.6f, 0.0f, false },
        { 0.0f, 10.0f, true },
        { 0.0f, 11.0f, false },
        { 0.0f, -11.0f, false },
        { 15.0f, 8.0f, true },
    };

    for (const auto& c : cases)
    {
        // Each case needs a fresh button, since a click leaves the state on and the counts raised.
        ImgToggleButton button (makeStrip (3, 10), 3, true, false);
        Recorder recorder (button);
        MouseDriver mouse (button);

        const juce::Point<float> start { 10.0f, 5.0f };
        const auto end = start + juce::Point<float> (c.dx, c.dy);
        mouse.down (start);
        mouse.drag (end);
        mouse.up (end);

        EXPECT_EQ (button.getToggleState(), c.clicks) << c.dx << ", " << c.dy;
        EXPECT_EQ (recorder.counts.listenerClicks, c.clicks ? 1 : 0) << c.dx << ", " << c.dy;
        // A cancelled press also loses mouseUpCallback, so owners cannot rely on it to learn that
        // a press has ended.
        EXPECT_EQ (recorder.counts.mouseUps, c.clicks ? 1 : 0) << c.dx << ", " << c.dy;
    }
}

TEST_F (ImgToggleButtonMouse, CancelledPressDoesNotComeBack)
{
    ImgToggleButton button (makeStrip (3, 10), 3, false, false);
    Recorder recorder (button);
    MouseDriver mouse (button);

    mouse.down ({ 10, 5 });
    // Moves 30 pixels, more than the width of 20, so the press ends during the drag and the
    // pressed look goes at once.
    mouse.drag ({ 40, 5 });
    EXPECT_EQ (paintedFrame (button), 0); // no longer drawn pressed
    // Back at the starting point the offset is 0 again. The release must still do nothing, so the
    // button has to remember the cancellation instead of judging by the last position.
    mouse.drag ({ 10, 5 });
    mouse.up ({ 10, 5 });

    EXPECT_EQ (recorder.counts.clicks, 0);
    EXPECT_EQ (recorder.counts.mouseUps, 0);
}

TEST_F (ImgToggleButtonMouse, PopupClickRunsOnlyThePopupCallback)
{
    // The two arrays are read in pairs: the right button without keys, then the left button with
    // Ctrl. Both count as a popup click.
    const juce::ModifierKeys::Flags buttons[] = { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys::Flags keys[] = { juce::ModifierKeys::noModifiers, juce::ModifierKeys::ctrlModifier };

    for (int i = 0; i < 2; ++i)
    {
        for (const auto latching : { true, false })
        {
            ImgToggleButton button (makeStrip (3, 10), 3, latching, false);
            Recorder recorder (button);
            MouseDriver mouse (button);

            mouse.down ({ 5, 5 }, buttons[i], keys[i]);
            EXPECT_EQ (paintedFrame (button), 0) << i; // no pressed look
            mouse.up ({ 5, 5 });

            EXPECT_EQ (recorder.counts.popups, 1) << i << latching;
            EXPECT_FALSE (button.getToggleState());
            // A popup click is kept apart from the normal one for both kinds of button: no state
            // change, no onClick, no listener call and no mouseUpCallback.
            EXPECT_EQ (recorder.counts.clicks + recorder.counts.listenerClicks + recorder.counts.mouseUps, 0) << i << latching;
        }
    }
}

TEST_F (ImgToggleButtonMouse, LongPressRunsOnceAndEndsThePress)
{
    ImgToggleButton button (makeStrip (3, 10), 3, true, false);
    Recorder recorder (button);
    MouseDriver mouse (button);

    mouse.down ({ 5, 5 });
    // After 700 ms the long press must not have come yet. The wait below then ends as soon as it
    // does, with 2000 ms as the limit, so the test doesn't depend on exact timing.
    testing_support::pump (700);
    EXPECT_EQ (recorder.counts.longPresses, 0);

    EXPECT_TRUE (testing_support::pumpUntil ([&] { return recorder.counts.longPresses > 0; }, 2000));
    // The long press ends the press by itself while the mouse button is still held, so the pressed
    // look goes before the release.
    EXPECT_FALSE (button.isPressed);
    EXPECT_EQ (paintedFrame (button), 0);

    // Holding on for another 1100 ms gives a repeating timer the chance to fire again; the count
    // has to stay at 1.
    testing_support::pump (1100);
    mouse.up ({ 5, 5 });

    EXPECT_EQ (recorder.counts.longPresses, 1);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (recorder.counts.listenerClicks + recorder.counts.clicks + recorder.counts.mouseUps, 0);
}

TEST_F (ImgToggleButtonMouse, LongPressIsStoppedByReleaseAndKeptThroughASmallDrag)
{
    for (const auto byRelease : { false, true })
    {
        ImgToggleButton button (makeStrip (3, 10), 3, true, false);
        Recorder recorder (button);
        MouseDriver mouse (button);

        mouse.down ({ 5, 5 });

        if (byRelease)
            mouse.up ({ 5, 5 });
        else
            mouse.drag ({ 6, 5 });

        if (byRelease)
        {
            // A timer still running after the release would fire during this wait and add a long
            // press to the click already counted.
            testing_support::pump (1200);
            EXPECT_EQ (recorder.counts.longPresses, 0);
            EXPECT_EQ (recorder.counts.listenerClicks, 1);
            EXPECT_TRUE (button.getToggleState());
        }
        else
        {
            // A small movement keeps the press and its timer: the long press still comes,
            // and the release after it does nothing.
            EXPECT_TRUE (testing_support::pumpUntil ([&] { return recorder.counts.longPresses > 0; }, 3000));
            mouse.up ({ 6, 5 });
            EXPECT_EQ (recorder.counts.longPresses, 1);
            EXPECT_EQ (recorder.counts.listenerClicks, 0);
            EXPECT_FALSE (button.getToggleState());
        }
    }
}

TEST_F (ImgToggleButtonMouse, APressCancelledByALargeDragNeverFiresTheLongPress)
{
    ImgToggleButton button (makeStrip (3, 10), 3, true, false);
    Recorder recorder (button);
    MouseDriver mouse (button);

    mouse.down ({ 5, 5 });
    // An offset of 25 exceeds the width of 20, so the drag itself cancels the press. It has to
    // stop the timer as well, or the long press would arrive during the wait below.
    mouse.drag ({ 5 + 25.0f, 5 });
    EXPECT_FALSE (button.isPressed);

    // Past the long-press time, with the pointer still held away from the button.
    testing_support::pump (1500);
    mouse.up ({ 5 + 25.0f, 5 });

    EXPECT_EQ (recorder.counts.longPresses, 0);
    EXPECT_EQ (recorder.counts.listenerClicks + recorder.counts.clicks + recorder.counts.mouseUps, 0);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (ImgToggleButtonMouse, ButtonMayBeDeletedByItsClickHandler)
{
    // Owned through a pointer so that the handler can delete it. No Recorder is used, because its
    // destructor would call removeListener on a button that no longer exists.
    auto button = std::make_unique<ImgToggleButton> (makeStrip (3, 10), 3, false, false);
    int mouseUps = 0;
    button->mouseUpCallback = [&] (const juce::MouseEvent&) { ++mouseUps; };

    {
        MouseDriver mouse (*button);
        // The handler runs inside mouse.up and destroys the button there. After onClick the
        // release must not touch the button's members, mouseUpCallback included, which is why
        // mouseUps has to stay 0.
        button->onClick = [&] { button.reset(); };
        mouse.down ({ 5, 5 });
        mouse.up ({ 5, 5 });
    }

    EXPECT_EQ (button, nullptr);
    EXPECT_EQ (mouseUps, 0);
}
