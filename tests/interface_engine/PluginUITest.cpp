/*
 * Checks how a PluginUI engine starts, turns an XML description into tabs and widgets, reports
 * user actions and is torn down. Most tests make a fresh engine, pass a named fixture or a short
 * inline description to ParseXmlUI, then fetch the results by ID or from the engine's own lists
 * such as panels and labels. Tests of widget actions listen through recordCalls, whose one list is
 * shared and emptied at each use. The table-driven tests that parse build a new engine per row, so
 * no row sees another's widgets. The last test needs a display and a real window, and it changes
 * global JUCE pointer state that it resets at its end.
 */
#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"
#include "XErrorTolerance.h"

#include <gtest/gtest.h>

namespace
{
    // Gives null both when the ID is unknown and when the widget has another type, because
    // dynamic_cast passes a null pointer through. Callers therefore check for null once before
    // using the result.
    template <typename Type>
    Type* find (PluginUI& ui, const juce::String& id)
    {
        return dynamic_cast<Type*> (ui.getChildComponentByID (id));
    }

    // Keeps the commas out of the macros: the preprocessor splits EXPECT_EQ arguments at commas
    // inside braces, but not at those inside a call's parentheses.
    juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

    // One report from valueCallback. The field order matters, because recordCalls fills it as a
    // braced list: code, id, value.
    struct Call
    {
        juce::String code, id;
        double value;
    };

    // The list is static, so the callback needs no capture and the returned pointer stays valid
    // after the engine is gone. The price is that a second call empties the list for holders of
    // the first pointer too, so only one recording can be in use at a time.
    juce::Array<Call>* recordCalls (PluginUI& ui)
    {
        static juce::Array<Call> calls;
        calls.clear();
        ui.valueCallback = [] (const juce::String& code, const juce::String& id, double value) { calls.add ({ code, id, value }); };
        return &calls;
    }
}

