/*
 * Builds two kinds of selection list from a description element and its Item children. Both
 * builders read the attributes, let placeWidget create the control in its own array, fill in the
 * items and only then select the default, which is an item ID and not a position. They differ in
 * how changes are reported: the JUCE box calls this object as a listener, while the custom list
 * calls a function built for its id.
 */
#include "PluginUI.h"

#include "description/DescriptionValues.h"

// The list element types: JUCE's combo box and the custom drop-down list.

void PluginUI::buildComboBox (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto position = element.getStringAttribute ("LabelPosition", "Top");

    auto* comboBox = placeWidget (comboBoxes, std::make_unique<juce::ComboBox> (juce::String()), info, Naming::nameAndTitle);
    // A missing attribute gives an empty string, so the box is editable only if the text "true" is
    // in there, in upper or lower case.
    comboBox->setEditableText (element.getStringAttribute ("Editable").containsIgnoreCase ("true"));
    comboBox->setLookAndFeel (&lookAndFeel);
    comboBox->addListener (this);

    for (auto* item : element.getChildIterator())
    {
        if (item->getTagName() != "Item")
            continue;

        const auto text = item->getStringAttribute ("Text");
        const auto itemId = DescriptionValues::readPlainInteger (item->getStringAttribute ("ID"));

        // The combo box refuses these anyway, with an assertion.
        if (text.isNotEmpty() && itemId != 0)
            comboBox->addItem (text, itemId);
    }

    // The items must be in place by now, since the box looks up the text to show by ID. This
    // object is already a listener, so the notification is suppressed to keep building the panel
    // from looking like a user's choice.
    comboBox->setSelectedId (DescriptionValues::truncateToInt (info.defaultValue), juce::dontSendNotification);
    addCaptionLabel (info, *comboBox, position);
}

void PluginUI::buildCustomComboBox (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto position = element.getStringAttribute ("LabelPosition");
    const auto background = element.getStringAttribute ("BackgroundColor");
    const auto faceBackground = element.getStringAttribute ("LabelBackgroundColor");
    const auto text = element.getStringAttribute ("TextColor");
    const auto outline = element.getStringAttribute ("OutlineColor");
    const auto animationTime = DescriptionValues::readPlainInteger (element.getStringAttribute ("AnimationTime", "0"));
    const auto drawArrow = element.getBoolAttribute ("DrawArrow", true);
    const auto fontFace = element.getStringAttribute ("FontFace");
    const auto itemWidth = element.getIntAttribute ("ItemWidth", 0);
    const auto itemHeight = element.getIntAttribute ("ItemHeight", 0);
    const auto forceOpenBelow = element.getBoolAttribute ("ForceOpenBelow", false);
    const auto menuMode = element.getBoolAttribute ("MenuMode", false);
    const auto noDragConflict = element.getBoolAttribute ("NoDragConflict", false);

    auto* combo = placeWidget (customComboBoxes,
                               std::make_unique<TvoCustomComboBox> (animationTime, drawArrow, menuMode, noDragConflict),
                               info, Naming::nameAndTitle);

    // Before the items are added: each item takes the text colour it finds then.
    const struct { const juce::String& value; int colourId; } colours[] =
    {
        { background,     juce::ComboBox::backgroundColourId },
        { faceBackground, juce::Label::backgroundColourId },
        { text,           juce::ComboBox::textColourId },
        { outline,        juce::ComboBox::outlineColourId },
    };

    // A colour that the description leaves out is not set at all, which keeps the control's own.
    for (const auto& colour : colours)
        if (colour.value.isNotEmpty())
            combo->setColour (colour.colourId, DescriptionValues::readColour (colour.value));

    // The attribute defaults to 0, so a missing, zero or negative size leaves the control's own
    // width; the height below works alike.
    if (itemWidth > 0)
        combo->itemWidth = itemWidth;

    if (itemHeight > 0)
        combo->itemHeight = itemHeight;

    combo->forceOpenBelow = forceOpenBelow;

    auto font = makeWidgetFont (fontFace, info.height);
    combo->setFont (font);
    // The callback is built with both the id and the control, so the handler needs no search
    // through the lists.
    combo->changeCallback = onCustomComboBoxChange (info.id, *combo);

    for (auto* item : element.getChildIterator())
        if (item->getTagName() == "Item")
            combo->addItem (item->getStringAttribute ("Text"), item->getIntAttribute ("ID", 0));

    combo->setSelectedId (DescriptionValues::truncateToInt (info.defaultValue));
    addDropShadow (info, *combo);

    // The caption is optional here, whereas buildComboBox asks for one in any case. LabelPosition
    // also has no "Top" default here.
    if (info.label.isNotEmpty())
        addCaptionLabel (info, *combo, position);
}
