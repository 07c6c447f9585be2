// What Update does to each kind of widget built so far.

#include "types/ElementTypeChecks.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

// One parse builds every widget, then Update is called on each by its ID. Two parameters
// deliberately carry the ID "shared", one ImgButton and one RockerSwitch, so a single Update has
// to reach both.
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

    // The counter is attached after ParseXmlUI, so it counts only what the Update calls below
    // would report. It is read once at the end and so covers both notification kinds used in
    // between.
    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    for (const auto* id : { "img", "shared", "sq", "svg" })
        ui.Update (id, 1.0, juce::dontSendNotification);

    // imgButtons follows the order of the description: index 0 is "img", index 1 the image button
    // called "shared".
    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[1]->getToggleState());
    for (auto* button : ui.toggleButtons)
        EXPECT_TRUE (button->getToggleState()) << button->getComponentID();

    // Switching "shared" off must clear the image button and the rocker switch, toggleButtons[0],
    // together. "img" stays on, so the ID decides and not the kind of widget.
    ui.Update ("shared", 0.0, juce::dontSendNotification);
    EXPECT_FALSE (ui.imgButtons[1]->getToggleState());
    EXPECT_FALSE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (ui.imgButtons[0]->getToggleState());

    auto* combo = ui.customComboBoxes[0];
    // The value is cut to a whole item ID, not rounded: 2.7 selects item 2, whereas rounding would
    // give 3, which no item has.
    ui.Update ("cmb", 2.7, juce::dontSendNotification);
    EXPECT_EQ (combo->selectedId, 2);
    EXPECT_EQ (combo->selectedText, "Two");

    // An id no item has: stored, nothing flagged, the text kept.
    ui.Update ("cmb", 9.0, juce::sendNotificationSync);
    EXPECT_EQ (combo->selectedId, 9);
    EXPECT_EQ (combo->selectedText, "Two");
    EXPECT_FALSE (combo->items[0]->isSelected || combo->items[1]->isSelected);

    auto* led = ui.leds[0];
    // The lamp's level is the value held to 0 ... 1: 5.0 ends at 1 and -2.0 at 0. NaN compares
    // false with everything, so a plain pair of range checks could let it through; it has to end
    // at 0.
    const struct { double value; float level; } levels[] =
    {
        { 0.3, 0.3f }, { 1.0, 1.0f }, { 5.0, 1.0f }, { -2.0, 0.0f }, { 1e300, 1.0f },
        { std::nan (""), 0.0f }, { -std::numeric_limits<double>::infinity(), 0.0f },
    };

    for (const auto& l : levels)
    {
        // Synchronous notification is asked for here, and the count must still be zero at the end.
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

    // The buttons are spread over three containers. The count of seven, one for each parameter,
    // makes sure that no kind is left out of the loop below unnoticed.
    juce::Array<juce::Button*> buttons;
    for (auto* b : ui.imgButtons) buttons.add (b);
    for (auto* b : ui.toggleButtons) buttons.add (b);
    for (auto* b : ui.textButtons) buttons.add (b);
    ASSERT_EQ (buttons.size(), 7);

    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // denorm_min is the smallest double above zero. Narrowed to float it would become 0, so it
    // switches a button on only if the comparison is made on the double itself.
    const struct { double value; bool on; } values[] =
    {
        { 1.0, true }, { 0.5, true }, { 0.0001, true }, { std::numeric_limits<double>::denorm_min(), true },
        { 2.0, true }, { 1e300, true }, { infinity, true },
        { 0.0, false }, { -0.0, false }, { -0.0001, false }, { -1.0, false }, { -1e300, false }, { -infinity, false },
        { std::nan (""), false }, { -std::nan (""), false },
    };

    for (auto* button : buttons)
    {
        // The component's ID is the ID of its parameter, so it can be handed straight back to
        // Update.
        const auto id = button->getComponentID();

        for (const auto& v : values)
        {
            // From the other state, so that the value itself has to switch it.
            ui.Update (id, v.on ? 0.0 : 1.0, juce::dontSendNotification);
            // This has to be an ASSERT: if the button were not in the opposite state first, the
            // check after the second Update could pass although that call did nothing.
            ASSERT_EQ (button->getToggleState(), ! v.on) << id;

            ui.Update (id, v.value, juce::dontSendNotification);
            EXPECT_EQ (button->getToggleState(), v.on) << id << " at " << v.value;
        }
    }

    EXPECT_EQ (reports, 0);
}

