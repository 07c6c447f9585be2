#include "PixelChecks.h"
#include "ScopedDesktopWindow.h"
#include "switches/TvoRockerSwitch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::colourNear;

namespace
{
    const juce::Colour white { 0xFFFFFFFF };

    /** The component's picture over an opaque white ground. */
    juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        // The opaque ground makes a transparent part of the switch read as white, and a
        // half-transparent one as a blend with white.
        g.fillAll (white);
        component.paintEntireComponent (g, true);
        return image;
    }


    /** Counts what the switch reports to its owner. */
    struct Reports final : juce::Button::Listener
    {
        // Takes over the button's onClick, replacing a handler set earlier, so a test that needs
        // its own handler cannot use this helper on the same button.
        explicit Reports (juce::Button& b) : button (b)
        {
            button.addListener (this);
            button.onClick = [this] { ++onClicks; };
        }

        // Uses the button reference, so a Reports object must be declared after its button and
        // thereby destroyed before it.
        ~Reports() override { button.removeListener (this); }

        // Stores the state as it is during the call, so the array checks the number of reports,
        // their order and that the state had already changed when the listener ran.
        void buttonClicked (juce::Button* b) override { clickedStates.add (b->getToggleState()); }

        juce::Button& button;
        juce::Array<bool> clickedStates;
        int onClicks = 0;
    };

    // Distinct colours, so that every part can be told apart at a point.
    const juce::Colour background { 0xFF203040 };
    const juce::Colour outline { 0xFFFF00FF };
    const juce::Colour knob { 0xFF0000FF };
    const juce::Colour text { 0xFF00FF00 };
    const juce::Colour on { 0xFFFF8000 };

    void colourIn (TvoRockerSwitch& s)
    {
        s.backgroundColour = background;
        s.outlineColour = outline;
        s.switchColour = knob;
        s.textColour = text;
        s.onColour = on;
    }

    /** The installer's switches: version 2, YES/NO, rounded, full size, 120 x 30. */
    void makeInstallerSwitch (TvoRockerSwitch& s)
    {
        s.setSize (120, 30);
        s.onText = "YES";
        s.offText = "NO";
        s.switchColour = juce::Colour (0xFF808080);
        s.outlineColour = juce::Colour (0xFF808080);
        s.textColour = juce::Colour (0xFF101010);
        s.onColour = juce::Colour (0xFF80F080);
        s.paintFunction = &TvoRockerSwitch::paint_Version2;
        s.cornerSize = 7.0f;
        s.fullSize = true;
    }

    // Shared by the tests that sample at height / 2, which is row 15.
    constexpr int height = 30;
}

//==============================================================================
TEST (TvoRockerSwitch, StartsOffWithTheKnobOnTheLeft)
{
    TvoRockerSwitch s ("switch");

    EXPECT_EQ (s.getName(), "switch");
    EXPECT_FALSE (s.getToggleState());
    EXPECT_EQ (s.onText, "ON");
    EXPECT_EQ (s.offText, "OFF");
    // The look is chosen by a function pointer, so swapping the style needs no new switch object.
    EXPECT_TRUE (s.paintFunction == &TvoRockerSwitch::paint_Version1);

    s.setSize (80, height);
    colourIn (s);
    const auto image = render (s);
    // With a width of 80 each half is 40 pixels, so x = 20 and x = 60 are the middles of the left
    // and right halves.
    EXPECT_TRUE (colourNear (image, 20, height / 2, knob));
    EXPECT_TRUE (colourNear (image, 60, 4, background));
}

namespace
{
    struct LookCase
    {
        const char* name;
        bool version2;
        float cornerSize;
        bool fullSize;
        int width;
    };
}

class TvoRockerSwitchLook : public ::testing::TestWithParam<LookCase>
{
};

