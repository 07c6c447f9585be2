// The keyboard's drawing checked by pixels, and its bubble and popup clicks driven by mouse
// events through a real window.

#include "keyboards/MidiKeyboardWithOverlays.h"
#include "PaintProbe.h"
#include "ScopedDesktopWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using Keyboard = MidiKeyboardWithOverlays;

    // Two octaves and a key from C 48 to C 72, keys 20 pixels wide, no scroll buttons.
    void layOut (juce::KeyboardComponentBase& k, int height = 101)
    {
        // Two octaves hold 14 white keys and the top C makes 15, which at 20 pixels each fill the
        // width of 300, so the whole range is in view without scrolling.
        k.setAvailableRange (48, 72);
        k.setScrollButtonsVisible (false);
        k.setKeyWidth (20.0f);
        // The default height of 101 gives the rows 0 to 100, which keeps the velocity sums in the
        // tests below simple.
        k.setBounds (0, 0, 300, height);
        k.setLowestVisibleKey (48);
        k.setMouseClickGrabsKeyboardFocus (false);
    }

    // Renders the keyboard straight into an image, without a window. The state is declared before
    // the keyboard because the keyboard is built on it and must be destroyed first.
    struct PaintedKeyboard : public ::testing::Test
    {
        PaintedKeyboard() { layOut (keyboard); }

        juce::Image paint() { return paint_probe::paint (keyboard); }

        // Gives a pixel on the key's vertical centre line, with the height as a fraction of that
        // key's own length: 0.85 on a white key of 101 rows is row 85.
        juce::Point<int> centreOf (int note, float heightFraction) const
        {
            const auto key = keyboard.getRectangleForKey (note);
            return { juce::roundToInt (key.getCentreX()), (int) (key.getY() + key.getHeight() * heightFraction) };
        }

        juce::MidiKeyboardState state;
        Keyboard keyboard { state, juce::KeyboardComponentBase::horizontalKeyboard };
    };

    TEST_F (PaintedKeyboard, WhiteKeysRunFromDarkerAtTheTopToTheirColourAtTheBottom)
    {
        const auto base = juce::Colours::white;
        const auto top = base.darker (0.4f);
        const auto image = paint();

        for (const auto y : { 10, 50, 95 })
        {
            // D 62, clear of the black keys beside it.
            const auto x = centreOf (62, 0.5f).x;
            // The expected colour is mixed by the row's share of the height. White darkened by 0.4
            // is about 182 per channel, so row 50 should show about 182 + 73 * 50 / 101 = 218; the
            // tolerance of 3 absorbs rounding.
            EXPECT_TRUE (paint_probe::pixelIs (image, x, y, top.interpolatedWith (base, (float) y / 101.0f), 3)) << y;
        }

        // The flag is read while painting, so the next image already shows the plain key colour
        // halfway down.
        keyboard.gradientKeys = false;
        EXPECT_TRUE (paint_probe::pixelIs (paint(), centreOf (62, 0.5f).x, 50, base));
    }

    TEST_F (PaintedKeyboard, WithoutGradientsItIsJucesKeyboard)
    {
        keyboard.gradientKeys = false;
        // One black and one white key are held, so the comparison covers the drawing of pressed
        // keys of both kinds as well as of idle ones.
        state.noteOn (1, 61, 1.0f);
        state.noteOn (1, 64, 1.0f);

        // Both keyboards share one state and so show the same held notes; only the drawing code
        // can make the images differ.
        juce::MidiKeyboardComponent plain (state, juce::KeyboardComponentBase::horizontalKeyboard);
        layOut (plain);

        const auto ours = paint();
        const auto juces = paint_probe::paint (plain);

        // The assertion stops at the first differing pixel; otherwise a changed drawing could
        // report up to 300 * 101 failures.
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                ASSERT_EQ (ours.getPixelAt (x, y), juces.getPixelAt (x, y)) << x << ", " << y;
    }

    TEST_F (PaintedKeyboard, BlackKeysAreRoundedWithAShine)
    {
        const auto key = keyboard.getRectangleForKey (61);
        const auto image = paint();

        // The rounded corner lets the white key through; JUCE's flat key fills it.
        const auto corner = juce::Point<int> ((int) std::ceil (key.getX()), (int) key.getBottom() - 1);
        EXPECT_GT (image.getPixelAt (corner.x, corner.y).getBrightness(), 0.3f);

        // The shine brightens towards its bottom, the sides stay the key's colour.
        const auto shineTop = image.getPixelAt (centreOf (61, 0.0f).x, 1);
        // Both shine samples share the key's centre column, one in row 1 and one at 80 percent of
        // the length, so the difference can only come from the vertical run of the shine.
        const auto shineLow = image.getPixelAt (centreOf (61, 0.0f).x, (int) (key.getHeight() * 0.8f));
        EXPECT_GT (shineLow.getRed(), shineTop.getRed() + 40);
        EXPECT_TRUE (paint_probe::pixelIs (image, (int) std::ceil (key.getX()) + 1, (int) (key.getHeight() * 0.5f), juce::Colours::black));

        // The same corner pixel must now be black, which shows that the earlier brightness came
        // from the rounding and not from a point beside the key.
        keyboard.gradientKeys = false;
        EXPECT_TRUE (paint_probe::pixelIs (paint(), corner.x, corner.y, juce::Colours::black));
    }

    TEST_F (PaintedKeyboard, AHeldBlackKeyIsFilledAndOutlinedWithoutShine)
    {
        state.noteOn (1, 61, 1.0f);
        const auto key = keyboard.getRectangleForKey (61);
        const auto image = paint();
        // The expected fill is computed from the keyboard's own overlay colour laid over black, so
        // it follows the look and feel in use.
        const auto down = juce::Colours::black.overlaidWith (keyboard.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId));

        // Three heights must show one and the same colour; a remaining shine would make them
        // differ.
        for (const auto fraction : { 0.2f, 0.5f, 0.8f })
            EXPECT_TRUE (paint_probe::pixelIs (image, centreOf (61, fraction).x, centreOf (61, fraction).y, down)) << fraction;

        // The outline in the key's own colour, along its left edge.
        const auto edge = image.getPixelAt ((int) key.getX(), (int) (key.getHeight() * 0.5f));
        // The key's left edge need not fall on a whole pixel, so the outline may cover this column
        // only partly. The test therefore asks for a clear step darker than the fill, not for an
        // exact colour.
        EXPECT_LT (edge.getRed(), down.getRed() - 40) << edge.toString();
    }

    TEST_F (PaintedKeyboard, OverlaysArePaintedInTheirColourOrTheDefaultOfTheKeysKind)
    {
        const auto before = paint();
        // White keys are sampled at 85 percent of their height, below the ends of the black keys,
        // and the black key in its middle.
        const auto whiteSpot = centreOf (60, 0.85f);
        const auto blackSpot = centreOf (61, 0.5f);
        const auto greenSpot = centreOf (64, 0.85f);
        const auto blueSpot = centreOf (62, 0.85f);

        // A default-constructed colour means that none was given: the white key then takes the
        // translucent red and the black key the translucent yellow expected below.
        keyboard.noteOverlays.add ({ 60, keyboard.getRectangleForKey (60), juce::Colour() });
        keyboard.noteOverlays.add ({ 61, keyboard.getRectangleForKey (61), juce::Colour() });
        keyboard.noteOverlays.add ({ 64, keyboard.getRectangleForKey (64), juce::Colour (0xFF00FF00) });
        keyboard.noteOverlays.add ({ 62, keyboard.getRectangleForKey (62), juce::Colour (0xFF0000FF) });
        // A second overlay for note 62. The spot must stay blue, so the first entry for a note is
        // the one that counts.
        keyboard.noteOverlays.add ({ 62, keyboard.getRectangleForKey (62), juce::Colour (0xFFFF00FF) });
        // Painted where its area says, far from its own key.
        keyboard.noteOverlays.add ({ 70, { 2.0f, 80.0f, 8.0f, 8.0f }, juce::Colour (0xFF00FFFF) });
        // Numbers that name no key paint nothing.
        keyboard.noteOverlays.add ({ -1, keyboard.getLocalBounds().toFloat(), juce::Colour (0xFF123456) });
        keyboard.noteOverlays.add ({ 128, keyboard.getLocalBounds().toFloat(), juce::Colour (0xFF123456) });

        const auto after = paint();

        // The default colours are half transparent, so the expected pixel is the overlay blended
        // onto what the key showed before, gradient included.
        const auto over = [&] (juce::Point<int> p, juce::Colour overlay) { return before.getPixelAt (p.x, p.y).overlaidWith (overlay); };
        EXPECT_TRUE (paint_probe::pixelIs (after, whiteSpot.x, whiteSpot.y, over (whiteSpot, juce::Colour (0x80FF0000))));
        EXPECT_TRUE (paint_probe::pixelIs (after, blackSpot.x, blackSpot.y, over (blackSpot, juce::Colour (0x80FFFF00))));
        EXPECT_TRUE (paint_probe::pixelIs (after, greenSpot.x, greenSpot.y, juce::Colour (0xFF00FF00)));
        EXPECT_TRUE (paint_probe::pixelIs (after, blueSpot.x, blueSpot.y, juce::Colour (0xFF0000FF)));
        // Inside the 8 by 8 area that starts at 2, 80, which lies on the leftmost white key
        // although the overlay names note 70.
        EXPECT_TRUE (paint_probe::pixelIs (after, 5, 84, juce::Colour (0xFF00FFFF)));
        // These two overlays span the whole keyboard, so painting either of them would leave its
        // colour somewhere in the image.
        EXPECT_EQ (paint_probe::countOpaque (after, juce::Colour (0xFF123456)), 0);
    }

    TEST_F (PaintedKeyboard, OverlayDefaultsCanBeChanged)
    {
        // The new default is opaque, so the pixel must match it exactly, with no blending to work
        // out.
        keyboard.whiteOverlayColour = juce::Colour (0xFF112233);
        keyboard.noteOverlays.add ({ 60, keyboard.getRectangleForKey (60), juce::Colour() });
        const auto spot = centreOf (60, 0.85f);
        EXPECT_TRUE (paint_probe::pixelIs (paint(), spot.x, spot.y, juce::Colour (0xFF112233)));
    }

    TEST_F (PaintedKeyboard, NoteNumbersSitOnWhiteKeysOnly)
    {
        const auto blue = juce::Colour (0xFF0000FF);
        keyboard.setColour (juce::MidiKeyboardComponent::textLabelColourId, blue);
        // The text is antialiased and mixes with the key behind it, so a pixel counts as blue when
        // blue clearly outweighs red and green.
        const auto isBlue = [] (juce::Colour c) { return c.getBlue() > c.getRed() + 60 && c.getBlue() > c.getGreen() + 60; };

        // The band above the last 16 pixels, clear of JUCE's own octave labels below it.
        const auto blueColumnsIn = [&] (const juce::Image& image, juce::Rectangle<float> key)
        {
            // The starting range is 0 to 0, and a union with it would reach back to column 0:
            // adding column 45 would give 0 to 46. The first blue column therefore replaces it
            // instead of being joined to it.
            juce::Range<int> columns;

            for (int y = 60; y < 101 - 16; ++y)
                for (int x = (int) key.getX(); x < (int) key.getRight(); ++x)
                    if (isBlue (image.getPixelAt (x, y)))
                        columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (juce::Range<int> (x, x + 1));

            return columns;
        };

        const auto without = paint();
        keyboard.showNoteNumbers = true;
        const auto with = paint();

        for (const auto note : { 48, 55, 60, 65, 71, 72 })
        {
            const auto key = keyboard.getRectangleForKey (note);
            EXPECT_TRUE (blueColumnsIn (without, key).isEmpty()) << note;

            const auto columns = blueColumnsIn (with, key);
            ASSERT_FALSE (columns.isEmpty()) << note;
            // Centred on the key (1 pixel is cut off its left side).
            EXPECT_NEAR ((columns.getStart() + columns.getEnd()) / 2.0, key.getCentreX() + 0.5, 2.0) << note;
        }

        // A black key's number would sit in its own lower part.
        for (const auto note : { 49, 51, 61, 70 })
        {
            // One pixel is taken off each side so that edge pixels shared with the neighbouring
            // white keys are not counted.
            const auto key = keyboard.getRectangleForKey (note).toNearestInt().reduced (1);
            int found = 0;

            for (int y = key.getY(); y < key.getBottom(); ++y)
                for (int x = key.getX(); x < key.getRight(); ++x)
                    found += isBlue (with.getPixelAt (x, y)) ? 1 : 0;

            EXPECT_EQ (found, 0) << note;
        }

        // The text stays above the bottom 16 pixels.
        for (int y = 101 - 16; y < 101 - 14; ++y)
            for (int x = 0; x < 300; ++x)
                EXPECT_FALSE (isBlue (with.getPixelAt (x, y)) && ! isBlue (without.getPixelAt (x, y))) << x << ", " << y;

        // Each key shows its own number: the keyboard without numbers, with that number
        // written on the key as the keyboard writes it, matches the painted key far better
        // than with another number written there.
        const auto difference = [&] (int number, juce::Rectangle<float> key)
        {
            // The expected picture starts from the keyboard without numbers, so gradient, key
            // lines and octave labels are equal on both sides and only the digits add to the
            // difference.
            auto expected = without.createCopy();
            {
                juce::Graphics g (expected);
                // Keeps the test's own text within the key, so it cannot spill into columns that
                // belong to a neighbour.
                g.reduceClipRegion (key.toNearestInt());
                g.setColour (blue);
                // With keys 20 pixels wide the font height is the smaller of 10 and 16, so 10.
                g.setFont (juce::Font (juce::jmin (10.0f, keyboard.getKeyWidth() * 0.8f), juce::Font::plain).withHorizontalScale (0.8f));
                g.drawText (juce::String (number), key.withTrimmedLeft (1.0f).withTrimmedBottom (16.0f), juce::Justification::centredBottom, false);
            }

            // Adds up the absolute channel differences over the band of rows that holds the
            // number; 0 would be a perfect match.
            int sum = 0;

            for (int y = 60; y < 101 - 16; ++y)
            {
                for (int x = (int) key.getX(); x < (int) key.getRight(); ++x)
                {
                    const auto a = with.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                    sum += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
                }
            }

            return sum;
        };

        for (const auto note : { 48, 55, 60, 65, 71, 72 })
        {
            const auto key = keyboard.getRectangleForKey (note);
            const auto own = difference (note, key);

            // The rivals change different digits: for 60 they are 59, 61 and 70. The right number
            // must fit more than four times better than each, which leaves room for small
            // rendering differences but not for a wrong digit.
            for (const auto other : { note - 1, note + 1, note + 10 })
                EXPECT_LT (4 * own, difference (other, key)) << note << " against " << other;
        }
    }

    TEST (MidiKeyboardWithOverlays, VelocityFromTheHeightOnAKey)
    {
        EXPECT_EQ (Keyboard::velocityForHeight (0, 101.0f), 0);
        // The height runs from 0 to the key length minus 1: 50 / 100 * 127 is 63.5, cut to 63, and
        // the last row gives 127.
        EXPECT_EQ (Keyboard::velocityForHeight (50, 101.0f), 63);
        EXPECT_EQ (Keyboard::velocityForHeight (100, 101.0f), 127);
        EXPECT_EQ (Keyboard::velocityForHeight (1, 2.0f), 127);
        // A black key whose length is not whole pixels: its last row stays a MIDI velocity.
        EXPECT_EQ (Keyboard::velocityForHeight (70, 70.7f), 127);
        // No rows to tell apart.
        EXPECT_EQ (Keyboard::velocityForHeight (0, 1.0f), -1);
        // A length of 1 would make the divisor 0 and a shorter one would make it negative. The
        // answer -1 cannot be confused with velocity 0, which is a real result for the top row.
        EXPECT_EQ (Keyboard::velocityForHeight (0, 0.5f), -1);
        EXPECT_EQ (Keyboard::velocityForHeight (0, 0.0f), -1);
    }

    //==============================================================================
    // Mouse events as the window system delivers them, through the keyboard's window.
    class KeyboardInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Skipping leaves SetUp at once, so the window stays null and the test body does not
            // run; TearDown still does.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            layOut (keyboard);
            window = std::make_unique<widget_testing::ScopedDesktopWindow> (keyboard);
            ASSERT_TRUE (window->isInWindow());
            // Parks the pointer outside the keyboard, so that the first move of each test enters
            // it afresh.
            send ({ -5.0f, -5.0f }, {});
        }

        void TearDown() override
        {
            // An event without buttons outside the keyboard ends a press that a failed test may
            // have left open. The window is null when SetUp skipped.
            if (window != nullptr)
                send ({ -5.0f, -5.0f }, {});

            // The modifiers are global to the process and would otherwise leak into the next test.
            juce::ModifierKeys::currentModifiers = {};
            window.reset();
        }

        // Hands one event to the window's peer. JUCE works out presses, drags and releases from
        // how the button flags change between events, so the order of calls decides what the
        // keyboard hears. The assertion leaves only this helper, not the calling test.
        void send (juce::Point<float> position, juce::ModifierKeys mods)
        {
            auto* peer = keyboard.getPeer();
            ASSERT_NE (peer, nullptr);
            juce::ModifierKeys::currentModifiers = mods;
            // Each event is stamped 20 ms after the one before, whatever the real time between
            // them.
            time += 20;
            // The peer expects positions relative to its own component, so the keyboard's
            // coordinates are converted first.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    peer->getComponent().getLocalPoint (&keyboard, position), mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }

        void move (juce::Point<float> p) { send (p, {}); }

        // Moves the pointer to the spot without a button first, so the next event differs only in
        // the button and counts as a press there. The keys are held during both.
        void press (juce::Point<float> p, juce::ModifierKeys buttons, juce::ModifierKeys keys = {})
        {
            send (p, keys);
            send (p, keys.withFlags (buttons.getRawFlags()));
        }

        void release (juce::Point<float> p, juce::ModifierKeys keys = {}) { send (p, keys); }

        // Unlike centreOf in the painting tests, y is given in pixels and not as a fraction of the
        // key.
        juce::Point<float> on (int note, float y) const
        {
            return { keyboard.getRectangleForKey (note).getCentreX(), y };
        }

        bool isOn (int note) const { return state.isNoteOn (1, note); }

        juce::MidiKeyboardState state;
        Keyboard keyboard { state, juce::KeyboardComponentBase::horizontalKeyboard };
        std::unique_ptr<widget_testing::ScopedDesktopWindow> window;
        juce::int64 time = juce::Time::currentTimeMillis();

        static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
        static constexpr auto right = juce::ModifierKeys::rightButtonModifier;
        static constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    };

    TEST_F (KeyboardInWindow, TheBubbleShowsTheVelocityOfThePointersHeight)
    {
        keyboard.showVelocityBubble = true;

        // The three rows are the top, middle and bottom of a key 101 pixels high: 0, 50 / 100 *
        // 127 cut to 63, and 127.
        for (const auto& [y, text] : { std::pair<float, const char*> { 0.0f, "0" }, { 50.0f, "63" }, { 100.0f, "127" } })
        {
            move (on (62, y));
            EXPECT_TRUE (keyboard.bubble.isVisible()) << y;
            EXPECT_EQ (keyboard.bubble.getParentComponent(), &keyboard);
            EXPECT_EQ (keyboard.getBubbleText(), juce::String (text)) << y;
        }

        // It points at the key under the pointer: above, below or beside the key's rectangle.
        const auto key = keyboard.getRectangleForKey (62).toNearestInt();
        const auto bubble = keyboard.bubble.getBounds();
        // The range is widened by 30 pixels because the bubble may sit beside the key and then
        // does not overlap its columns.
        EXPECT_TRUE (bubble.getHorizontalRange().intersects (key.getHorizontalRange().expanded (30))) << bubble.toString();

        // A press there plays about the velocity the bubble showed.
        struct Velocity : juce::MidiKeyboardState::Listener
        {
            void handleNoteOn (juce::MidiKeyboardState*, int, int, float v) override { value = v; }
            void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
            float value = -1.0f;
        } played;

        state.addListener (&played);
        move (on (62, 50.0f));
        press (on (62, 50.0f), left);
        // Listeners get velocities from 0 to 1, so 63 arrives as about 0.496 and is scaled back;
        // one step of difference is allowed.
        EXPECT_NEAR (played.value * 127.0f, 63.0f, 1.0f);
        release (on (62, 50.0f));
        // The listener is a local object and the state outlives it, so it has to be removed before
        // the test ends.
        state.removeListener (&played);

        // The click takes the bubble away.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! keyboard.bubble.isVisible(); }));
    }

    TEST_F (KeyboardInWindow, TheBubbleGoesAfterASecondWithoutMoves)
    {
        keyboard.showVelocityBubble = true;
        move (on (60, 40.0f));
        ASSERT_TRUE (keyboard.bubble.isVisible());
        // The limit is far longer than the second the bubble stays, so a busy machine does not
        // fail the test.
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! keyboard.bubble.isVisible(); }, 10000));
    }

    TEST_F (KeyboardInWindow, NoBubbleUnlessAsked)
    {
        move (on (62, 50.0f));
        EXPECT_FALSE (keyboard.bubble.isVisible());
    }

    TEST_F (KeyboardInWindow, NoBubbleOverAKeyTooShortToMeasure)
    {
        // A keyboard one pixel high: its keys have no rows to divide by.
        keyboard.setSize (300, 1);
        // With a height of 1 the velocity calculation gives -1, and the bubble has to stay away
        // even though it was asked for.
        keyboard.showVelocityBubble = true;
        move (on (62, 0.0f));
        EXPECT_FALSE (keyboard.bubble.isVisible());
    }

    TEST_F (KeyboardInWindow, ALeftClickPlaysItsKey)
    {
        int popups = 0;
        keyboard.popupClickCallback = [&] (int) { ++popups; };

        press (on (60, 80.0f), left);
        EXPECT_TRUE (isOn (60));
        release (on (60, 80.0f));
        EXPECT_FALSE (isOn (60));
        // The callback is set and still not called, so a plain left click is not taken for a popup
        // click.
        EXPECT_EQ (popups, 0);
    }

    TEST_F (KeyboardInWindow, PopupClicksPlayNothingAndHandTheNoteOver)
    {
        juce::Array<int> notes;
        keyboard.popupClickCallback = [&] (int note) { notes.add (note); };

        press (on (60, 80.0f), right);
        EXPECT_FALSE (isOn (60));
        release (on (60, 80.0f));

        press (on (61, 30.0f), left, ctrl);
        // Drags from 61 to 62 with button and ctrl held. Neither key may sound, and the callback
        // later gets 62: the note is taken where the click is released, not where it began.
        send (on (62, 80.0f), juce::ModifierKeys (ctrl | left));
        EXPECT_FALSE (isOn (61));
        EXPECT_FALSE (isOn (62));
        release (on (62, 80.0f), ctrl);

        EXPECT_EQ (notes, juce::Array<int> ({ 60, 62 }));

        // A note that was held before stays held through a popup click.
        state.noteOn (1, 64, 1.0f);
        // The popup click's release must not send a note-off for a note it did not start.
        press (on (64, 80.0f), right);
        release (on (64, 80.0f));
        EXPECT_TRUE (isOn (64));
        EXPECT_EQ (notes.getLast(), 64);
    }

    TEST_F (KeyboardInWindow, PopupClicksWithoutACallbackDoNothing)
    {
        // Both kinds of popup click run with no callback set, so the keyboard has to cope with an
        // empty one and must still play nothing.
        press (on (60, 80.0f), right);
        release (on (60, 80.0f));
        press (on (60, 80.0f), left, ctrl);
        release (on (60, 80.0f), ctrl);
        EXPECT_FALSE (isOn (60));
    }

    TEST_F (KeyboardInWindow, APopupClickReleasedOverAScrollButtonGivesNoNote)
    {
        // The full MIDI range does not fit in 300 pixels, so the keyboard has something to scroll
        // and shows its buttons.
        keyboard.setAvailableRange (0, 127);
        keyboard.setScrollButtonsVisible (true);
        keyboard.setLowestVisibleKey (48);

        // Looks for a scroll button among the children: the first visible one that is not the
        // bubble.
        auto* button = [&]() -> juce::Component*
        {
            for (auto* child : keyboard.getChildren())
                if (child != &keyboard.bubble && child->isVisible())
                    return child;

            return nullptr;
        }();
        ASSERT_NE (button, nullptr);

        juce::Array<int> notes;
        keyboard.popupClickCallback = [&] (int note) { notes.add (note); };

        const auto overButton = keyboard.getLocalPoint (button, button->getLocalBounds().getCentre()).toFloat();
        // Steps 30 pixels from the button towards the middle of the keyboard, so the press lands
        // on a key and is the keyboard's own.
        const auto overKey = juce::Point<float> (overButton.x < 150.0f ? overButton.x + 30.0f : overButton.x - 30.0f, 80.0f);

        press (overKey, right);
        // JUCE keeps sending a drag to the component that was pressed, so the keyboard also hears
        // the release over the button. No key lies there, and the callback gets -1 exactly once.
        send (overButton, right);
        release (overButton);

        EXPECT_EQ (notes, juce::Array<int> ({ -1 }));
    }

    TEST_F (KeyboardInWindow, ANotePlayedByAPressEndsWhenReleasedWithCtrlHeld)
    {
        int popups = 0;
        keyboard.popupClickCallback = [&] (int) { ++popups; };

        press (on (60, 80.0f), left);
        ASSERT_TRUE (isOn (60));
        // Ctrl goes down only after the note has started. What a click does is settled at its
        // press: if the release were judged by ctrl alone, it would count as a popup click and
        // note 60 would hang.
        send (on (60, 80.0f), juce::ModifierKeys (left | ctrl));
        release (on (60, 80.0f), ctrl);

        EXPECT_FALSE (isOn (60));
        EXPECT_EQ (popups, 0);
    }
}