//==============================================================================
TEST (PluginUI, IsBuiltEmptyWithTheTabComponentAndTheTooltipWindow)
{
    PluginUI ui;

    // An assertion rather than an expectation, since the next lines fetch children 0 and 1. Their
    // order is also the drawing order, which puts the tooltip window above the tabs.
    ASSERT_EQ (ui.getNumChildComponents(), 2);
    EXPECT_EQ (ui.getChildComponent (0), ui.tabbedComponent.get());
    EXPECT_EQ (ui.getChildComponent (1), &ui.tooltipWindow);
    EXPECT_TRUE (ui.tabbedComponent->isVisible());
    EXPECT_EQ (ui.tabbedComponent->getNumTabs(), 0);
    EXPECT_EQ (ui.tabbedComponent->getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (ui.tabbedComponent->findColour (juce::TabbedComponent::outlineColourId).getARGB(), 0x00000000u);

    // The engine and its tooltip window must both resolve to the engine's own look-and-feel,
    // otherwise the colours checked below would not be the ones drawn.
    EXPECT_EQ (&ui.getLookAndFeel(), &ui.lookAndFeel);
    EXPECT_EQ (&ui.tooltipWindow.getLookAndFeel(), &ui.lookAndFeel);
    EXPECT_EQ (ui.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (ui.productWidth, 640);
    EXPECT_EQ (ui.productHeight, 480);

    const struct { int id; juce::uint32 argb; } colours[] =
    {
        { juce::ScrollBar::thumbColourId,          0xFFA0A0A8 },
        { juce::TextButton::buttonColourId,        0xFF000000 },
        { juce::ComboBox::backgroundColourId,      0xFA101010 },
        { juce::PopupMenu::backgroundColourId,     0xFA101010 },
        { juce::TooltipWindow::outlineColourId,    0xFF2D0F02 },
        { juce::TooltipWindow::backgroundColourId, 0xFFE2DD20 },
        { juce::TooltipWindow::textColourId,       0xFF101010 },
    };

    for (const auto& c : colours)
        EXPECT_EQ (ui.lookAndFeel.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST (PluginUI, ResizedFillsOnlyWhenVisible)
{
    PluginUI ui;
    // Odd bounds that no layout would produce, so any resize that touches the tabs shows up. The
    // engine is still hidden here, as JUCE components are until they are made visible.
    ui.tabbedComponent->setBounds (3, 4, 5, 6);
    ui.setSize (300, 200);
    EXPECT_EQ (ui.tabbedComponent->getBounds(), rect (3, 4, 5, 6));

    ui.setVisible (true);
    // The size has to differ from the 300 by 200 set before: JUCE calls resized only when the size
    // really changes.
    ui.setSize (320, 240);
    EXPECT_EQ (ui.tabbedComponent->getBounds(), rect (0, 0, 320, 240));
}

TEST (PluginUI, TabChangesReachTheCallbackOnlyWhenSet)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("installer-like-two-tabs"));

    // Moving to tab 1 also makes the later return to tab 0 a real change. Selecting the tab that
    // is already current would report nothing.
    ui.tabbedComponent->setCurrentTabIndex (1);    // no callback: dropped

    juce::Array<std::pair<int, juce::String>> changes;
    ui.tabChangedCallback = [&changes] (int index, const juce::String& name) { changes.add ({ index, name }); };
    ui.tabbedComponent->setCurrentTabIndex (0);

    ASSERT_EQ (changes.size(), 1);
    EXPECT_EQ (changes[0].first, 0);
    EXPECT_EQ (changes[0].second, "FIRST");
}

TEST (PluginUI, DestroysIncludedEnginesBeforeItsOwnPanels)
{
    // The listener stands outside the inner block, so it outlives both engines and can still
    // collect names while they are destroyed.
    struct DeletionOrder final : juce::ComponentListener
    {
        juce::StringArray order;
        void componentBeingDeleted (juce::Component& c) override { order.add (c.getName()); }
    } listener;

    {
        PluginUI outer;
        outer.ParseXmlUI (fixtures::get ("installer-like-two-tabs"));

        // The engine is owned by includedUIs but shown as a child of a panel. JUCE parents don't
        // own their children, so the owning lists alone decide when each component dies.
        auto* inner = outer.includedUIs.add (std::make_unique<PluginUI>());
        inner->ParseXmlUI (fixtures::get ("widgets"));
        inner->setName ("inner");
        outer.panels[0]->addAndMakeVisible (inner);

        inner->addComponentListener (&listener);    // its own panels go inside its destruction
        inner->panels[0]->addComponentListener (&listener);
        outer.panels[0]->addComponentListener (&listener);
        outer.getLabel ("lbl_A")->setName ("outer label");
        outer.getLabel ("lbl_A")->addComponentListener (&listener);
    }

    // JUCE sends componentBeingDeleted from the base class destructor, which runs after the
    // members of the derived class are gone. That is why panel_main, owned by the inner engine,
    // comes before inner itself. After that the outer engine drops its label, and its panel last,
    // so the panel that held the inner engine is still alive while that engine goes.
    EXPECT_EQ (listener.order.joinIntoString (","), "panel_main,inner,outer label,panel_first");
}

TEST (PluginUI, TearingDownBuildsNoNewTextBoxes)
{
    // A slider's text box is its child: a box made while the engine goes would show as
    // a child that was not there when the engine was built.
    // (Marked, since a new box may well take the old one's address.)
    struct NewChildren final : juce::ComponentListener
    {
        juce::StringArray rebuilt;

        // Called for removals as well as additions. A marked text box that is still present is
        // passed over, so only a child made after the marking adds the slider's ID.
        void componentChildrenChanged (juce::Component& c) override
        {
            for (auto* child : c.getChildren())
                if (! child->getProperties().contains ("builtWithTheEngine"))
                    rebuilt.add (c.getComponentID());
        }
    } listener;

    {
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            "<Parameter ID=\"s\" Type=\"Slider\" PosX=\"0\" PosY=\"0\" Width=\"300\" Height=\"30\"><Slider/></Parameter>"
            "<Parameter ID=\"k\" Type=\"CustomKnob\" PosX=\"0\" PosY=\"50\" Width=\"60\" Height=\"80\"><CustomKnob ShowTextBox=\"true\"/></Parameter>")));

        for (const auto* id : { "s", "k" })
        {
            auto* slider = dynamic_cast<juce::Slider*> (ui.getChildComponentByID (id));
            ASSERT_NE (slider, nullptr);
            // Exactly one child, the text box, is expected for both kinds of slider. With more
            // children, marking child 0 alone would leave others to be taken for new ones.
            ASSERT_EQ (slider->getNumChildComponents(), 1);
            // The mark goes on before the listener is added, and both happen while the engine is
            // whole, so whatever is recorded comes from the teardown at the end of this block.
            slider->getChildComponent (0)->getProperties().set ("builtWithTheEngine", true);
            slider->addComponentListener (&listener);
        }
    }

    EXPECT_TRUE (listener.rebuilt.isEmpty()) << listener.rebuilt.joinIntoString (",");
}

