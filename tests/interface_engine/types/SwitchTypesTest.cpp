// The rocker switch and LED element types.

#include "ElementTypeChecks.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

// Each case parses the XML of one parameter and inspects the switch it produces. The first case
// spells out the look, state, caption and shadow, the second leaves almost all of that out, so
// together they separate what is read from the XML from what is filled in. The table of Style and
// Version pairs further down then checks corner size and paint function alone.
TEST (ElementTypes, RockerSwitchesTakeTheirLookStateCaptionAndShadow)
{
    runCases ({
        { "the installer's switch",
          parameter ("ID=\"btn_Run\" Type=\"RockerSwitch\" Label=\"RUN INSTALLER\" LabelColor=\"0xFF101010\" Default=\"1\" "
                     + juce::String (plainShadow) + " PosX=\"10\" PosY=\"100\" Width=\"120\" Height=\"30\"",
                     "<RockerSwitch Version=\"2\" OnLabel=\"YES\" OffLabel=\"NO\" SwitchColor=\"0xFF808080\" OutlineColor=\"0xFF818181\" "
                     "TextColor=\"0xFF101010\" OnColor=\"0xFF80F080\" BackgroundColor=\"0xFF202020\" Style=\"Rounded\" FullSize=\"true\"/>"),
          [] (PluginUI& ui)
          {
              auto* rocker = find<TvoRockerSwitch> (ui, "btn_Run");
              // An ASSERT inside a lambda returns from that lambda only, so a missing switch ends
              // this case before the pointer is used.
              ASSERT_NE (rocker, nullptr);
              EXPECT_TRUE (ui.toggleButtons.contains (rocker));
              // Default="1" starts the switch in the on state; the next case omits Default and
              // expects it off.
              EXPECT_TRUE (rocker->getToggleState());
              EXPECT_EQ (rocker->getName(), "RUN INSTALLER");
              EXPECT_EQ (rocker->getTitle(), "RUN INSTALLER");
              EXPECT_EQ (rocker->onText, "YES");
              EXPECT_EQ (rocker->offText, "NO");
              EXPECT_EQ (rocker->switchColour.getARGB(), 0xFF808080u);
              EXPECT_EQ (rocker->outlineColour.getARGB(), 0xFF818181u);
              EXPECT_EQ (rocker->textColour.getARGB(), 0xFF101010u);
              EXPECT_EQ (rocker->onColour.getARGB(), 0xFF80F080u);
              EXPECT_EQ (rocker->backgroundColour.getARGB(), 0xFF202020u);
              EXPECT_TRUE (rocker->paintFunction == &TvoRockerSwitch::paint_Version2);
              EXPECT_FLOAT_EQ (rocker->cornerSize, 7.0f);
              EXPECT_TRUE (rocker->fullSize);
              EXPECT_EQ (rocker->getBounds(), rect (10, 100, 120, 30));

              // The caption is a component of its own, found under "label_for_" plus the switch's
              // ID. It is attached to the switch and sits above it, not on its left.
              auto* caption = ui.getLabel ("label_for_btn_Run");
              ASSERT_NE (caption, nullptr);
              EXPECT_EQ (caption->getText(), "RUN INSTALLER");
              EXPECT_EQ (caption->getAttachedComponent(), rocker);
              EXPECT_FALSE (caption->isAttachedOnLeft());
              EXPECT_LE (caption->getBottom(), rocker->getY());

              auto* shadow = shadowOf (ui, *rocker);
              ASSERT_NE (shadow, nullptr);
              // 80 wide, as every rocker shadow, although the full-size body is 120.
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 80, 30));
          } },

        { "defaults",
          parameter ("ID=\"r\" Type=\"RockerSwitch\" " + juce::String (plainShadow) + " Width=\"120\" Height=\"30\"",
                     "<RockerSwitch SwitchColor=\"0xFF123456\"/>"),
          [] (PluginUI& ui)
          {
              auto* rocker = find<TvoRockerSwitch> (ui, "r");
              ASSERT_NE (rocker, nullptr);
              EXPECT_FALSE (rocker->getToggleState());
              EXPECT_EQ (rocker->onText, "ON");
              EXPECT_EQ (rocker->offText, "OFF");
              // The fallbacks differ in kind: text becomes an opaque grey, while background and
              // outline become fully transparent (alpha 00).
              EXPECT_EQ (rocker->textColour.getARGB(), 0xFFA0A0A0u);
              EXPECT_EQ (rocker->onColour.getARGB(), 0xFF123456u);       // follows SwitchColor
              EXPECT_EQ (rocker->backgroundColour.getARGB(), 0x00000000u);
              EXPECT_EQ (rocker->outlineColour.getARGB(), 0x00000000u);
              // Leaving Version out selects version 1, whereas an empty Version, as in the last
              // row of the table below, does not.
              EXPECT_TRUE (rocker->paintFunction == &TvoRockerSwitch::paint_Version1);
              EXPECT_FLOAT_EQ (rocker->cornerSize, 0.0f);
              EXPECT_FALSE (rocker->fullSize);
              EXPECT_EQ (ui.getLabel ("label_for_r"), nullptr);

              auto* shadow = shadowOf (ui, *rocker);
              ASSERT_NE (shadow, nullptr);
              EXPECT_EQ (shadow->getShape().getBounds(), juce::Rectangle<float> (0, 0, 80, 30));
          } },
    });

    // Style is matched with its exact case: "Oval" gives a corner of 15, but "oval" gives 0, just
    // as an empty style does. Of the versions listed, "1" alone selects paint_Version1.
    const struct { const char* style; const char* version; float corner; bool version1; } styles[] =
    {
        { "Oval",    "1", 15.0f, true },
        { "oval",    "0", 0.0f,  false },
        { "Rounded", "3", 7.0f,  false },
        { "",        "",  0.0f,  false },
    };

    for (const auto& s : styles)
    {
        SCOPED_TRACE (s.style);
        // A new UI for each row, because the rows share the ID "r" and the lookup must not find
        // the switch of an earlier row.
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (parameter (
            "ID=\"r\" Type=\"RockerSwitch\"",
            "<RockerSwitch Style=\"" + juce::String (s.style) + "\" Version=\"" + s.version + "\"/>"))));

        auto* rocker = find<TvoRockerSwitch> (ui, "r");
        // Outside a lambda the ASSERT leaves the whole test, so the rows after a failing one do
        // not run.
        ASSERT_NE (rocker, nullptr);
        EXPECT_FLOAT_EQ (rocker->cornerSize, s.corner);
        // Two booleans are compared, so a row with false says that version 1 was not chosen, not
        // which function was.
        EXPECT_EQ (rocker->paintFunction == &TvoRockerSwitch::paint_Version1, s.version1);
    }
}

