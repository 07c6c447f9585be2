// The custom drop-down list element type.

#include "ElementTypeChecks.h"

#include <cmath>
#include <limits>

using namespace elementTypes;

// Builds drop-down lists from XML descriptions and checks their items, colours, font, starting
// selection and caption. One row gives nearly every attribute a value, and the other covers
// defaults and odd spellings. Both go through runCases, which also expects that choosing the
// Default item while building reports nothing through valueCallback.
TEST (ElementTypes, CustomComboBoxesTakeTheirItemsColoursAndCaption)
{
    runCases ({
        { "the installer's list",
          parameter ("ID=\"cmb\" Type=\"CustomComboBox\" Label=\"\" LabelColor=\"0xFF101010\" LabelSize=\"20\" Default=\"3.9\" "
                     "Shadow=\"0xFF000000,4,1,1\" PosX=\"400\" PosY=\"100\" Width=\"500\" Height=\"30\"",
                     "<CustomComboBox LabelPosition=\"Top\" BackgroundColor=\"0xFFE0E0E0\" LabelBackgroundColor=\"0x00000000\" "
                     "TextColor=\"0xFF121222\" OutlineColor=\"0xFF101010\" AnimationTime=\"150\" DrawArrow=\"True\" "
                     "ItemWidth=\"500\" ItemHeight=\"30\" ForceOpenBelow=\"1\" NoDragConflict=\"true\">"
                     "<Item ID=\"2\" Text=\"Two\"/><Item Text=\"-\"/><Item ID=\"3\" Text=\"Three\"/><item ID=\"4\" Text=\"lower\"/>"
                     "</CustomComboBox>"),
          [] (PluginUI& ui)
          {
              auto* combo = find<TvoCustomComboBox> (ui, "cmb");
              ASSERT_NE (combo, nullptr);
              EXPECT_TRUE (ui.customComboBoxes.contains (combo));
              EXPECT_EQ (combo->animationTime, 150);
              EXPECT_TRUE (combo->drawArrow);
              EXPECT_FALSE (combo->menuMode);
              EXPECT_TRUE (combo->noDragConflict);
              EXPECT_TRUE (combo->forceOpenBelow);
              EXPECT_EQ (combo->itemWidth, 500);
              EXPECT_EQ (combo->itemHeight, 30);
              EXPECT_EQ (combo->findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xFFE0E0E0u);
              // This colour was set explicitly to transparent, which is not the same as leaving it
              // out. In the next case the attribute is absent and the colour must stay
              // unspecified, so that JUCE's usual colour lookup applies.
              EXPECT_EQ (combo->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
              EXPECT_EQ (combo->findColour (juce::ComboBox::textColourId).getARGB(), 0xFF121222u);
              EXPECT_EQ (combo->findColour (juce::ComboBox::outlineColourId).getARGB(), 0xFF101010u);
              // The font follows Height, not the LabelSize of 20. The result fits 0.75 * 30 - 3 =
              // 19.5.
              EXPECT_FLOAT_EQ (combo->font.getHeight(), 19.5f);

              // There are four child elements but three items, because the lower-case "item" is
              // skipped. The separator does count and takes index 1, with 0 as its ID. The size is
              // asserted first since the checks below index into the list.
              ASSERT_EQ (combo->items.size(), 3);
              EXPECT_EQ (combo->items[0]->itemId, 2);
              EXPECT_TRUE (combo->items[1]->isSeparator);
              EXPECT_EQ (combo->items[1]->itemId, 0);
              EXPECT_EQ (combo->items[2]->findColour (juce::Label::textColourId).getARGB(), 0xFF121222u);

              // Default is cut down to a whole number, so 3.9 selects ID 3. Rounding would give 4,
              // which belongs only to the skipped element.
              EXPECT_EQ (combo->selectedId, 3);
              EXPECT_EQ (combo->selectedText, "Three");
              EXPECT_TRUE (combo->items[2]->isSelected);
              EXPECT_TRUE ((bool) combo->changeCallback);
              EXPECT_EQ (combo->getBounds(), rect (400, 100, 500, 30));
              // An empty Label produces no caption, even with LabelPosition, LabelColor and
              // LabelSize all set.
              EXPECT_EQ (ui.getLabel ("label_for_cmb"), nullptr);
              EXPECT_NE (shadowOf (ui, *combo), nullptr);
          } },

        { "defaults, and captions on the left unless exactly Top",
          parameter ("ID=\"a\" Type=\"CustomComboBox\" Label=\"Files\" Height=\"8\"", "<CustomComboBox/>")
            + parameter ("ID=\"b\" Type=\"CustomComboBox\" Label=\"Files\"", "<CustomComboBox LabelPosition=\"top\" ItemWidth=\"-5\"/>")
            + parameter ("ID=\"c\" Type=\"CustomComboBox\" Label=\"Files\"", "<CustomComboBox LabelPosition=\"Top\" DrawArrow=\"0\" MenuMode=\"yes\"/>"),
          [] (PluginUI& ui)
          {
              auto* a = find<TvoCustomComboBox> (ui, "a");
              ASSERT_NE (a, nullptr);
              EXPECT_EQ (a->animationTime, 0);
              EXPECT_TRUE (a->drawArrow);
              EXPECT_FALSE (a->menuMode);
              EXPECT_FALSE (a->noDragConflict);
              EXPECT_FALSE (a->forceOpenBelow);
              EXPECT_EQ (a->itemWidth, 0);
              // With no items and no Default nothing is selected, which is represented by ID 0,
              // the same ID a separator carries.
              EXPECT_EQ (a->selectedId, 0);
              EXPECT_FALSE (a->isColourSpecified (juce::ComboBox::backgroundColourId));
              EXPECT_FALSE (a->isColourSpecified (juce::Label::backgroundColourId));
              // For a Height of 8 the sum above would give only 3, so the font height is held at a
              // minimum of 6.
              EXPECT_FLOAT_EQ (a->font.getHeight(), 6.0f);
              EXPECT_TRUE (ui.dropShadowers.isEmpty());

              // A list without LabelPosition has its caption on the left, unlike the square and
              // SVG buttons, which put it above. Lower-case "top" also ends up on the left.
              const struct { const char* id; bool onLeft; } captions[] = { { "a", true }, { "b", true }, { "c", false } };

              for (const auto& c : captions)
              {
                  auto* caption = ui.getLabel ("label_for_" + juce::String (c.id));
                  ASSERT_NE (caption, nullptr) << c.id;
                  EXPECT_EQ (caption->getAttachedComponent(), ui.getChildComponentByID (c.id)) << c.id;
                  EXPECT_EQ (caption->isAttachedOnLeft(), c.onLeft) << c.id;
              }

              // A negative ItemWidth is treated as if it were absent and becomes 0.
              EXPECT_EQ (find<TvoCustomComboBox> (ui, "b")->itemWidth, 0);
              EXPECT_FALSE (find<TvoCustomComboBox> (ui, "c")->drawArrow);
              EXPECT_TRUE (find<TvoCustomComboBox> (ui, "c")->menuMode);
          } },
    });
}