//==============================================================================
TEST (ParseXmlUI, ReadsTheProductAndSizesTheEngine)
{
    PluginUI ui;
    // Visibility comes before parsing because a hidden engine does not lay out its tabs on a
    // resize, and the panel bounds are compared below.
    ui.setVisible (true);
    ui.setTopLeftPosition (7, 9);
    ui.ParseXmlUI (fixtures::product (fixtures::panel (""), "Name=\"Demo\" Code=\"DEM1\" Width=\"800\" Height=\"600\" Indent=\"3\" TabHeight=\"25\""));

    EXPECT_EQ (ui.productName, "Demo");
    EXPECT_EQ (ui.productCode, "DEM1");
    // Parsing sets the size only; the position 7, 9 given beforehand is kept.
    EXPECT_EQ (ui.getBounds(), rect (7, 9, 800, 600));
    // A second engine of the same size without Indent serves as the yardstick, so the test needs
    // no knowledge of any other margins: Indent 3 must take 3 pixels off each side of the panel.
    PluginUI flush;
    flush.setVisible (true);
    flush.ParseXmlUI (fixtures::product (fixtures::panel (""), "Width=\"800\" Height=\"600\""));
    EXPECT_EQ (ui.panels[0]->getBounds(), flush.panels[0]->getBounds().reduced (3));    // the indent
    EXPECT_EQ (ui.tabbedComponent->getTabBarDepth(), 0);    // one panel: no tab bar

    PluginUI defaults;
    // A product without attributes falls back to 640 by 480, the same numbers a new engine holds
    // in productWidth and productHeight.
    defaults.ParseXmlUI ("<Product><MainWindow/></Product>");
    EXPECT_EQ (defaults.getBounds(), rect (0, 0, 640, 480));

    PluginUI huge;
    huge.ParseXmlUI ("<Product Width=\"99999999999\" Height=\"-99999999999\" TabHeight=\"99999999999\"><MainWindow/></Product>");
    // The numbers are too large for a 32-bit int. They must be limited to the maximum of
    // PositionExpression with their sign kept, not wrapped round.
    EXPECT_EQ (huge.productWidth, PositionExpression::maximumNumber);
    EXPECT_EQ (huge.productHeight, -PositionExpression::maximumNumber);
    // With no panel the bar keeps the depth that was asked for, after limiting, whereas the
    // one-panel product above ends with depth 0 despite its TabHeight of 25.
    EXPECT_EQ (huge.tabbedComponent->getTabBarDepth(), PositionExpression::maximumNumber);
}

TEST (ParseXmlUI, MalformedDocumentsBuildNothing)
{
    // Each row gives the number of tabs expected and whether the product's size was applied. The
    // two are separate: a product without MainWindow is sized but gets no tab. Product and
    // MainWindow match in any case, Panel only as written, and of two windows the first alone is
    // read.
    const struct { const char* what; juce::String text; int tabs; bool sized; } cases[] =
    {
        { "not XML",           "this is not XML <", 0, false },
        { "empty",             "", 0, false },
        { "wrong root",        "<Products Width=\"100\"><MainWindow><Panel Name=\"A\"/></MainWindow></Products>", 0, false },
        { "no MainWindow",     "<Product Width=\"100\" Height=\"50\"><Panel Name=\"A\"/></Product>", 0, true },
        { "lower-case root",   "<product Width=\"100\" Height=\"50\"><MainWindow><Panel Name=\"A\"/></MainWindow></product>", 1, true },
        { "lower-case window", "<Product Width=\"100\" Height=\"50\"><mainwindow><Panel Name=\"A\"/></mainwindow></Product>", 1, true },
        { "lower-case panel",  "<Product Width=\"100\" Height=\"50\"><MainWindow><panel Name=\"A\"/></MainWindow></Product>", 0, true },
        { "second window",     "<Product Width=\"100\" Height=\"50\"><MainWindow><Panel Name=\"A\"/></MainWindow>"
                               "<MainWindow><Panel Name=\"B\"/><Panel Name=\"C\"/></MainWindow></Product>", 1, true },
    };

    for (const auto& c : cases)
    {
        PluginUI ui;
        ui.ParseXmlUI (c.text);
        EXPECT_EQ (ui.tabbedComponent->getNumTabs(), c.tabs) << c.what;
        // A fresh engine has width 0, so a width of 100 shows that the root was accepted and its
        // attributes read. The row with the wrong root also says 100 and must not get it.
        EXPECT_EQ (ui.getWidth() == 100, c.sized) << c.what;
    }
}

TEST (ParseXmlUI, TypesAreComparedExactlyAndWidgetElementsIgnoringCase)
{
    // Two rules meet here. The Parameter tag and its Type value must match exactly, while the
    // child element that describes the widget matches in any case and may follow other elements. A
    // widget whose child element is missing is not built, except for ToggleButton, which needs
    // none.
    const struct { const char* what; const char* parameter; bool built; } cases[] =
    {
        { "exact",                 R"(<Parameter ID="x" Type="Label"><Label>t</Label></Parameter>)", true },
        { "lower-case type",       R"(<Parameter ID="x" Type="label"><Label>t</Label></Parameter>)", false },
        { "lower-case element",    R"(<Parameter ID="x" Type="Label"><label>t</label></Parameter>)", true },
        { "missing element",       R"(<Parameter ID="x" Type="Label"><Text>t</Text></Parameter>)", false },
        { "unknown type",          R"(<Parameter ID="x" Type="Gizmo"><Gizmo/></Parameter>)", false },
        { "toggle needs none",     R"(<Parameter ID="x" Type="ToggleButton"/>)", true },
        { "lower-case parameter",  R"(<parameter ID="x" Type="Label"><Label>t</Label></parameter>)", false },
        { "element after others",  R"(<Parameter ID="x" Type="TextButton"><Other/><TEXTBUTTON/></Parameter>)", true },
    };

    for (const auto& c : cases)
    {
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (c.parameter)));
        EXPECT_EQ (ui.getChildComponentByID ("x") != nullptr, c.built) << c.what;
    }
}