TEST (ElementTypes, LedsTakeTheirColourAndNothingElse)
{
    runCases ({
        { "coloured and transparent lamps",
          parameter ("ID=\"led\" Type=\"LED\" Label=\"Power\" Shadow=\"0xFF000000,4,1,1\" PosX=\"20\" PosY=\"30\" Width=\"16\" Height=\"16\"",
                     "<LED Color=\"0xFF00FF00\"/>")
            + parameter ("ID=\"led_clear\" Type=\"LED\"", "<LED/>")
            + parameter ("ID=\"led_none\" Type=\"LED\""),
          [] (PluginUI& ui)
          {
              // Three parameters give two lamps: "led_none" has no LED child element, and nothing
              // is created for it.
              ASSERT_EQ (ui.leds.size(), 2);
              auto* led = find<TvoRealisticLED> (ui, "led");
              ASSERT_NE (led, nullptr);
              EXPECT_EQ (led->ledColour.getARGB(), 0xFF00FF00u);
              EXPECT_FLOAT_EQ (led->level, 0.4f);
              EXPECT_EQ (led->getName(), "Power");
              EXPECT_EQ (led->getBounds(), rect (20, 30, 16, 16));
              // An LED element without a Color still makes a lamp, with a fully transparent
              // colour.
              EXPECT_EQ (find<TvoRealisticLED> (ui, "led_clear")->ledColour.getARGB(), 0x00000000u);
              // The first lamp has both a Label and a Shadow. The label text ends up as the
              // component's name only, and the shadow is ignored, so both lists stay empty.
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },
    });
}