TEST_P (TvoRockerSwitchLook, OnAndOffPictures)
{
    const auto& c = GetParam();

    TvoRockerSwitch s ("switch");
    s.setSize (c.width, height);
    colourIn (s);
    s.cornerSize = c.cornerSize;
    s.fullSize = c.fullSize;
    s.paintFunction = c.version2 ? &TvoRockerSwitch::paint_Version2 : &TvoRockerSwitch::paint_Version1;

    // For a full-size switch 120 pixels wide, half is 60 and the body 120. For a fixed one 200
    // pixels wide, they are 40 and 80, which leaves 120 pixels that must stay untouched.
    const auto half = c.fullSize ? c.width / 2 : 40;
    const auto bodyWidth = c.fullSize ? c.width : 80;
    const auto insetKnob = c.version2 && c.cornerSize > 0.0f;

    for (const auto isOn : { true, false })
    {
        SCOPED_TRACE (isOn ? "on" : "off");
        // Setting the state from code skips the slide, so the picture can be taken without waiting
        // for a timer.
        s.setToggleState (isOn, juce::dontSendNotification);
        const auto image = render (s);

        // On: the knob covers the right half and the left half shows; off: the reverse.
        const auto knobX = isOn ? half : 0;
        const auto openX = isOn ? 0 : half;

        // The styles show the state in different parts. Style 1 changes the knob's colour, keeps
        // the body at background and draws the outline in the knob's colour. Style 2 keeps the
        // knob's colour, changes the body and has an outline colour of its own.
        const auto knobColour = c.version2 ? knob : (isOn ? on : knob);
        const auto bodyColour = c.version2 ? (isOn ? on : background) : background;
        const auto outlineColour = c.version2 ? outline : knob;

        // For the 120-pixel full-size looks in the on state, these three points are (90, 15) on
        // the knob, (30, 4) on the open body and (30, 0) on the outline.
        EXPECT_TRUE (colourNear (image, knobX + half / 2, height / 2, knobColour));
        EXPECT_TRUE (colourNear (image, openX + half / 2, 4, bodyColour));
        EXPECT_TRUE (colourNear (image, openX + half / 2, 0, outlineColour));

        // The rounded knob of style 2 sits 4 pixels inside its half, over the body.
        EXPECT_TRUE (colourNear (image, knobX + 3, height / 2, insetKnob ? bodyColour : knobColour));
        // With half at 60 and the switch on, the two edge points are x = 63 and x = 116. An inset
        // knob covers 64 up to 116, so both fall just outside it, while a knob filling its half
        // covers both.
        EXPECT_TRUE (colourNear (image, knobX + half - 4, height / 2, insetKnob ? bodyColour : knobColour));

        // Nothing is drawn beyond the body.
        if (bodyWidth < c.width)
        {
            EXPECT_TRUE (colourNear (image, bodyWidth + 5, height / 2, white));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Styles,
    TvoRockerSwitchLook,
    ::testing::Values (LookCase { "v1_square_80", false, 0.0f, false, 200 },
                       LookCase { "v1_oval_full", false, 15.0f, true, 120 },
                       LookCase { "v1_rounded_full_wide", false, 7.0f, true, 200 },
                       LookCase { "v2_square_full", true, 0.0f, true, 200 },
                       LookCase { "v2_rounded_80", true, 7.0f, false, 120 },
                       LookCase { "v2_oval_full", true, 15.0f, true, 120 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (TvoRockerSwitch, InstallerSwitchLooks)
{
    TvoRockerSwitch s ("RUN INSTALLER");
    makeInstallerSwitch (s);

    const juce::Colour grey (0xFF808080), green (0xFF80F080);

    // Each half of this switch is 60 pixels wide and the rounded knob is inset by 4, so in the on
    // state it begins at x = 64 and the body still shows at 62.
    s.setToggleState (true, juce::dontSendNotification);
    auto image = render (s);
    EXPECT_TRUE (colourNear (image, 8, 15, green));      // body, left of "YES"
    EXPECT_TRUE (colourNear (image, 62, 15, green));     // the margin left of the knob
    EXPECT_TRUE (colourNear (image, 90, 15, grey));      // knob over "NO"
    EXPECT_TRUE (colourNear (image, 90, 3, green));      // above the knob
    EXPECT_TRUE (colourNear (image, 1, 15, grey));       // outline
    EXPECT_TRUE (colourNear (image, 60, 0, grey));

    s.setToggleState (false, juce::dontSendNotification);
    image = render (s);
    EXPECT_TRUE (colourNear (image, 30, 15, grey));      // knob over "YES"
    // makeInstallerSwitch leaves backgroundColour alone, so this point depends on the default
    // letting the white ground through.
    EXPECT_TRUE (colourNear (image, 58, 15, white));     // the transparent body, right of the knob
    EXPECT_TRUE (colourNear (image, 110, 15, white));    // right of "NO"
    EXPECT_TRUE (colourNear (image, 118, 15, grey));     // outline

    // The shadow shape keeps the fixed body's width.
    EXPECT_EQ (s.getShape().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 30.0f));
}

TEST (TvoRockerSwitch, ShadowShapeIsEightyPixelsWideWhateverTheBody)
{
    for (const auto fullSize : { false, true })
    {
        // The widths lie below, at and above 80, so a shape that followed the component's width
        // would fail at 40 and 200. Only the height is taken from the component.
        for (const auto width : { 40, 80, 200 })
        {
            TvoRockerSwitch s ("switch");
            s.setSize (width, 24);
            s.cornerSize = 7.0f;
            s.fullSize = fullSize;

            const auto shape = s.getShape();
            EXPECT_EQ (shape.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 24.0f)) << fullSize << " " << width;
            // The corner arc of radius 7 is centred at (7, 7). The point (0.5, 0.5) is about 9.2
            // away from that centre, so it is outside the rounded shape but would be inside a
            // square one.
            EXPECT_FALSE (shape.contains (0.5f, 0.5f));     // rounded by cornerSize
        }
    }
}

TEST (TvoRockerSwitch, DisabledDrawsAtHalfOpacity)
{
    for (const auto version2 : { false, true })
    {
        // A component counts as disabled when its parent is, so the paler look must follow
        // isEnabled() and not just the switch's own flag.
        for (const auto disableParent : { false, true })
        {
            SCOPED_TRACE (juce::String (version2 ? "style 2" : "style 1") + (disableParent ? ", parent disabled" : ", disabled"));

            juce::Component parent;
            TvoRockerSwitch s ("switch");
            parent.addAndMakeVisible (s);
            s.setSize (80, height);
            colourIn (s);
            s.cornerSize = 0.0f;
            s.paintFunction = version2 ? &TvoRockerSwitch::paint_Version2 : &TvoRockerSwitch::paint_Version1;
            s.setToggleState (true, juce::dontSendNotification);

            (disableParent ? static_cast<juce::Component&> (parent) : s).setEnabled (false);

            const auto image = render (s);
            // The expected result of painting at opacity 0.5 over white: the blue knob, for
            // instance, comes out near (128, 128, 255).
            const auto halfOver = [] (juce::Colour c) { return white.interpolatedWith (c, 0.5f); };

            EXPECT_TRUE (colourNear (image, 60, height / 2, halfOver (version2 ? knob : on)));
            EXPECT_TRUE (colourNear (image, 20, 4, halfOver (version2 ? on : background)));
        }
    }
}

//==============================================================================
class TvoRockerSwitchClicks : public ::testing::Test
{
protected:
    // The window and the listener are already in place when this body runs, because members are
    // built before it.
    TvoRockerSwitchClicks()
    {
        s.setSize (80, height);
        colourIn (s);
    }

    void clickAtCentre (juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys keys = {})
    {
        widget_testing::click (s, { 40.0f, 15.0f }, buttons, keys);
    }

    // How far right the knob stands, from 0 for the left end to 1 for the right. The position runs
    // from 0 to 1 in both directions and the origin is 0 when turning on and 1 when turning off. A
    // position of 4/9 therefore means 4/9 on the way right, but 5/9 on the way back.
    float knobFraction() const { return std::abs (s.animationPosition - s.animationOrigin); }

    // The order of these members matters. The window and the reports both refer to the switch, so
    // it is built first and destroyed last.
    TvoRockerSwitch s { "switch" };
    widget_testing::ScopedDesktopWindow window { s };
    Reports reports { s };
};

TEST_F (TvoRockerSwitchClicks, ClickTogglesReportsOnceAndSlides)
{
    clickAtCentre();

    EXPECT_TRUE (s.getToggleState());
    EXPECT_EQ (reports.clickedStates, juce::Array<bool> ({ true }));
    EXPECT_EQ (reports.onClicks, 1);

    // The knob starts from where the old state had it and slides in 33 ms ticks.
    EXPECT_FLOAT_EQ (s.animationPosition, 0.0f);
    EXPECT_FLOAT_EQ (s.animationOrigin, 0.0f);
    EXPECT_TRUE (s.isTimerRunning());
    EXPECT_EQ (s.getTimerInterval(), 33);

    // A fatal check, since the picture and fraction below mean nothing while the knob is still
    // moving.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));
    EXPECT_FLOAT_EQ (knobFraction(), 1.0f);
    EXPECT_TRUE (colourNear (render (s), 60, height / 2, on));

    clickAtCentre();

    EXPECT_FALSE (s.getToggleState());
    EXPECT_EQ (reports.clickedStates, juce::Array<bool> ({ true, false }));
    EXPECT_EQ (reports.onClicks, 2);
    // The new slide starts with position 0 and origin 1, which gives the same place as the
    // finished slide before it, position 1 and origin 0.
    EXPECT_FLOAT_EQ (knobFraction(), 1.0f);  // still on the right, about to slide back

    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));
    EXPECT_FLOAT_EQ (knobFraction(), 0.0f);
    EXPECT_TRUE (colourNear (render (s), 20, height / 2, knob));
}

TEST_F (TvoRockerSwitchClicks, SlideTakesFiveTicksAndMovesPlaceAndColour)
{
    clickAtCentre();
    ASSERT_TRUE (s.isTimerRunning());

    // Ticks are driven by hand here (the loop is not pumped), so each one is counted.
    s.timerCallback();
    s.timerCallback();
    // This fits equal steps of 2/9: two ticks give 4/9, four give 8/9, and the fifth would pass 1
    // and is held there. That is why the timer must still run after the fourth tick and stop on
    // the fifth.
    EXPECT_NEAR (knobFraction(), 4.0f / 9.0f, 1.0e-5f);

    const auto image = render (s);
    // The knob travels 40 pixels, so its left edge is at about 17.8. The samples are then x = 37,
    // near the middle of the knob, and x = 14, on the body it has already uncovered.
    const auto knobLeft = 4.0f / 9.0f * 40.0f;
    // The colour blends by the same fraction as the place: 4/9 of the way from blue to the orange
    // on colour is about (113, 57, 142).
    EXPECT_TRUE (colourNear (image, (int) knobLeft + 20, height / 2, knob.interpolatedWith (on, 4.0f / 9.0f)));
    EXPECT_TRUE (colourNear (image, (int) knobLeft - 3, 4, background));

    s.timerCallback();
    s.timerCallback();
    EXPECT_TRUE (s.isTimerRunning());
    s.timerCallback();
    EXPECT_FALSE (s.isTimerRunning());
    EXPECT_FLOAT_EQ (s.animationPosition, 1.0f);
}

TEST_F (TvoRockerSwitchClicks, SecondClickDuringTheSlideTurnsBack)
{
    clickAtCentre();
    s.timerCallback();
    s.timerCallback();

    // The knob is 4/9 of the way right, but the first click has already switched the state on, so
    // this one switches it off.
    clickAtCentre();

    EXPECT_FALSE (s.getToggleState());
    EXPECT_EQ (reports.clickedStates, juce::Array<bool> ({ true, false }));
    // Restarted from the other side: the knob jumps to the right and slides back left.
    EXPECT_FLOAT_EQ (s.animationPosition, 0.0f);
    EXPECT_FLOAT_EQ (s.animationOrigin, 1.0f);
    EXPECT_TRUE (s.isTimerRunning());
    EXPECT_EQ (s.getTimerInterval(), 33);

    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));
    // The slide back ends with position 1 and origin 1, a distance of 0.
    EXPECT_FLOAT_EQ (knobFraction(), 0.0f);
    EXPECT_FALSE (s.getToggleState());
}