TEST (ParseXmlUI, RestrictionsKeepOrRemoveParameters)
{
    // Each row sets a restriction against a platform made of a standalone flag and a word. ShowIf
    // keeps the parameter when one of its tokens matches, HideIf removes it when one does, and
    // HideIf wins when both match. Tokens are case-sensitive and split at single spaces, so "Linux
    // Windows" gives Linux, an empty token and Windows, and the empty one hides the widget on Mac.
    // An attribute that is empty as a whole restricts nothing.
    const struct { const char* restriction; bool standalone; const char* word; bool built; } cases[] =
    {
        { R"(<Restriction ShowIf="Standalone"/>)",          true,  "Mac ",   true },
        { R"(<Restriction ShowIf="Standalone"/>)",          false, "Mac ",   false },
        { R"(<Restriction ShowIf="Mac"/>)",                 false, "Mac ",   true },
        { R"(<Restriction ShowIf="Linux"/>)",               false, "Mac ",   false },
        { R"(<Restriction ShowIf="Windows Mac"/>)",         false, "Mac ",   true },
        { R"(<Restriction ShowIf="mac"/>)",                 false, "Mac ",   false },
        { R"(<Restriction HideIf="Mac"/>)",                 false, "Mac ",   false },
        { R"(<Restriction HideIf="Mac"/>)",                 false, "Linux ", true },
        { R"(<Restriction HideIf="Linux Windows"/>)",       false, "Mac ",   true },
        { R"(<Restriction HideIf="Linux  Windows"/>)",      false, "Mac ",   false },    // the empty token matches
        { R"(<Restriction HideIf=" Linux"/>)",              false, "Mac ",   false },
        { R"(<Restriction HideIf="&quot;Mac &quot;"/>)",    false, "Mac ",   true },     // quotes stay in the token
        { R"(<Restriction ShowIf="" HideIf=""/>)",          false, "Mac ",   true },
        { R"(<restriction HideIf="Mac"/>)",                 false, "Mac ",   false },
        { R"(<Restriction ShowIf="Standalone" HideIf="Mac"/>)", true, "Mac ", false },
    };

    for (const auto& c : cases)
    {
        // Made anew for each row and before parsing, because restrictions are decided while the
        // description is read.
        fixtures::ScopedPlatform platform (c.standalone, juce::String (c.word));
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            R"(<Parameter ID="before" Type="Label" PosX="11" PosY="12" Width="13" Height="14"><Label>b</Label></Parameter>
               <Parameter ID="x" Type="Label" PosX="100" PosY="200" Width="300" Height="40"><Label>t</Label>)"
            + juce::String (c.restriction) + "</Parameter>")));

        EXPECT_EQ (ui.getChildComponentByID ("x") != nullptr, c.built) << c.restriction << " standalone " << c.standalone;
        // A removed parameter must leave no trace in lastBounds, which then still holds the 11,
        // 12, 13, 14 of the label before it. The parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        EXPECT_EQ (ui.lastBounds, (c.built ? PositionExpression::Bounds { 100, 200, 300, 40 }
                                           : PositionExpression::Bounds { 11, 12, 13, 14 })) << c.restriction;
    }
}

TEST (ParseXmlUI, LastBoundsFollowEveryParameterThatIsNotRemoved)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (R"(
        <Parameter ID="a" Type="Label" PosX="10" PosY="688" Width="120" Height="30"><Label>a</Label></Parameter>
        <Parameter ID="unknown" Type="Gizmo" PosX="last+130" PosY="last" Width="width-20" Height="10%"/>
        <Parameter ID="b" Type="Label" PosX="last+5" PosY="last" Width="last+0" Height="last+1"><Label>b</Label></Parameter>
    )", "ONE", "p1") + fixtures::panel (R"(
        <Parameter ID="c" Type="Label" PosX="last" PosY="last" Width="last" Height="50%"><Label>c</Label></Parameter>
        <Parameter ID="d" Type="Label"><Label>d</Label></Parameter>
    )", "TWO", "p2")));

    // The chain runs through the Gizmo, which builds no widget but still counts. Its x is 10 + 130
    // = 140, its y 688, its width 1024 - 20 = 1004 and its height 10% of 768, cut to 76. Label b
    // then adds 5 to x and 1 to the height, giving 145 and 77.
    EXPECT_EQ (ui.getChildComponentByID ("b")->getBounds(), rect (145, 688, 1004, 77));
    // The last bounds carry over from one panel to the next, so c starts at 145, 688. A bare
    // "last" serves as a position but gives 0 as a width, unlike "last+0" above, which gave 1004.
    // The height is half of 768.
    EXPECT_EQ (ui.getChildComponentByID ("c")->getBounds(), rect (145, 688, 0, 384));
    // A parameter with no position or size takes fixed defaults and does not inherit from the one
    // before, and those defaults become the new last bounds.
    EXPECT_EQ (ui.getChildComponentByID ("d")->getBounds(), rect (5, 5, 64, 32));
    EXPECT_EQ (ui.lastBounds, (PositionExpression::Bounds { 5, 5, 64, 32 }));
}

