// Real clicks on the engine's buttons, switches and lists, through a window and JUCE's
// mouse dispatch, and what reaches the value callback.

#include "../widgets/PeerMouse.h"
#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "ProcessTree.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The widgets do not overlap, so a click at a widget's centre meets that one alone.
    // Default="1" starts a latching button switched on, so its first click reports 0. The code
    // RTE1 is the first word of each recorded call.
    const juce::String routingDescription = fixtures::product (fixtures::panel (R"(
        <Parameter ID="img_latch" Type="ImgButton" Default="1" PosX="10" PosY="10" Width="60" Height="60">
            <ImgButton ButtonImage="icon.png" ButtonType="Latch" Frames="4"/>
        </Parameter>
        <Parameter ID="img_push" Type="ImgButton" Default="1" PosX="80" PosY="10" Width="60" Height="60">
            <ImgButton ButtonImage="icon.png" Frames="4"/>
        </Parameter>
        <Parameter ID="sq_latch" Type="SquareButton" Label="L" PosX="150" PosY="10" Width="60" Height="30">
            <SquareButton/>
        </Parameter>
        <Parameter ID="sq_push" Type="SquareButton" Label="P" Default="1" PosX="220" PosY="10" Width="60" Height="30">
            <SquareButton ButtonType="Momentary"/>
        </Parameter>
        <Parameter ID="svg_latch" Type="SVGButton" Default="1" PosX="290" PosY="10" Width="60" Height="30">
            <SVGButton ButtonType="Latch"/>
        </Parameter>
        <Parameter ID="svg_push" Type="SVGButton" HelpText="Does the thing" PosX="360" PosY="10" Width="60" Height="30">
            <SVGButton ButtonType="Momentary"/>
        </Parameter>
        <Parameter ID="logo" Type="SingleImgButton" PosX="10" PosY="100" Width="186" Height="60">
            <SingleImgButton ButtonImage="logo_Tvo_680x219.png"/>
        </Parameter>
        <Parameter ID="rocker" Type="RockerSwitch" Label="RUN" Default="1" PosX="220" PosY="100" Width="120" Height="30">
            <RockerSwitch Version="2" FullSize="true"/>
        </Parameter>
        <Parameter ID="cmb" Type="CustomComboBox" Default="5" PosX="10" PosY="200" Width="200" Height="30">
            <CustomComboBox AnimationTime="10">
                <Item ID="5" Text="Five"/>
                <Item ID="7" Text="Seven"/>
            </CustomComboBox>
        </Parameter>
        <Parameter ID="led" Type="LED" PosX="400" PosY="100" Width="20" Height="20"><LED Color="0xFFFF0000"/></Parameter>
        <Parameter ID="pad" Type="PadXY" PosX="230" PosY="160" Width="100" Height="100">
            <PadXY BackgroundImage="meters_pad_background_200x200.png" KnobImage="meters_pad_handle_20x20.png"
                   ParameterID_X="pad_x" ParameterID_Y="pad_y"/>
        </Parameter>
        <Parameter ID="roll" Type="RollerBox" Default="3" PosX="350" PosY="300" Width="100" Height="30">
            <RollerBox><Item Text="One" ID="1"/><Item Text="Two" ID="2"/><Item Text="Three" ID="3"/></RollerBox>
        </Parameter>
        <Parameter ID="sel" Type="ImgSlideSelector" Min="0" Max="1" PosX="450" PosY="200" Width="60" Height="40">
            <ImgSlideSelector SlideImage="selectors_slides5_60x40.png" Frames="5"/>
        </Parameter>
    )"), "Name=\"Routing\" Code=\"RTE1\" Width=\"600\" Height=\"400\"");

    /** The engine in a window of its own, recording every value-callback call from the
        moment before the description is read. */
    class EngineInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // After a skip here GoogleTest leaves out the test body but still runs TearDown, which
            // then finds both pointers null; resetting them does nothing.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            // A web view of an earlier test in this process may still be going: when its
            // processes end, the display moves its focus, and a focus change closes an
            // open list. Their end, and the display's word on it, come first.
            testing_support::pumpUntil ([] { return process_tree::descendantsOf (getpid()).empty(); }, 10000);
            // The processes being gone does not mean that the focus change has been delivered yet,
            // so messages are handled a little longer before the window is made.
            testing_support::pump (200);

            ui = std::make_unique<PluginUI>();
            ui->valueCallback = [this] (const juce::String& code, const juce::String& id, double value)
            {
                // One call becomes one line, such as "RTE1 cmb 7": code, ID and value. The tests
                // compare these strings whole, so a change of format here changes every expected
                // text below.
                calls.add (code + " " + id + " " + juce::String (value));
            };

            ui->setTopLeftPosition (10, 10);
            ui->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            ui->setVisible (true);
            ui->ParseXmlUI (routingDescription);
            // The mouse is made last, when the engine is already on the desktop and its widgets
            // are built.
            mouse = std::make_unique<PeerMouse> (*ui);
        }

        void TearDown() override
        {
            // The mouse was built from a reference to the engine, so it goes first. The engine
            // goes next, while the list its callback writes to still exists.
            mouse.reset();
            ui.reset();
        }

        // The ID must be one that the description holds: jassert checks it in debug builds only,
        // and the result is dereferenced at once.
        juce::Component& widget (const juce::String& id)
        {
            auto* c = ui->getChildComponentByID (id);
            jassert (c != nullptr);
            return *c;
        }

        // Hands over the recorded calls and empties the list, so each check sees just what
        // happened since the one before. A call left over from an earlier step therefore fails the
        // next comparison.
        juce::StringArray takeCalls()
        {
            auto taken = calls;
            calls.clear();
            return taken;
        }

        std::unique_ptr<PluginUI> ui;
        std::unique_ptr<PeerMouse> mouse;
        juce::StringArray calls;
    };
}