TEST_F (TvoRockerSwitchClicks, PopupClicksAndDisabledSwitchChangeNothing)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys buttons, keys;
        bool enabled;
    };

    // The cases share one switch and one set of reports, so each states its enabled flag in full,
    // and a report caused by an earlier case would also fail the later ones.
    const Case cases[] = {
        { "right button", juce::ModifierKeys::rightButtonModifier, {}, true },
        { "ctrl held", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, true },
        { "disabled", juce::ModifierKeys::leftButtonModifier, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        s.setEnabled (c.enabled);
        // Taken after setEnabled, because disabling alone makes the switch paler and would look
        // like a change caused by the click.
        const auto before = render (s);

        clickAtCentre (c.buttons, c.keys);

        EXPECT_FALSE (s.getToggleState());
        EXPECT_TRUE (reports.clickedStates.isEmpty());
        EXPECT_EQ (reports.onClicks, 0);
        EXPECT_FALSE (s.isTimerRunning());

        const auto after = render (s);
        EXPECT_TRUE (colourNear (after, 20, height / 2, before.getPixelAt (20, height / 2)));
        EXPECT_TRUE (colourNear (after, 60, height / 2, before.getPixelAt (60, height / 2)));
    }
}

TEST_F (TvoRockerSwitchClicks, AStateSetWhileTheKnobSlidesIsTheOneItComesToRestOn)
{
    // The installer's cancel path: a click turns the switch on, and the program turns it
    // back off while the knob is still on its way, before or after a few ticks.
    struct Case { const char* name; int ticks; juce::NotificationType notification; };
    const Case cases[] = {
        { "at once", 0, juce::dontSendNotification },
        { "after two ticks", 2, juce::dontSendNotification },
        { "after four ticks, notifying", 4, juce::sendNotification },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        s.setToggleState (false, juce::dontSendNotification);
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));

        clickAtCentre();
        ASSERT_TRUE (s.getToggleState());
        ASSERT_TRUE (s.isTimerRunning());
        EXPECT_NE (s.getState(), juce::Button::buttonDown) << "the press must not linger";

        for (int i = 0; i < c.ticks; ++i)
            s.timerCallback();

        const auto before = knobFraction();
        s.setToggleState (false, c.notification);
        EXPECT_FLOAT_EQ (knobFraction(), before) << "the knob turns back from where it is";

        ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));
        EXPECT_FALSE (s.getToggleState());

        const auto image = render (s);
        EXPECT_TRUE (colourNear (image, 20, height / 2, knob)) << "the knob rests on the left";
        EXPECT_TRUE (colourNear (image, 60, 4, background)) << "the right half is uncovered";
    }

    // A state set to the one the knob is heading for leaves the slide alone.
    clickAtCentre();
    s.timerCallback();
    s.setToggleState (true, juce::dontSendNotification);
    EXPECT_NEAR (knobFraction(), 2.0f / 9.0f, 1.0e-5f);
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! s.isTimerRunning(); }));
    EXPECT_TRUE (colourNear (render (s), 60, height / 2, on));
}