TEST (ParseXmlUI, PanelsBecomeTabsInDocumentOrder)
{
    // Not standalone, so the panel with the AudioMidiSettings function is left out altogether. It
    // is missing from the panels list as well as from the tabs, which makes p_b panel 1.
    fixtures::ScopedPlatform platform (false, juce::String ("Mac "));
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (R"(
        <Panel ID="p_a" Name="A" Color="0xFF112233"/>
        <Panel ID="p_audio" Name="AUDIO" SpecialFunction="AudioMidiSettings"/>
        <Panel ID="p_b" Name="B" Background="logo_Tvo_680x219.png"/>
        <Panel ID="p_c" Name="C" Background="missing.png"/>
        <Other Name="D"/>
    )"));

    EXPECT_EQ (ui.tabbedComponent->getTabNames(), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_NE (ui.tabbedComponent->getTabBarDepth(), 0);
    EXPECT_EQ (ui.tabbedComponent->getTabBackgroundColour (0).getARGB(), 0xFF112233u);
    // Panel B names no colour, so its tab takes the default dark grey.
    EXPECT_EQ (ui.tabbedComponent->getTabBackgroundColour (1).getARGB(), 0xFF202020u);

    ASSERT_EQ (ui.panels.size(), 3);
    // The panel's ID becomes its component name and the component ID stays empty, unlike widgets,
    // which carry theirs as component ID.
    EXPECT_EQ (ui.panels[0]->getName(), "p_a");
    EXPECT_TRUE (ui.panels[0]->getComponentID().isEmpty());
    EXPECT_EQ (ui.panels[0]->getDescription(), "Panel: A");

    // Two panels name a background but only one image can be found. The missing one adds no entry,
    // so an index into panelImages is not a panel index.
    ASSERT_EQ (ui.panelImages.size(), 1);
    EXPECT_EQ (ui.panelImages[0]->getParentComponent(), ui.panels[1]);
    EXPECT_EQ (ui.panelImages[0]->getBounds(), rect (0, 0, 680, 219));
    EXPECT_TRUE (ui.panelImages[0]->isVisible());

    // Takes over from the first platform for the rest of the test. Being declared later, it is
    // destroyed first, so the two end in reverse order.
    fixtures::ScopedPlatform standalone (true, juce::String ("Mac "));
    PluginUI inApplication;
    inApplication.ParseXmlUI (fixtures::product (R"(<Panel Name="A"/><Panel Name="AUDIO" SpecialFunction="AudioMidiSettings"/>)"));
    EXPECT_EQ (inApplication.tabbedComponent->getTabNames(), juce::StringArray ({ "A", "AUDIO" }));

    PluginUI flat;
    // Two panels would normally show a bar, as above, but a TabHeight of 0 hides it while both
    // tabs remain.
    flat.ParseXmlUI (fixtures::product (R"(<Panel Name="A"/><Panel Name="B"/>)", "TabHeight=\"0\""));
    EXPECT_EQ (flat.tabbedComponent->getNumTabs(), 2);
    EXPECT_EQ (flat.tabbedComponent->getTabBarDepth(), 0);
}

TEST (ParseXmlUI, APanelWithoutNameKeepsTabsAndContentsAligned)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (R"(
        <Panel ID="p_a" Name="A"><Parameter ID="w_a" Type="Label"><Label>a</Label></Parameter></Panel>
        <Panel ID="p_none" Name=""><Parameter ID="w_none" Type="Label"><Label>n</Label></Parameter></Panel>
        <Panel ID="p_b" Name="B"><Parameter ID="w_b" Type="Label"><Label>b</Label></Parameter></Panel>
    )"));

    EXPECT_EQ (ui.tabbedComponent->getTabNames(), juce::StringArray ({ "A", "B" }));
    // Tab 1 shows panel 2, because the unnamed panel takes a place in panels but not among the
    // tabs. Code that goes from a tab index to its panel must ask the tab component and not index
    // panels directly.
    EXPECT_EQ (ui.tabbedComponent->getTabContentComponentByTabName ("B"), ui.panels[2]);
    EXPECT_EQ (ui.tabbedComponent->getTabContentComponent (1), ui.panels[2]);
    EXPECT_EQ (ui.panels.size(), 3);
    EXPECT_NE (ui.getChildComponentByID ("w_none"), nullptr);    // built, owned, just not a tab
}