TEST_F (EngineInWindow, BuildingAndSettingFromCodeReportNothing)
{
    // The callback was in place before the description was read, so this covers the Default values
    // being applied.
    EXPECT_EQ (takeCalls(), juce::StringArray());

    for (const auto* id : { "img_latch", "img_push", "sq_latch", "sq_push", "svg_latch", "svg_push", "rocker", "cmb", "led", "pad", "roll", "sel" })
    {
        // On and then off makes each button change at least once, whatever state it starts in:
        // "img_latch" is already on and changes at 0.0, "sq_latch" is off and changes at 1.0.
        ui->Update (id, 1.0, juce::dontSendNotification);
        ui->Update (id, 0.0, juce::dontSendNotification);
    }

    EXPECT_EQ (takeCalls(), juce::StringArray());
}

TEST_F (EngineInWindow, EachClickReportsOnceWithTheValueOfItsKind)
{
    // Latching kinds report their new state and so alternate, from 1 to 0 or from 0 to 1 depending
    // on Default. Momentary kinds report 0 for each click, with Default="1" as in "sq_push" or
    // without it as in "svg_push". "img_push" names no ButtonType and behaves as momentary.
    const struct { const char* id; const char* firstClick; const char* secondClick; } cases[] =
    {
        { "img_latch", "RTE1 img_latch 0", "RTE1 img_latch 1" },    // starts on from Default
        { "img_push",  "RTE1 img_push 0",  "RTE1 img_push 0" },
        { "sq_latch",  "RTE1 sq_latch 1",  "RTE1 sq_latch 0" },
        { "sq_push",   "RTE1 sq_push 0",   "RTE1 sq_push 0" },
        { "svg_latch", "RTE1 svg_latch 0", "RTE1 svg_latch 1" },
        { "svg_push",  "RTE1 svg_push 0",  "RTE1 svg_push 0" },
        { "logo",      "RTE1 logo 0",      "RTE1 logo 0" },
        { "rocker",    "RTE1 rocker 0",    "RTE1 rocker 1" },
    };

    for (const auto& c : cases)
    {
        auto& target = widget (c.id);
        mouse->click (mouse->centreOf (target));
        // Comparing with a list of one entry also fixes the number of reports: a button that
        // reported both on press and on release would fail here.
        EXPECT_EQ (takeCalls(), juce::StringArray (c.firstClick)) << c.id;
        mouse->click (mouse->centreOf (target));
        EXPECT_EQ (takeCalls(), juce::StringArray (c.secondClick)) << c.id;
    }

    // A click on a lamp goes nowhere.
    mouse->click (mouse->centreOf (widget ("led")));
    EXPECT_EQ (takeCalls(), juce::StringArray());

    // The momentary button with a help text showed its bubble.
    ASSERT_NE (ui->helpBubble, nullptr);
    // "svg_push" is the one parameter with a HelpText. Its bubble is still there after the clicks
    // on the widgets that follow it in the table.
    EXPECT_EQ (ui->helpBubble->getTitle(), "Does the thing");
    ui->helpBubble.reset();
}