//==============================================================================
TEST (TvoRockerSwitch, StateFromCodeJumpsToTheEndPicture)
{
    // Both kinds of notification must give the same picture and animation values; only the reports
    // may differ.
    for (const auto notification : { juce::dontSendNotification, juce::sendNotification })
    {
        const auto notifies = notification != juce::dontSendNotification;
        SCOPED_TRACE (notifies ? "with notification" : "without notification");

        TvoRockerSwitch s ("switch");
        s.setSize (80, height);
        colourIn (s);
        Reports reports (s);

        s.setToggleState (true, notification);

        EXPECT_TRUE (s.getToggleState());
        EXPECT_FALSE (s.isTimerRunning());
        EXPECT_FLOAT_EQ (s.animationPosition, 1.0f);
        EXPECT_FLOAT_EQ (s.animationOrigin, 0.0f);
        EXPECT_TRUE (colourNear (render (s), 60, height / 2, on));
        EXPECT_EQ (reports.clickedStates, notifies ? juce::Array<bool> ({ true }) : juce::Array<bool>());

        s.setToggleState (false, notification);

        // Only the distance is checked, so the test does not fix which pair of equal values stands
        // for the left end.
        EXPECT_FLOAT_EQ (std::abs (s.animationPosition - s.animationOrigin), 0.0f);
        EXPECT_TRUE (colourNear (render (s), 20, height / 2, knob));
        EXPECT_EQ (reports.clickedStates, notifies ? juce::Array<bool> ({ true, false }) : juce::Array<bool>());
    }
}

