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
