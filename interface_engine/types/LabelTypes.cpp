/*
 * Turns one description element into a label on its panel. The label is made first, clickable or
 * inert as Mouse says, then handed to the labels array, which owns it from then on. Bounds, font,
 * colours and alignment are set through the pointer the array returns.
 */
#include "PluginUI.h"

#include "description/DescriptionValues.h"

// The label element type: text, clickable labels and panel pictures.

void PluginUI::buildLabel (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color", "0xFFFFFFFF"));
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("BackgroundColor", "0x00000000"));
    const auto style = element.getStringAttribute ("Style");
    const auto fontFace = element.getStringAttribute ("FontFace");
    const auto justify = element.getStringAttribute ("Justify");
    const auto mouse = element.getBoolAttribute ("Mouse", false);
    const auto text = element.getAllSubText().trim().removeCharacters ("\t");

    // The array size is read before this label is added, so with two labels present the new one
    // becomes _unnamed_label_2. Writing the name back to info gives the callback and the component
    // ID the same one.
    if (info.id.isEmpty())
        info.id = "_unnamed_label_" + juce::String (labels.size());

    std::unique_ptr<juce::Label> label;

    if (mouse)
    {
        auto clickable = std::make_unique<ClickableLabel> (info.id, text);
        clickable->mouseUpCallback = onClickableLabelMouseUp (info.id);
        label = std::move (clickable);
    }
    else
    {
        label = std::make_unique<juce::Label> (info.id, text);
        // Lets clicks pass through the text to whatever lies behind it.
        label->setInterceptsMouseClicks (false, false);
    }

    label->setComponentID (info.id);
    auto* placed = labels.add (std::move (label));
    info.panel.addAndMakeVisible (placed);
    placed->setBounds (info.x, info.y, info.width, info.height);

    auto font = makeWidgetFont (fontFace, info.height);

    // A Style that is present decides both properties: "Bold" alone also switches italic off.
    if (style.isNotEmpty())
    {
        font.setBold (style.containsIgnoreCase ("Bold"));
        font.setItalic (style.containsIgnoreCase ("Italic"));
    }

    placed->setFont (font);
    placed->setColour (juce::Label::textColourId, colour);
    placed->setColour (juce::Label::backgroundColourId, background);

    // Other values, or none, keep JUCE's default of centred left.
    if (justify.containsIgnoreCase ("center"))
        placed->setJustificationType (juce::Justification::centred);
    else if (justify.containsIgnoreCase ("right"))
        placed->setJustificationType (juce::Justification::centredRight);
}
