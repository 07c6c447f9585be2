/*
 * Checks how a built PluginUI is searched and changed by ID: setting widget values, finding child
 * components, tabs and labels, and showing or hiding a list of components. Each test parses a
 * description into a fresh engine and compares what the lookups return with the engine's own
 * arrays. Tests of included interfaces hang a second engine on a panel of the outer one, so the
 * outer description has to be parsed first. The pointers compared here belong to those engines and
 * end with them.
 */
#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The two parameters named "shared" end up in different arrays, toggleButtons and textButtons,
    // so one Update call has to reach both. No parameter gives a position, so the combo box gets
    // the default bounds that the fading test checks at its end.
    const juce::String sharedIds = fixtures::product (fixtures::panel (R"(
        <Parameter ID="shared" Type="ToggleButton"/>
        <Parameter ID="shared" Type="RadioButton"><RadioButton/></Parameter>
        <Parameter ID="cmb" Type="ComboBox" Label="Choose"><ComboBox><Item ID="1" Text="a"/><Item ID="2" Text="b"/></ComboBox></Parameter>
        <Parameter ID="lbl" Type="Label"><Label>x</Label></Parameter>
    )"));

    // Its IDs do not occur in sharedIds, so a hit on one of them proves that the search went into
    // the included engine.
    const juce::String included = fixtures::product (fixtures::panel (R"(
        <Parameter ID="inner_toggle" Type="ToggleButton"/>
        <Parameter ID="inner_label" Type="Label"><Label>inner</Label></Parameter>
    )", "INNER", "panel_inner"), "Name=\"Inner\" Code=\"INR1\"");

    /** Builds an included engine the way an Include element does: owned by the list,
        shown on a panel. */
    PluginUI& include (PluginUI& outer, const juce::String& description, int panelIndex = 0)
    {
        // The list owns the engine; the panel below only shows it.
        auto* inner = outer.includedUIs.add (std::make_unique<PluginUI>());
        inner->ParseXmlUI (description);
        // Must follow the parse, which reads productName. This ID is what lets the outer engine
        // find "Inner" as a child of its panel.
        inner->setComponentID (inner->productName);
        outer.panels[panelIndex]->addAndMakeVisible (inner);
        return *inner;
    }
}

TEST (Update, SetsEveryMatchingWidgetWithoutNotifying)
{
    PluginUI ui;
    ui.ParseXmlUI (sharedIds);
    auto& inner = include (ui, included);

    // Both engines count into this one variable, so a notification from either of them shows up.
    int calls = 0;
    ui.valueCallback = [&calls] (const juce::String&, const juce::String&, double) { ++calls; };
    inner.valueCallback = ui.valueCallback;

    ui.Update ("shared", 1.0, juce::dontSendNotification);
    EXPECT_TRUE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (ui.textButtons[0]->getToggleState());

    ui.Update ("inner_toggle", 1.0, juce::dontSendNotification);
    EXPECT_TRUE (inner.toggleButtons[0]->getToggleState());

    ui.Update ("shared", 0.0, juce::dontSendNotification);
    EXPECT_FALSE (ui.toggleButtons[0]->getToggleState());

    // The fraction is cut off, not rounded: 2.9 selects item 2, whereas 3 would match no item.
    ui.Update ("cmb", 2.9, juce::dontSendNotification);
    EXPECT_EQ (ui.comboBoxes[0]->getSelectedId(), 2);
    EXPECT_EQ (calls, 0);

    // Out-of-range values are limited before they become an item id.
    for (const auto value : { 1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan ("") })
    {
        // The limited number matches neither item 1 nor item 2, so the earlier selection of 2 is
        // lost and the box reports 0.
        ui.Update ("cmb", value, juce::dontSendNotification);
        EXPECT_EQ (ui.comboBoxes[0]->getSelectedId(), 0) << value;
    }

    ui.Update ("nothing", 1.0, juce::dontSendNotification);
    // The notification reaches the setters: JUCE then reports the change as a click.
    ui.Update ("shared", 1.0, juce::sendNotificationSync);
    // Both "shared" buttons were off after the 0.0 step, so each one changes and reports once. The
    // unknown ID adds nothing.
    EXPECT_EQ (calls, 2);
}

TEST (GetChildComponentByID, SearchesPanelsInDocumentOrder)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("installer-like-two-tabs"));
    include (ui, included, 1);

    // Both tabs hold a "dup"; the one on the first panel wins, and getLabel agrees.
    EXPECT_EQ (ui.getChildComponentByID ("dup"), ui.getLabel ("dup"));
    EXPECT_EQ (ui.getChildComponentByID ("dup")->getParentComponent(), ui.panels[0]);
    // This form also finds components on a tab that is not shown.
    EXPECT_NE (ui.getChildComponentByID ("lbl_B"), nullptr);
    EXPECT_EQ (ui.getChildComponentByID ("inner_label"), nullptr);     // grandchildren are not searched
    EXPECT_EQ (ui.getChildComponentByID ("Inner"), ui.includedUIs[0]);
    EXPECT_EQ (ui.getChildComponentByID ("missing"), nullptr);
}