TEST (ParseXmlUI, LabelsReadTheirElement)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("widgets"));

    auto* plain = ui.getLabel ("lbl_Plain");
    ASSERT_NE (plain, nullptr);
    // A plain label must not be the clickable kind. It also lets the mouse through, so it can't
    // block a widget beneath it.
    EXPECT_EQ (dynamic_cast<PluginUI::ClickableLabel*> (plain), nullptr);
    EXPECT_EQ (plain->getText(), "Plaintext");
    EXPECT_EQ (plain->getName(), "lbl_Plain");
    // Both start as true, so the false values below can only come from the label.
    bool clicks = true, childClicks = true;
    plain->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    EXPECT_EQ (plain->findColour (juce::Label::textColourId).getARGB(), 0xFF101010u);
    EXPECT_EQ (plain->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (plain->getJustificationType(), juce::Label().getJustificationType());
    EXPECT_TRUE (plain->getTitle().isEmpty());

    auto* clickable = dynamic_cast<PluginUI::ClickableLabel*> (ui.getLabel ("lbl_Click"));
    ASSERT_NE (clickable, nullptr);
    EXPECT_EQ (clickable->getBounds(), rect (10, 50, 100, 18));
    EXPECT_FLOAT_EQ (clickable->getFont().getHeight(), 10.5f);
    EXPECT_TRUE (clickable->getFont().isItalic());
    EXPECT_FALSE (clickable->getFont().isBold());
    EXPECT_EQ (clickable->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (clickable->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    auto* bold = ui.getLabel ("lbl_Bold");
    EXPECT_FLOAT_EQ (bold->getFont().getHeight(), 24.0f);
    EXPECT_TRUE (bold->getFont().isBold());
    EXPECT_TRUE (bold->getFont().isItalic());
    EXPECT_EQ (bold->getJustificationType(), juce::Justification (juce::Justification::centredRight));
    EXPECT_EQ (bold->findColour (juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (bold->findColour (juce::Label::backgroundColourId).getARGB(), 0xFF00FF00u);

    // Recording starts after parsing, so the list holds only what the events below cause.
    auto* calls = recordCalls (ui);
    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    // The event is built by hand and passed straight to mouseUp, so no window or real pointer is
    // needed. Its position is 0, 0, inside the label.
    const juce::MouseEvent up (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, clickable, clickable,
                               juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    clickable->mouseUp (up);
    // The label is 100 by 18, so 500, 500 lies well outside it, and the release is still reported:
    // two releases, two calls.
    clickable->mouseUp (up.withNewPosition (juce::Point<float> (500.0f, 500.0f)));

    ASSERT_EQ (calls->size(), 2);
    EXPECT_EQ ((*calls)[0].code, "TST1");
    EXPECT_EQ ((*calls)[0].id, "lbl_Click");
    EXPECT_EQ ((*calls)[0].value, 0.0);
}

TEST (ParseXmlUI, UnnamedLabelsAreNumberedByTheLabelsSoFar)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (R"(
        <Parameter ID="cmb" Type="ComboBox"><ComboBox/></Parameter>
        <Parameter Type="Label"><Label>one</Label></Parameter>
        <Parameter ID="named" Type="Label"><Label>two</Label></Parameter>
        <Parameter ID="" Type="Label"><Label>three</Label></Parameter>
    )")));

    // The number in a generated name is the count of labels made before it, whoever made them. The
    // combo box caption is label 0, so the first unnamed label gets 1. The named one takes place 2
    // without using a number in its name, and the last, whose ID is empty, gets 3.
    ASSERT_EQ (ui.labels.size(), 4);
    EXPECT_EQ (ui.labels[0]->getComponentID(), "label_for_cmb");
    EXPECT_EQ (ui.labels[1]->getComponentID(), "_unnamed_label_1");
    EXPECT_EQ (ui.labels[1]->getName(), "_unnamed_label_1");
    EXPECT_EQ (ui.labels[3]->getComponentID(), "_unnamed_label_3");
}

TEST (ParseXmlUI, ButtonsTakeTextStateNamesAndTitles)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("widgets"));

    auto* toggle = find<juce::ToggleButton> (ui, "btn_Toggle");
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getButtonText(), "Toggle me");
    EXPECT_EQ (toggle->getName(), "Toggle me");
    EXPECT_EQ (toggle->getTitle(), "Help");                 // HelpText before Title
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_EQ (toggle->getBounds(), rect (10, 150, 120, 24));
    EXPECT_TRUE (ui.toggleButtons.contains (toggle));

    auto* one = find<juce::TextButton> (ui, "btn_Radio1");
    auto* two = find<juce::TextButton> (ui, "btn_Radio2");
    ASSERT_NE (one, nullptr);
    ASSERT_NE (two, nullptr);
    EXPECT_EQ (one->getTitle(), "First");
    EXPECT_EQ (two->getTitle(), "Two");                      // falls back to Label
    EXPECT_EQ (one->getRadioGroupId(), 7);
    EXPECT_TRUE (one->getClickingTogglesState());
    EXPECT_TRUE (one->getToggleState());
    EXPECT_FALSE (two->getToggleState());
    // The two radio buttons touch, so each is marked as connected only on the side that faces the
    // other.
    EXPECT_FALSE (one->isConnectedOnLeft());
    EXPECT_TRUE (one->isConnectedOnRight());
    EXPECT_TRUE (two->isConnectedOnLeft());
    EXPECT_FALSE (two->isConnectedOnRight());
    EXPECT_EQ (two->getBounds(), rect (70, 200, 60, 24));
    EXPECT_EQ (one->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFFF0F0F0u);
    EXPECT_EQ (one->findColour (juce::TextButton::textColourOffId).getARGB(), 0xFF000000u);
    EXPECT_EQ (one->findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xFF101010u);
    EXPECT_EQ (one->findColour (juce::TextButton::textColourOnId).getARGB(), 0xFFFFFFFFu);
    // Asks whether the colour was set on the button itself, since findColour would also return one
    // from the look-and-feel. Only the first radio button has its own.
    EXPECT_FALSE (two->isColourSpecified (juce::TextButton::buttonColourId));

    auto* text = find<juce::TextButton> (ui, "btn_Text");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getButtonText(), "DOWNLOAD");
    EXPECT_EQ (text->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF606060u);
    EXPECT_FALSE (text->getToggleState());
    EXPECT_EQ (ui.getLabel ("label_for_btn_Text"), nullptr);

    // Clicks report the toggle state after the click.
    auto* calls = recordCalls (ui);
    // triggerClick posts a message instead of clicking at once, so the calls arrive only while
    // messages are pumped. Three clicks give four reports.
    two->triggerClick();
    toggle->triggerClick();
    text->triggerClick();
    testing_support::pumpUntil ([calls] { return calls->size() == 4; }, 2000);

    // The radio group turns the first button off, and JUCE reports that as its click.
    juce::StringArray reported;
    for (const auto& call : *calls)
        reported.add (call.id + "=" + juce::String (call.value));

    // The toggle started on, so its click reports 0. The text button keeps no state and reports 0
    // too.
    EXPECT_EQ (reported.joinIntoString (" "), "btn_Radio1=0 btn_Radio2=1 btn_Toggle=0 btn_Text=0");
    EXPECT_FALSE (one->getToggleState());
}

