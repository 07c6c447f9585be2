/*
 * Builds a two-state switch and an indicator light from description elements. Each builder has
 * placeWidget create the control, then writes its look straight into public fields and asks for a
 * repaint, as plain field writes do not trigger one. The switch also reports to this object as a
 * button listener and gets a shadow and, if labelled, a caption; the light gets none of these.
 */
#include "PluginUI.h"

#include "description/DescriptionValues.h"

// The switch and indicator element types: the rocker switch and the LED.

void PluginUI::buildRockerSwitch (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto onText = element.getStringAttribute ("OnLabel", "ON");
    const auto offText = element.getStringAttribute ("OffLabel", "OFF");
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("BackgroundColor", "0x00000000"));
    const auto switchText = element.getStringAttribute ("SwitchColor", "0xFFA0A0A0");
    const auto switchColour = DescriptionValues::readColour (switchText);
    const auto textColour = DescriptionValues::readColour (element.getStringAttribute ("TextColor", "0xFFA0A0A0"));
    // The fallback is the text read for SwitchColor, so a description with only
    // SwitchColor="0xFF00FF00" gets that colour in both states.
    const auto onColour = DescriptionValues::readColour (element.getStringAttribute ("OnColor", switchText));
    const auto outline = DescriptionValues::readColour (element.getStringAttribute ("OutlineColor", "0x00000000"));
    const auto style = element.getStringAttribute ("Style", "Normal");
    const auto version = element.getIntAttribute ("Version", 1);
    const auto fullSize = element.getBoolAttribute ("FullSize", false);

    auto* rocker = placeWidget (toggleButtons, std::make_unique<TvoRockerSwitch> (info.label), info, Naming::nameAndTitle);
    rocker->addListener (this);
    // A default such as 1 or 0.5 starts the switch on, 0 or a negative one off. The listener is
    // already registered, so the notification is suppressed.
    rocker->setToggleState (info.defaultValue > 0, juce::dontSendNotification);

    rocker->offText = offText;
    rocker->onText = onText;
    rocker->backgroundColour = background;
    rocker->switchColour = switchColour;
    rocker->textColour = textColour;
    rocker->onColour = onColour;
    rocker->outlineColour = outline;
    // Version 1 is also the default; any other number, 0 included, selects the second painter.
    rocker->paintFunction = version == 1 ? &TvoRockerSwitch::paint_Version1 : &TvoRockerSwitch::paint_Version2;
    // The comparison is exact and respects case: "Oval" gives 15, "Rounded" 7, and "Normal" or
    // "oval" square corners.
    rocker->cornerSize = style == "Oval" ? 15.0f : (style == "Rounded" ? 7.0f : 0.0f);
    rocker->fullSize = fullSize;
    rocker->repaint();

    // The shape is asked for only now, when the corner size and fullSize have been set.
    addDropShadow (info, *rocker, rocker->getShape());

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *rocker, position);
}

void PluginUI::buildLED (ParameterInfo& info)
{
    const auto colour = DescriptionValues::readColour (info.widgetElement->getStringAttribute ("Color"));

    auto* led = placeWidget (leds, std::make_unique<TvoRealisticLED>(), info, Naming::nameAndTitle);
    led->ledColour = colour;
    led->repaint();
}
