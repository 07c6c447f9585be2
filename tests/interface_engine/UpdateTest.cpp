// What Update does to each kind of widget built so far.

#include "types/ElementTypeChecks.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

TEST (ElementTypes, UpdateSetsEachKindWithoutReporting)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"img\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/>")
        + parameter ("ID=\"shared\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/>")
        + parameter ("ID=\"shared\" Type=\"RockerSwitch\"", "<RockerSwitch/>")
        + parameter ("ID=\"sq\" Type=\"SquareButton\"", "<SquareButton/>")
        + parameter ("ID=\"svg\" Type=\"SVGButton\"", "<SVGButton/>")
        + parameter ("ID=\"cmb\" Type=\"CustomComboBox\"",
                     "<CustomComboBox><Item ID=\"1\" Text=\"One\"/><Item ID=\"2\" Text=\"Two\"/></CustomComboBox>")
        + parameter ("ID=\"led\" Type=\"LED\"", "<LED/>"))));

    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    for (const auto* id : { "img", "shared", "sq", "svg" })
        ui.Update (id, 1.0, juce::dontSendNotification);

    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[1]->getToggleState());
    for (auto* button : ui.toggleButtons)
        EXPECT_TRUE (button->getToggleState()) << button->getComponentID();

    ui.Update ("shared", 0.0, juce::dontSendNotification);
    EXPECT_FALSE (ui.imgButtons[1]->getToggleState());
    EXPECT_FALSE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());

    auto* combo = ui.customComboBoxes[0];
    ui.Update ("cmb", 2.7, juce::dontSendNotification);
    EXPECT_EQ (combo->selectedId, 2);
    EXPECT_EQ (combo->selectedText, "Two");

    // An id no item has: stored, nothing flagged, the text kept.
    ui.Update ("cmb", 9.0, juce::sendNotificationSync);
    EXPECT_EQ (combo->selectedId, 9);
    EXPECT_EQ (combo->selectedText, "Two");
    EXPECT_FALSE (combo->items[0]->isSelected || combo->items[1]->isSelected);

    auto* led = ui.leds[0];
    const struct { double value; float level; } levels[] =
    {
        { 0.3, 0.3f }, { 1.0, 1.0f }, { 5.0, 1.0f }, { -2.0, 0.0f }, { 1e300, 1.0f },
        { std::nan (""), 0.0f }, { -std::numeric_limits<double>::infinity(), 0.0f },
    };

    for (const auto& l : levels)
    {
        ui.Update ("led", l.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (led->level, l.level) << l.value;
    }

    EXPECT_EQ (reports, 0);
}

TEST (ElementTypes, UpdateSwitchesTogglesOnExactlyForValuesAboveZero)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"img\" Type=\"ImgButton\"", "<ImgButton ButtonImage=\"icon.png\" ButtonType=\"Latch\"/>")
        + parameter ("ID=\"rocker\" Type=\"RockerSwitch\"", "<RockerSwitch/>")
        + parameter ("ID=\"sq\" Type=\"SquareButton\"", "<SquareButton/>")
        + parameter ("ID=\"svg\" Type=\"SVGButton\"", "<SVGButton/>")
        + parameter ("ID=\"tgl\" Type=\"ToggleButton\" Label=\"Toggle\"")
        + parameter ("ID=\"txt\" Type=\"TextButton\" Label=\"Text\"", "<TextButton/>")
        + parameter ("ID=\"radio\" Type=\"RadioButton\" Label=\"Radio\"", "<RadioButton GroupID=\"0\"/>"))));

    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    juce::Array<juce::Button*> buttons;
    for (auto* b : ui.imgButtons) buttons.add (b);
    for (auto* b : ui.toggleButtons) buttons.add (b);
    for (auto* b : ui.textButtons) buttons.add (b);
    ASSERT_EQ (buttons.size(), 7);

    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const struct { double value; bool on; } values[] =
    {
        { 1.0, true }, { 0.5, true }, { 0.0001, true }, { std::numeric_limits<double>::denorm_min(), true },
        { 2.0, true }, { 1e300, true }, { infinity, true },
        { 0.0, false }, { -0.0, false }, { -0.0001, false }, { -1.0, false }, { -1e300, false }, { -infinity, false },
        { std::nan (""), false }, { -std::nan (""), false },
    };

    for (auto* button : buttons)
    {
        const auto id = button->getComponentID();

        for (const auto& v : values)
        {
            // From the other state, so that the value itself has to switch it.
            ui.Update (id, v.on ? 0.0 : 1.0, juce::dontSendNotification);
            ASSERT_EQ (button->getToggleState(), ! v.on) << id;

            ui.Update (id, v.value, juce::dontSendNotification);
            EXPECT_EQ (button->getToggleState(), v.on) << id << " at " << v.value;
        }
    }

    EXPECT_EQ (reports, 0);
}

TEST (ElementTypes, UpdateReachesIncludedEnginesButNotTheViewTypes)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"btn_SubToggle\" Type=\"ToggleButton\"")
        + parameter ("ID=\"inc\" Type=\"Include\"", "<Include File=\"sub-panel.xml\"/>")
        + parameter ("ID=\"txt\" Type=\"TextEditor\"", "<TextEditor/>Kept")
        + parameter ("ID=\"fld\" Type=\"TextField\"", "<TextField/>"))));

    ASSERT_EQ (ui.includedUIs.size(), 1);
    auto* inner = dynamic_cast<juce::Button*> (ui.includedUIs[0]->getChildComponentByID ("btn_SubToggle"));
    ASSERT_NE (inner, nullptr);

    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    // The same ID here and inside: both are set, neither reports.
    ui.Update ("btn_SubToggle", 1.0, juce::dontSendNotification);
    EXPECT_TRUE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (inner->getToggleState());

    ui.Update ("txt", 1.0, juce::sendNotificationSync);
    ui.Update ("fld", 1.0, juce::sendNotificationSync);
    EXPECT_EQ (ui.textEditors[0]->getText(), "Kept");
    EXPECT_EQ (ui.textFields[0]->editor->getText(), "");
    EXPECT_EQ (reports, 0);
}