TEST_F (EngineInWindow, ARockerSwitchReportsItsNewStateAndShowsIt)
{
    // A cast to a reference throws if the widget is of another type, so the test fails here and
    // not through a null pointer later.
    auto& rocker = dynamic_cast<TvoRockerSwitch&> (widget ("rocker"));
    ASSERT_TRUE (rocker.getToggleState());

    mouse->click (mouse->centreOf (rocker));
    EXPECT_EQ (takeCalls(), juce::StringArray ("RTE1 rocker 0"));
    EXPECT_FALSE (rocker.getToggleState());

    // Set from code afterwards: shown, not reported.
    ui->Update ("rocker", 1.0, juce::dontSendNotification);
    EXPECT_TRUE (rocker.getToggleState());
    EXPECT_EQ (takeCalls(), juce::StringArray());
}

TEST_F (EngineInWindow, ChoosingAListItemReportsTheChosenId)
{
    auto& combo = dynamic_cast<TvoCustomComboBox&> (widget ("cmb"));
    ASSERT_EQ (combo.selectedId, 5);

    // Other test processes' windows may take the focus, which closes an open list.
    combo.setMouseClickGrabsKeyboardFocus (false);
    combo.listContainer.setMouseClickGrabsKeyboardFocus (false);

    for (auto* item : combo.items)
        item->setMouseClickGrabsKeyboardFocus (false);

    auto& animator = juce::Desktop::getInstance().getAnimator();

    mouse->click (mouse->centreOf (combo));
    // The list slides open. Until the animation has ended its items are still moving, and a click
    // aimed at an item's centre could miss it.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return combo.isOpen && ! animator.isAnimating (&combo.listViewport); }));
    EXPECT_EQ (takeCalls(), juce::StringArray());      // opening reports nothing

    auto* seven = combo.items[1];
    ASSERT_TRUE (seven->isShowing());
    mouse->click (mouse->centreOf (*seven));
    // The report carries the item's ID, 7, and not its index in the list, 1.
    EXPECT_EQ (takeCalls(), juce::StringArray ("RTE1 cmb 7"));
    EXPECT_EQ (combo.selectedText, "Seven");

    // Closing is waited for as well, so that a second report made while the list folds up would be
    // caught by the last check.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! combo.isOpen && ! animator.isAnimating (&combo.listViewport); }));
    EXPECT_EQ (takeCalls(), juce::StringArray());
}

TEST_F (EngineInWindow, APadReportsBothAxesForEveryMouseEventUnderItsTwoIds)
{
    auto& pad = widget ("pad");

    // Travel 0 ... 90 on both axes: the handle's centre follows the pointer.
    mouse->move (mouse->at (pad, { 10, 10 }));
    // The press alone already reports, before any drag: (10 - 10) / 90 = 0 on both axes. The move
    // before it reports nothing.
    mouse->down (mouse->at (pad, { 10, 10 }));
    mouse->drag (mouse->at (pad, { 55, 55 }));
    // The release is 20 pixels below the pad, which is 100 high. JUCE still sends it to the
    // component that was pressed, and (120 - 10) / 90 = 1.22 is held to 1. The x axis is reported
    // again although it stayed at (55 - 10) / 90 = 0.5.
    mouse->up (mouse->at (pad, { 55, 120 }));

    EXPECT_EQ (takeCalls().joinIntoString ("|"),
               "RTE1 pad_x 0|RTE1 pad_y 0|RTE1 pad_x 0.5|RTE1 pad_y 0.5|RTE1 pad_x 0.5|RTE1 pad_y 1");
}

