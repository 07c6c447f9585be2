// Fonts named by FontFace: only a resource that holds a font gives its typeface.

#include "ElementTypeChecks.h"

using namespace elementTypes;

TEST (ElementTypes, FontFacesThatNameNoFontLeaveTheDefaultFont)
{
    const auto defaultTypeface = juce::Font (10.5f).getTypefaceName();

    // Pictures, a description and names of nothing: none of them is a font.
    for (const auto* fontFace : { "icon.png", "logo_Tvo_680x219.png", "Fetchwright.xml", "missing.ttf", "" })
    {
        SCOPED_TRACE (fontFace);
        const juce::String face (fontFace);

        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            parameter ("ID=\"lbl\" Type=\"Label\" Height=\"18\"", "<Label FontFace=\"" + face + "\">Text</Label>")
            + parameter ("ID=\"cmb\" Type=\"CustomComboBox\" Height=\"18\"",
                         "<CustomComboBox FontFace=\"" + face + "\"><Item ID=\"1\" Text=\"One\"/></CustomComboBox>"))));

        auto* label = ui.getLabel ("lbl");
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getFont().getTypefaceName(), defaultTypeface);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 10.5f);

        auto* combo = find<TvoCustomComboBox> (ui, "cmb");
        ASSERT_NE (combo, nullptr);
        EXPECT_EQ (combo->font.getTypefaceName(), defaultTypeface);
        EXPECT_FLOAT_EQ (combo->font.getHeight(), 10.5f);
    }
}