TEST (ElementTypes, UpdateSetsMetersAnimationsSelectorsAndRollerBoxesInsideTheirRanges)
{
    PluginUI ui;
    // LinearScale="true" makes a meter take the value as its level directly. Without it the value
    // is read as a gain and converted to decibels, so 0.5 would not give a level of 0.5.
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"needle\" Type=\"NeedleVuMeter\"", "<NeedleVuMeter NeedleImage=\"meters_needle_8x60x40.png\" Frames=\"8\"/>")
        + parameter ("ID=\"anim\" Type=\"ImgAnimation\"", "<ImgAnimation AnimationImage=\"strip64_60x60.png\" Frames=\"64\"/>")
        + parameter ("ID=\"linear\" Type=\"vuMeter\"", "<vuMeter LinearScale=\"true\"/>")
        + parameter ("ID=\"linear3\" Type=\"vuMeter3\"", "<vuMeter3 LinearScale=\"true\"/>")
        + parameter ("ID=\"pad\" Type=\"PadXY\"", "<PadXY KnobImage=\"meters_pad_handle_20x20.png\"/>")
        + parameter ("ID=\"menu\" Type=\"SlideMenu\"", "<SlideMenu/>"))));

    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const auto nan = std::nan ("");
    // A frame is the value, held to 0 ... 1, times the last frame's index, cut to a whole number.
    // For 0.5 that is 0.5 * 7 = 3.5, so frame 3 of the 8, and 0.5 * 63 = 31.5, so frame 31 of the
    // 64; rounding would give 4 and 32.
    const struct { double value; int needleFrame, animationFrame; float level; } cases[] =
    {
        { 0.5,       3,  31, 0.5f },
        { 1.0,       7,  63, 1.0f },
        { 0.0,       0,  0,  0.0f },
        { -0.5,      0,  0,  0.0f },
        { 7.0,       7,  63, 1.0f },
        { 1e300,     7,  63, 1.0f },     // beyond float's range
        { -1e300,    0,  0,  0.0f },
        { infinity,  7,  63, 1.0f },
        { -infinity, 0,  0,  0.0f },
        { nan,       0,  0,  0.0f },
    };

    auto* needle = ui.needleVuMeters[0];
    auto* animation = ui.imgAnimations[0];

    for (const auto& c : cases)
    {
        // The pad and the menu get the same values as the rest, out-of-range ones included, though
        // nothing may happen to them. That is checked once, after the loop.
        for (const auto* id : { "needle", "anim", "linear", "linear3", "pad", "menu" })
            ui.Update (id, c.value, juce::sendNotificationSync);

        EXPECT_EQ (needle->currentFrame, c.needleFrame) << c.value;
        EXPECT_EQ (animation->currentFrame, c.animationFrame) << c.value;
        EXPECT_FLOAT_EQ (ui.vuMeters[0]->level, c.level) << c.value;
        EXPECT_FLOAT_EQ (ui.vuMeters3[0]->level, c.level) << c.value;
    }

    // Neither the pad nor the menu is set from code.
    EXPECT_EQ (ui.padXYs[0]->values, juce::Point<float> (0.5f, 0.5f));
    // Values above zero were among those sent, so Update does not open the menu as it would switch
    // on a button.
    EXPECT_FALSE (ui.slideMenus[0]->isVisible());
    EXPECT_EQ (reports, 0);
}