TEST_F (EngineInWindow, ARollerBoxReportsTheItemEachClickMovesTo)
{
    auto& roll = dynamic_cast<TvoRollerBox&> (widget ("roll"));
    // Default="3" is an item ID; the item with that ID is the last of three, at index 2, so the
    // first click has to wrap.
    ASSERT_EQ (roll.selectedIndex, 2);

    mouse->click (mouse->centreOf (roll));
    EXPECT_EQ (takeCalls(), juce::StringArray ("RTE1 roll 1"));      // wrapped to the first
    mouse->click (mouse->centreOf (roll));
    EXPECT_EQ (takeCalls(), juce::StringArray ("RTE1 roll 2"));

    // A press dragged past the threshold is no click.
    const auto centre = mouse->centreOf (roll);
    mouse->down (centre);
    // Five pixels sideways from the centre is still well inside the box, so it is the distance
    // that cancels the click and not leaving the widget.
    mouse->drag (centre + juce::Point<float> (5.0f, 0.0f));
    mouse->up (centre + juce::Point<float> (5.0f, 0.0f));
    EXPECT_EQ (takeCalls(), juce::StringArray());
    EXPECT_EQ (roll.selectedIndex, 1);
}

TEST_F (EngineInWindow, ASlideSelectorReportsTheSlidePositionInItsRangeOnce)
{
    auto& sel = dynamic_cast<TvoImageSlideSelector&> (widget ("sel"));
    // Both conditions are needed: the snapping must have ended and the view must stand exactly at
    // the target.
    const auto restsAtItsSlide = [&sel] { return ! sel.isSnapping() && sel.getViewPositionX() == sel.targetX; };

    // Five slides over 0 ... 1 lie 0.25 apart, so slides 1 and 2 report 0.25 and 0.5.
    for (const auto* expected : { "RTE1 sel 0.25", "RTE1 sel 0.5" })
    {
        // The right edge zone steps one slide forward.
        mouse->click (mouse->at (sel, { 55, 20 }));
        // The report is taken right after the click, while the strip may still be moving. Should
        // coming to rest report again, the next takeCalls would find the extra entry.
        EXPECT_EQ (takeCalls(), juce::StringArray (expected));
        ASSERT_TRUE (testing_support::pumpUntil (restsAtItsSlide));
    }

    // Moved from code: shown, not reported, also once the strip has come to rest there.
    ui->Update ("sel", 1.0, juce::dontSendNotification);
    EXPECT_EQ (sel.currentSlide, 4);
    // The target is tested too, because the strip was already at rest at slide 2, x = 120. Slide 4
    // lies at 4 * 60 = 240.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return sel.targetX == 240 && restsAtItsSlide(); }));
    EXPECT_EQ (takeCalls(), juce::StringArray());
}

TEST (IncludedEngineInWindow, ClicksInsideReportTheIncludedCode)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    PluginUI ui;
    juce::StringArray calls;

    ui.setTopLeftPosition (10, 10);
    ui.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ui.setVisible (true);
    ui.ParseXmlUI (fixtures::product (fixtures::panel (R"(
        <Parameter ID="inc" Type="Include" PosX="20" PosY="20" Width="300" Height="200"><Include File="sub-panel.xml"/></Parameter>
    )"), "Name=\"Outer\" Code=\"OUT1\" Width=\"400\" Height=\"300\""));

    // Installed after building, as the application does.
    ui.valueCallback = [&calls] (const juce::String& code, const juce::String& id, double value)
    {
        calls.add (code + " " + id + " " + juce::String (value));
    };

    ASSERT_EQ (ui.includedUIs.size(), 1);
    auto* button = ui.includedUIs[0]->getChildComponentByID ("btn_Sub");
    auto* toggle = ui.includedUIs[0]->getChildComponentByID ("btn_SubToggle");
    ASSERT_NE (button, nullptr);
    ASSERT_NE (toggle, nullptr);

    {
        // The mouse lives in this block only, so it is gone before the engine it refers to.
        PeerMouse mouse (ui);
        mouse.click (mouse.centreOf (*button));
        mouse.click (mouse.centreOf (*toggle));
    }

    // The reports carry SUB1, the included engine's own code, and not OUT1. They reach a callback
    // set on the outer engine alone, after the inner one had been built. The plain button reports
    // 0, the toggle its new state, 1.
    EXPECT_EQ (calls, juce::StringArray ({ "SUB1 btn_Sub 0", "SUB1 btn_SubToggle 1" }));
}