TEST (TvoRockerSwitch, ListenerMayDeleteTheSwitchOnClick)
{
    auto s = std::make_unique<TvoRockerSwitch> ("switch");
    s->setSize (80, height);
    // Destroys the switch while its own click handling is still on the stack, so that code must
    // not touch a member once onClick has returned.
    s->onClick = [&s] { s.reset(); };

    widget_testing::click (*s, { 40.0f, 15.0f });

    // Shows that the handler really ran; without this the test would also pass if the click had
    // been ignored.
    EXPECT_EQ (s, nullptr);
}

TEST (TvoRockerSwitch, EmptyOrTinySwitchPaintsWithoutAssertions)
{
    // The corner radius of 7 is larger than both sides of the 4 x 3 switch, which also leaves
    // little or no room for an inset knob.
    for (const auto size : { juce::Point<int> (0, 0), juce::Point<int> (4, 3) })
    {
        for (const auto version2 : { false, true })
        {
            for (const auto corner : { 0.0f, 7.0f })
            {
                TvoRockerSwitch s ("switch");
                s.setSize (size.x, size.y);
                s.fullSize = true;
                s.cornerSize = corner;
                s.paintFunction = version2 ? &TvoRockerSwitch::paint_Version2 : &TvoRockerSwitch::paint_Version1;

                ::testing::internal::CaptureStderr();
                render (s);
                const auto log = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ (log.find ("JUCE Assertion"), std::string::npos) << log;
            }
        }
    }
}