// A meter without LinearScale turns the gain into decibels and maps these linearly from dbMin ...
// dbMax to 0 ... 1, with anything outside held to the ends.
TEST (ElementTypes, UpdateConvertsGainsToMeterLevelsInTheirDecibelRange)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"vu\" Type=\"vuMeter\"", "<vuMeter dbMin=\"-40\" dbMax=\"0\"/>")
        + parameter ("ID=\"vu_missing\" Type=\"vuMeter\"", "<vuMeter/>")
        + parameter ("ID=\"vu_flat\" Type=\"vuMeter\"", "<vuMeter dbMin=\"-20\" dbMax=\"-20\"/>")
        + parameter ("ID=\"vu3\" Type=\"vuMeter3\"", "<vuMeter3/>")
        + parameter ("ID=\"vu3_flat\" Type=\"vuMeter3\"", "<vuMeter3 dbMin=\"3\" dbMax=\"3\"/>"))));

    // On -40 ... 0 dB half gain gives (-6.02 + 40) / 40, about 0.85; on -60 ... 0 dB about 0.90;
    // on -64 ... +6 dB about 0.83. Full gain is 0 dB, which on that last range is 64 / 70 and not
    // the top.
    const auto halfGainDb = juce::Decibels::gainToDecibels (0.5f);      // about -6.02

    // A range without width has nothing to divide by: the meter's own start range
    // (-60 ... 0 dB, -64 ... +6 dB) stands in.
    const struct { const char* id; double value; float level; } cases[] =
    {
        { "vu",         1.0,   1.0f },
        { "vu",         0.5,   (halfGainDb + 40.0f) / 40.0f },
        { "vu",         0.001, 0.0f },        // -60 dB, below the range
        { "vu",         2.0,   1.0f },
        { "vu",         0.0,   0.0f },
        { "vu",         -1.0,  0.0f },
        { "vu_missing", 0.5,   (halfGainDb + 60.0f) / 60.0f },
        { "vu_flat",    0.5,   (halfGainDb + 60.0f) / 60.0f },
        { "vu_flat",    std::nan (""), 0.0f },
        { "vu3",        1.0,   64.0f / 70.0f },
        { "vu3",        0.5,   (halfGainDb + 64.0f) / 70.0f },
        { "vu3_flat",   0.5,   (halfGainDb + 64.0f) / 70.0f },
        { "vu3_flat",   1e300, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Each meter keeps its level from one row to the next, so the order of rows matters:
        // "vu_flat" stands at about 0.90 when NaN arrives, which shows that NaN sets the level to
        // 0 and is not just ignored.
        ui.Update (c.id, c.value, juce::dontSendNotification);
        auto* component = ui.getChildComponentByID (c.id);
        // The two meter classes are tried in turn, and the level is read through the cast that
        // fits.
        const auto level = dynamic_cast<TvoVuMeter2*> (component) != nullptr ? dynamic_cast<TvoVuMeter2*> (component)->level
                                                                              : dynamic_cast<TvoVuMeter3*> (component)->level;
        // The expected levels come from float logarithms and divisions, so a small tolerance takes
        // up the rounding.
        EXPECT_NEAR (level, c.level, 1e-5f) << c.id << " at " << c.value;
    }
}