TEST (ParseXmlUI, ShadowsAreMadeForTheTypesThatHaveThem)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("widgets"));

    ASSERT_EQ (ui.dropShadowers.size(), 1);
    auto* shadow = ui.dropShadowers[0];
    auto* button = ui.getChildComponentByID ("btn_Text");

    EXPECT_EQ (shadow->getBounds(), rect (292, 292, 120, 60));
    EXPECT_EQ (shadow->getShadow().colour.getARGB(), 0x80000000u);
    EXPECT_EQ (shadow->getShadow().radius, 10);
    EXPECT_EQ (shadow->getShadow().offset, juce::Point<int> (2, 2));

    auto* panel = ui.panels[0];
    EXPECT_EQ (shadow->getParentComponent(), panel);
    // The shadow sits directly below its button among the panel's children. JUCE draws children in
    // index order, so it appears behind the button but above whatever was added earlier.
    EXPECT_EQ (panel->getIndexOfChildComponent (button), panel->getIndexOfChildComponent (shadow) + 1);

    // Partial shadows: missing parts count as empty.
    PluginUI partial;
    partial.ParseXmlUI (fixtures::product (fixtures::panel (
        R"(<Parameter ID="b" Type="TextButton" Shadow="0xFF000000" PosX="50" PosY="60" Width="10" Height="10"><TextButton/></Parameter>
           <Parameter ID="t" Type="ToggleButton" Shadow="0xFF000000,4,1,1"/>
           <Parameter ID="g" Type="Group" Shadow="0xFF000000,4,1,1"/>)")));
    // All three parameters carry a Shadow, but only the text button gets one; the toggle button
    // and the group are passed over.
    ASSERT_EQ (partial.dropShadowers.size(), 1);
    // With only a colour given, radius and offset count as 0, so the shadow covers exactly the
    // button's own rectangle.
    EXPECT_EQ (partial.dropShadowers[0]->getBounds(), rect (50, 60, 10, 10));
}

TEST (ParseXmlUI, ComboBoxesTakeTheirItemsAndAlwaysACaption)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("widgets"));

    auto* combo = find<juce::ComboBox> (ui, "cmb_Plain");
    ASSERT_NE (combo, nullptr);
    EXPECT_EQ (combo->getNumItems(), 2);
    EXPECT_EQ (combo->getSelectedId(), 2);
    EXPECT_TRUE (combo->isTextEditable());
    EXPECT_EQ (&combo->getLookAndFeel(), &ui.lookAndFeel);

    auto* caption = ui.getLabel ("label_for_cmb_Plain");
    // A combo box without a caption text still gets a label: empty, unnamed and with a fully
    // transparent text colour. Code that looks up the label of a combo box can rely on finding
    // one, which is not so for text buttons.
    ASSERT_NE (caption, nullptr);
    EXPECT_TRUE (caption->getText().isEmpty());
    EXPECT_TRUE (caption->getName().isEmpty());
    EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0x00000000u);
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 20.0f);
    EXPECT_EQ (caption->getAttachedComponent(), combo);
    EXPECT_FALSE (caption->isAttachedOnLeft());
    EXPECT_EQ (caption->getParentComponent(), ui.panels[0]);

    auto* left = ui.getLabel ("label_for_cmb_Left");
    ASSERT_NE (left, nullptr);
    EXPECT_EQ (left->getText(), "Pick");
    EXPECT_TRUE (left->isAttachedOnLeft());
    EXPECT_EQ (left->findColour (juce::Label::textColourId).getARGB(), 0xFF102030u);
    EXPECT_FLOAT_EQ (left->getFont().getHeight(), 15.0f);
    EXPECT_LE (left->getRight(), 500);

    auto* calls = recordCalls (ui);
    // The synchronous notification runs the callback before the call returns, so nothing has to be
    // pumped. Selecting ID 0 clears the choice, and that is reported as 0.
    combo->setSelectedId (1, juce::sendNotificationSync);
    combo->setSelectedId (0, juce::sendNotificationSync);
    ASSERT_EQ (calls->size(), 2);
    EXPECT_EQ ((*calls)[0].value, 1.0);
    EXPECT_EQ ((*calls)[1].value, 0.0);
}