TEST (GetChildComponentByID, ChainFormSearchesTheShownTab)
{
    PluginUI ui;
    ui.setVisible (true);
    ui.ParseXmlUI (fixtures::get ("installer-like-two-tabs"));

    ASSERT_EQ (ui.tabbedComponent->getCurrentTabIndex(), 0);
    EXPECT_NE (ui.getChildComponentByID ("lbl_A", nullptr, 0), nullptr);
    // JUCE's TabbedComponent keeps only the current tab's content as a child, so a search down
    // from it cannot meet the other panel.
    EXPECT_EQ (ui.getChildComponentByID ("lbl_B", nullptr, 0), nullptr);   // not a child while hidden
    EXPECT_EQ (ui.getChildComponentByID ("dup", nullptr, 0)->getParentComponent(), ui.panels[0]);

    ui.tabbedComponent->setCurrentTabIndex (1);
    EXPECT_NE (ui.getChildComponentByID ("lbl_B", nullptr, 0), nullptr);
    EXPECT_EQ (ui.getChildComponentByID ("dup", nullptr, 0)->getParentComponent(), ui.panels[1]);

    // With a panel as the parent its own children are searched first.
    EXPECT_EQ (ui.getChildComponentByID ("lbl_A", ui.panels[0], 0), ui.getLabel ("lbl_A"));
    EXPECT_EQ (ui.getChildComponentByID ("missing", ui.panels[0], 0), nullptr);

    // A negative index starts the chain over from the engine.
    EXPECT_EQ (ui.getChildComponentByID ("lbl_B", nullptr, std::numeric_limits<int>::min()), ui.getLabel ("lbl_B"));
    // The label is not on panels[0]: with a negative index the given parent does not confine the
    // search.
    EXPECT_EQ (ui.getChildComponentByID ("lbl_B", ui.panels[0], -2), ui.getLabel ("lbl_B"));
}

TEST (GetTabContentComponentByTabName, ComparesNamesExactly)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::get ("installer-like-two-tabs"));

    EXPECT_EQ (ui.tabbedComponent->getTabContentComponentByTabName ("FIRST"), ui.panels[0]);
    EXPECT_EQ (ui.tabbedComponent->getTabContentComponentByTabName ("SECOND"), ui.panels[1]);
    EXPECT_EQ (ui.tabbedComponent->getTabContentComponentByTabName ("first"), nullptr);
    EXPECT_EQ (ui.tabbedComponent->getTabContentComponentByTabName (""), nullptr);
}

TEST (GetLabel, FindsCaptionsAndLabelsOfIncludedInterfaces)
{
    PluginUI ui;
    ui.ParseXmlUI (sharedIds);
    auto& first = include (ui, included);
    // Both inner engines hold an "inner_label"; the one included first is returned.
    auto& second = include (ui, included);

    EXPECT_EQ (ui.getLabel ("label_for_cmb")->getText(), "Choose");
    EXPECT_EQ (ui.getLabel ("lbl"), ui.getChildComponentByID ("lbl"));
    EXPECT_EQ (ui.getLabel ("inner_label"), first.getLabel ("inner_label"));
    EXPECT_NE (ui.getLabel ("inner_label"), second.getLabel ("inner_label"));
    // Unlike the combo box, the toggle and radio buttons get no caption label.
    EXPECT_EQ (ui.getLabel ("label_for_shared"), nullptr);
    EXPECT_EQ (ui.getLabel ("missing"), nullptr);
}

TEST (ShowHideChildComponentList, FadesOnTheDesktopAnimator)
{
    PluginUI ui;
    ui.setVisible (true);
    ui.ParseXmlUI (sharedIds);
    auto& animator = juce::Desktop::getInstance().getAnimator();
    auto* toggle = ui.getChildComponentByID ("shared");
    auto* combo = ui.getChildComponentByID ("cmb");

    // Hiding at once; an unknown ID is skipped and the rest still processed.
    ui.ShowHideChildComponentList ({ "cmb", "missing", "lbl" }, nullptr, false, 0);
    EXPECT_FALSE (combo->isVisible());
    EXPECT_FALSE (ui.getChildComponentByID ("lbl")->isVisible());
    EXPECT_FALSE (animator.isAnimating (combo));

    // Hidden components are still found and set.
    ui.Update ("cmb", 1.0, juce::dontSendNotification);
    EXPECT_EQ (ui.comboBoxes[0]->getSelectedId(), 1);

    // A visible component at full alpha is left alone.
    ui.ShowHideChildComponentList ({ "shared" }, nullptr, true, 200);
    EXPECT_FALSE (animator.isAnimating (toggle));

    ui.ShowHideChildComponentList ({ "cmb" }, nullptr, true, 200);
    // A fade in makes the component visible at once and then raises its alpha, so visibility alone
    // does not mean that the fade is over.
    EXPECT_TRUE (combo->isVisible());
    EXPECT_TRUE (animator.isAnimating (combo));
    EXPECT_LT (combo->getAlpha(), 1.0f);
    // The animator runs on a timer, so messages have to be pumped for the fade to advance.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! animator.isAnimating (combo); }, 3000));
    EXPECT_FLOAT_EQ (combo->getAlpha(), 1.0f);
    EXPECT_EQ (combo->getBounds(), juce::Rectangle<int> (5, 5, 64, 32));

    // Not on screen: hidden at once, with no proxy to animate.
    ui.ShowHideChildComponentList ({ "cmb" }, nullptr, false, 200);
    // The engine was not put on the desktop, so its children are not showing even when their
    // visible flag is set.
    EXPECT_FALSE (combo->isVisible());
    EXPECT_FALSE (animator.isAnimating (combo));
}