TEST (ElementTypes, UpdateMovesSlideSelectorsToASlideInsideTheStrip)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"sel\" Type=\"ImgSlideSelector\" Min=\"10\" Max=\"20\" Width=\"60\" Height=\"40\"",
                   "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"5\"/>")
        + parameter ("ID=\"flat\" Type=\"ImgSlideSelector\" Min=\"3\" Max=\"3\" Width=\"60\" Height=\"40\"",
                     "<ImgSlideSelector SlideImage=\"selectors_slides5_60x40.png\" Frames=\"5\"/>")
        + parameter ("ID=\"roll\" Type=\"RollerBox\"",
                     "<RollerBox><Item Text=\"A\" ID=\"1\"/><Item Text=\"B\" ID=\"2\"/><Item Text=\"C\" ID=\"2\"/></RollerBox>"))));

    int reports = 0;
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    auto* sel = ui.imgSlideSelectors[0];
    // The slide is (value - Min) / (Max - Min) times the last index, 4, cut to a whole number and
    // held to the strip. 17.4 gives 0.74 * 4 = 2.96, so slide 2; 19.99 gives 3.996, so slide 3;
    // only Max itself or more reaches slide 4.
    const struct { double value; int slide; } slides[] =
    {
        { 15.0, 2 }, { 17.4, 2 }, { 19.99, 3 }, { 20.0, 4 }, { 1e300, 4 }, { 10.0, 0 }, { 12.6, 1 },
        { -1e300, 0 }, { 25.0, 4 }, { std::nan (""), 0 }, { std::numeric_limits<double>::infinity(), 4 },
    };

    for (const auto& s : slides)
    {
        ui.Update ("sel", s.value, juce::sendNotificationSync);
        EXPECT_EQ (sel->currentSlide, s.slide) << s.value;
        // A slide is as wide as the widget, 60 pixels, so slide 3 has its left edge at 180.
        EXPECT_EQ (sel->targetX, s.slide * 60) << s.value;
        // A move made from code must not be taken for one by the user.
        EXPECT_FALSE (sel->userScrolled) << s.value;
    }

    // Already at the computed slide: nothing is started again.
    sel->targetX = 12345;
    // The table ended with infinity, which left the selector at slide 4, and 20.0 maps there too.
    // The odd target survives only if Update leaves it alone; a restarted move would write 240.
    ui.Update ("sel", 20.0, juce::dontSendNotification);
    EXPECT_EQ (sel->targetX, 12345);

    // Min equal to Max leaves no range to map: the first slide.
    auto* flat = ui.imgSlideSelectors[1];
    // With a width of zero, values at, above and below the single point all give slide 0. Here 4.0
    // is not held to the last slide as it would be in a real range.
    for (const auto value : { 3.0, 4.0, -1.0 })
    {
        ui.Update ("flat", value, juce::dontSendNotification);
        EXPECT_EQ (flat->currentSlide, 0) << value;
    }

    // The later of two items with the same id; an id no item has keeps the shown one.
    auto* roll = ui.rollerBoxes[0];
    // 2.9 is cut to ID 2, which both "B" at index 1 and "C" at index 2 carry; index 2 is expected.
    ui.Update ("roll", 2.9, juce::sendNotificationSync);
    EXPECT_EQ (roll->selectedIndex, 2);
    ui.Update ("roll", 1.0, juce::dontSendNotification);
    EXPECT_EQ (roll->selectedIndex, 0);
    // Neither 7 nor NaN names an item, so the index set by the call before stays.
    ui.Update ("roll", 7.0, juce::dontSendNotification);
    EXPECT_EQ (roll->selectedIndex, 0);
    ui.Update ("roll", std::nan (""), juce::dontSendNotification);
    EXPECT_EQ (roll->selectedIndex, 0);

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
    // The description included from sub-panel.xml has a button with the same ID as the outer one.
    // It is looked up in the included engine itself, so that the two can be checked apart.
    auto* inner = dynamic_cast<juce::Button*> (ui.includedUIs[0]->getChildComponentByID ("btn_SubToggle"));
    ASSERT_NE (inner, nullptr);

    int reports = 0;
    // Clicks inside an included engine also arrive at the outer engine's callback, so this one
    // counter would catch a report from either button.
    ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };

    // The same ID here and inside: both are set, neither reports.
    ui.Update ("btn_SubToggle", 1.0, juce::dontSendNotification);
    EXPECT_TRUE (ui.toggleButtons[0]->getToggleState());
    EXPECT_TRUE (inner->getToggleState());

    // A number sent to a text widget is not written into it: the editor keeps the text given in
    // the description and the field stays empty, even with synchronous notification.
    ui.Update ("txt", 1.0, juce::sendNotificationSync);
    ui.Update ("fld", 1.0, juce::sendNotificationSync);
    EXPECT_EQ (ui.textEditors[0]->getText(), "Kept");
    EXPECT_EQ (ui.textFields[0]->editor->getText(), "");
    EXPECT_EQ (reports, 0);
}