TEST (ParseXmlUI, GroupsTakeTheirStyleColoursAndTitle)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("groups"));

    // Style 0 is what a group gets when no other style applies, as grp_Empty shows. Centring the
    // title is checked apart from the style, since grp_Both shares style 1 with grp_Filled but is
    // not centred.
    const struct { const char* id; int style; bool centred; } cases[] =
    {
        { "grp_Classic", 0, false },
        { "grp_Filled",  1, true },
        { "grp_Both",    1, false },    // "Custom" is tested first
        { "grp_Framed",  2, false },
        { "grp_Empty",   0, false },
    };

    ASSERT_EQ (ui.groups.size(), 5);

    for (const auto& c : cases)
    {
        auto* group = find<TvoCustomGroupComponent> (ui, c.id);
        ASSERT_NE (group, nullptr) << c.id;
        EXPECT_EQ (group->style, c.style) << c.id;
        EXPECT_EQ (group->getTextLabelPosition().testFlags (juce::Justification::horizontallyCentred), c.centred) << c.id;
        EXPECT_EQ (group->getName(), c.id);
        EXPECT_TRUE (group->getTitle().isEmpty());
    }

    auto* filled = find<TvoCustomGroupComponent> (ui, "grp_Filled");
    EXPECT_EQ (filled->getText(), "Filled");
    EXPECT_EQ (filled->getBounds(), rect (120, 10, 100, 100));
    EXPECT_EQ (filled->findColour (juce::GroupComponent::textColourId).getARGB(), 0xFFE0C0A0u);
    // The outline is derived from the text colour by dividing each channel by 1.8 and dropping the
    // fraction: 192 / 1.8 = 106.67 becomes 106, or 0x6A. The alpha stays at FF.
    EXPECT_EQ (filled->findColour (juce::GroupComponent::outlineColourId).getARGB(), 0xFF7C6A58u);    // 224/1.8, 192/1.8, 160/1.8
    EXPECT_EQ (ui.dropShadowers.size(), 0);
}

//==============================================================================
namespace
{
    /** Feeds a pointer event to the window's peer, as the platform layer does. */
    void sendPointer (juce::Component& window, juce::Point<float> position, juce::ModifierKeys mods)
    {
        // JUCE keeps the current modifiers in one static value for the whole program, so it is set
        // to agree with the event. Whoever calls this must clear it afterwards.
        juce::ModifierKeys::currentModifiers = mods;

        // A component that is not on the desktop has no peer, and the event is then silently
        // dropped. The window must be shown first.
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }
}

TEST (PluginUIOnScreen, AShownTipHidesWhenTheWidgetUnderItIsPressed)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    testing_support::tolerateXErrors();

    PluginUI ui;
    ui.setBounds (0, 0, 300, 200);
    juce::Label tipped ("tipped", "Tipped");
    tipped.setTooltip ("What this does");
    tipped.setBounds (20, 20, 120, 30);
    ui.addAndMakeVisible (tipped);

    // Declared last and so destroyed first, while the engine and the label it shows still exist.
    juce::Component window;
    window.setBounds (10, 10, 300, 200);
    window.addAndMakeVisible (ui);
    window.addToDesktop (0);
    window.setVisible (true);

    // JUCE shows tips only to the program that has the focus, and follows the display's
    // own pointer: the window takes the focus and the pointer is put on the widget.
    const juce::Point<float> onLabel (60.0f, 35.0f);
    ASSERT_TRUE (testing_support::pumpUntil ([&window]
    {
        // Asked for again on each try, since the window manager grants the focus in its own time
        // and may ignore an early request.
        window.toFront (true);
        return juce::Process::isForegroundProcess();
    })) << "the test window never got the focus";
    juce::Desktop::setMousePosition (window.localPointToGlobal (onLabel.roundToInt()));
    // No button is down, so this counts as a plain move. It tells JUCE at once that the pointer is
    // over the label.
    sendPointer (window, onLabel, {});
    // The tip window is a visible child of no size until a tip shows.
    ASSERT_TRUE (testing_support::pumpUntil ([&ui] { return ui.tooltipWindow.isVisible() && ! ui.tooltipWindow.getBounds().isEmpty(); }, 10000))
        << "the tip never appeared over the widget";

    // A press followed at once by the release. Both go in before messages are pumped, so the wait
    // below begins with no button held down.
    sendPointer (window, onLabel, juce::ModifierKeys::leftButtonModifier);
    sendPointer (window, onLabel, {});
    EXPECT_TRUE (testing_support::pumpUntil ([&ui] { return ! ui.tooltipWindow.isVisible(); }, 5000))
        << "the tip stayed up after the widget under it was pressed";

    // The modifiers and the pointer belong to the whole process. Clearing the first and moving the
    // second off the window keeps later tests from starting with a stray hover or button state.
    juce::ModifierKeys::currentModifiers = {};
    window.removeFromDesktop();
    juce::Desktop::setMousePosition ({ 1200, 1000 });
}
