/*
 * Builds the button widgets of a description, one builder for each element type. A builder reads
 * its attributes with their defaults, looks up an image or SVG resource where the type has one,
 * and hands the new button to the list that owns it and to the panel. Clicks then leave by one of
 * two routes: buttons that keep a state, and plain text buttons, register the engine as listener,
 * while momentary ones get a handler from onMomentaryButtonClick. Start states are set without
 * notification, so setting them reports no value.
 */
#include "PluginUI.h"

#include "common/KeptMouseCursors.h"
#include "description/DescriptionValues.h"

// The button element types: image, square, SVG, single-image, toggle, radio and text buttons.

void PluginUI::buildImgButton (ParameterInfo& info)
{
    // info.widgetElement must not be null here; it is dereferenced without a test.
    const auto& element = *info.widgetElement;
    const auto imageName = element.getStringAttribute ("ButtonImage");
    // The match is exact and there is no default, so a missing ButtonType makes this button
    // momentary. The square and SVG buttons default to latching instead.
    const auto latching = element.getStringAttribute ("ButtonType") == "Latch";
    // No strip has fewer than one frame: the frame height divides by the count.
    const auto frames = juce::jmax (1, DescriptionValues::readPlainInteger (element.getStringAttribute ("Frames", "2")));
    const auto reversed = element.getStringAttribute ("Action") == "Reversed";
    const auto mouse = element.getBoolAttribute ("Mouse", true);
    const auto autoRepeat = element.getBoolAttribute ("AutoRepeat", false);

    int size = 0;
    const auto* data = DescriptionValues::findResource (imageName, size);

    // Without its image the button is not built at all, so a later lookup of this ID finds nothing
    // from here.
    if (data == nullptr)
        return;

    auto* button = placeWidget (imgButtons,
                                std::make_unique<ImgToggleButton> (juce::ImageCache::getFromMemory (data, size),
                                                                   frames, latching, reversed),
                                info, Naming::nameAndTitle);

    // Held down, the button repeats after 1000 ms, then every 500 ms, speeding up to one repeat
    // per 100 ms.
    if (autoRepeat)
        button->setRepeatSpeed (1000, 500, 100);

    // A button gets either the listener or onClick, not both, so one click is not handled twice.
    if (latching)
    {
        // Any default above 0 means on: 0.5 switches the button on, 0 and -1 leave it off.
        button->setToggleState (info.defaultValue > 0, juce::dontSendNotification);
        button->addListener (this);
    }
    else
    {
        button->onClick = onMomentaryButtonClick (info.id, info.helpText, *button);
    }

    // With Mouse false, clicks pass through the button and its children to whatever lies behind.
    button->setInterceptsMouseClicks (mouse, mouse);
}

void PluginUI::buildSquareButton (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto latching = element.getStringAttribute ("ButtonType", "Latch") == "Latch";
    const auto imageName = element.getStringAttribute ("ButtonImage");
    const auto imageWidth = DescriptionValues::readPlainInteger (element.getStringAttribute ("ButtonImageWidth", "0"));
    const auto imageHeight = DescriptionValues::readPlainInteger (element.getStringAttribute ("ButtonImageHeight", "0"));
    const auto imageOpacity = element.getStringAttribute ("ButtonImageOpacity", "1.0").getDoubleValue();
    const auto textOn = element.getStringAttribute ("TextOn");
    const auto textOff = element.getStringAttribute ("TextOff");
    const auto round = element.getStringAttribute ("Style") == "Round";
    // There is no default colour: a missing Color reads as transparent black.
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color"));
    const auto disabled = element.getBoolAttribute ("Disabled", false);
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto autoRepeat = element.getBoolAttribute ("AutoRepeat", false);
    const auto noDragConflict = element.getBoolAttribute ("NoDragConflict", false);

    // This constructor takes the opposite of latching, while TvoSVGButton takes latching itself.
    // Swapping the two would reverse the button's behaviour.
    auto square = std::make_unique<TvoSquareButton2> (info.label, ! latching);
    square->noDragConflict = noDragConflict;

    auto* button = placeWidget (toggleButtons, std::move (square), info, Naming::titleOnly);
    button->setColour (juce::TextButton::buttonColourId, colour);
    button->setEnabled (! disabled);
    button->isRound = round;

    if (autoRepeat)
        button->setRepeatSpeed (1000, 500, 100);

    int size = 0;

    // The image is optional here: when the resource is unknown, the button stays in place without
    // one.
    if (const auto* data = DescriptionValues::findResource (imageName, size))
    {
        button->image = juce::ImageCache::getFromMemory (data, size);
        button->imageOpacity = DescriptionValues::toFloatLimited (imageOpacity, 0.0f, 1.0f);
        button->imageWidth = imageWidth;
        button->imageHeight = imageHeight;
        button->repaint();
    }

    // TextOn falls back to TextOff, so a button with only TextOff "Mute" shows "Mute" in both
    // states. TextOn alone leaves the off text empty.
    if (textOn.isNotEmpty() || textOff.isNotEmpty())
    {
        button->textOff = textOff;
        button->textOn = textOn.isNotEmpty() ? textOn : textOff;
        button->repaint();
    }

    if (latching)
    {
        button->setToggleState (info.defaultValue > 0, juce::dontSendNotification);
        button->addListener (this);
    }
    else
    {
        button->onClick = onMomentaryButtonClick (info.id, info.helpText, *button);
    }

    // The shadow's outline is taken from the button's local bounds, which placeWidget has set;
    // computed earlier, the area would be empty.
    juce::Path shape;
    const auto area = button->getLocalBounds().toFloat();

    if (round)
        shape.addEllipse (area);
    else
        shape.addRoundedRectangle (area, 2.0f);

    addDropShadow (info, *button, shape);

    // Otherwise the button shows the Label as its own text.
    if (info.label.isNotEmpty() && textOn.isNotEmpty() && textOff.isNotEmpty())
        addCaptionLabel (info, *button, position);
}

void PluginUI::buildSVGButton (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto svgName = element.getStringAttribute ("SVGFile");
    // Looser than the other button types: "latch", "LATCH" and "Latching" all count as latching,
    // and any other text makes the button momentary.
    const auto latching = element.getStringAttribute ("ButtonType", "Latch").startsWithIgnoreCase ("Latch");
    const auto textOn = element.getStringAttribute ("TextOn");
    const auto textOff = element.getStringAttribute ("TextOff");
    const auto colourOn = DescriptionValues::readColour (element.getStringAttribute ("ColorOn", "0xFFE0E0E0"));
    const auto colourOff = DescriptionValues::readColour (element.getStringAttribute ("ColorOff", "0xFF303030"));
    const auto disabled = element.getBoolAttribute ("Disabled", false);
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto opacity = element.getStringAttribute ("Opacity", "1.0").getDoubleValue();
    // The lower limit of -1 keeps negative times negative, so they take the same branch as 0
    // below. The default of 250 gives a flashStep of (1000 / 250) / 25 = 0.16 per 40 ms tick, a
    // flash of about 250 ms.
    const auto fadeOutMs = DescriptionValues::toFloatLimited (element.getStringAttribute ("FadeOutMs", "250").getDoubleValue(),
                                                              -1.0f, std::numeric_limits<float>::max());
    const auto autoRepeat = element.getBoolAttribute ("AutoRepeat", false);

    auto svg = std::make_unique<TvoSVGButton> (latching);

    // A fade time of 0 makes the whole flash fall at its first tick: one 40 ms flash. A
    // negative one would make the flash grow for ever, and flashes as 0 does.
    svg->flashStep = fadeOutMs > 0.0f ? (1000.0f / fadeOutMs) / 25.0f : 1.0f;

    auto* button = placeWidget (toggleButtons, std::move (svg), info, Naming::titleOnly);
    button->onColour = colourOn;
    button->offColour = colourOff;
    button->textOn = textOn;
    button->textOff = textOff;
    button->setEnabled (! disabled);

    if (autoRepeat)
        button->setRepeatSpeed (1000, 500, 100);

    int size = 0;

    // An unknown SVG file still leaves a working button with its colours and texts; only the
    // opacity and the drawing are skipped.
    if (const auto* data = DescriptionValues::findResource (svgName, size))
    {
        button->opacity = DescriptionValues::toFloatLimited (opacity, 0.0f, 1.0f);
        button->setSvg (data, (size_t) size);
    }

    if (latching)
    {
        button->setToggleState (info.defaultValue > 0, juce::dontSendNotification);
        button->addListener (this);
    }
    else
    {
        button->onClick = onMomentaryButtonClick (info.id, info.helpText, *button);
    }

    // Reads the button's shape only now, after its bounds and its SVG have been set.
    addDropShadow (info, *button, button->shape);

    // Unlike the square button, a label alone is enough for a caption, whatever TextOn and TextOff
    // hold.
    if (info.label.isNotEmpty())
        addCaptionLabel (info, *button, position);
}

void PluginUI::buildSingleImgButton (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto imageName = element.getStringAttribute ("ButtonImage");
    const auto opacity = element.getStringAttribute ("Opacity", "1.0").getDoubleValue();
    const auto mouse = element.getBoolAttribute ("Mouse", true);

    int size = 0;
    const auto* data = DescriptionValues::findResource (imageName, size);

    if (data == nullptr)
        return;

    auto picture = std::make_unique<SingleFrameImgButton> (juce::ImageCache::getFromMemory (data, size));
    // Limiting keeps the alpha in range: "1.5" counts as 1, and text without a number reads as 0,
    // fully transparent.
    picture->setAlpha (DescriptionValues::toFloatLimited (opacity, 0.0f, 1.0f));
    picture->setMouseCursor (KeptMouseCursors::get (juce::MouseCursor::PointingHandCursor));

    auto* button = placeWidget (singleImgButtons, std::move (picture), info, Naming::nameAndTitle);
    // This type reads no ButtonType and is momentary in every case.
    button->onClick = onMomentaryButtonClick (info.id, info.helpText, *button);

    if (! mouse)
        button->setInterceptsMouseClicks (false, false);
}

// Needs no widget element: the label and the default value in info are enough. The listener may be
// added before the start state because that change is silent.
void PluginUI::buildToggleButton (ParameterInfo& info)
{
    auto* button = placeWidget (toggleButtons, std::make_unique<juce::ToggleButton> (info.label), info, Naming::nameAndTitle);
    button->addListener (this);
    button->setToggleState (info.defaultValue > 0, juce::dontSendNotification);
}

void PluginUI::buildRadioButton (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto groupId = element.getIntAttribute ("GroupID", 0);
    const auto edge = element.getStringAttribute ("Edge");
    const auto offColour = element.getStringAttribute ("OffColor");
    const auto onColour = element.getStringAttribute ("OnColor");

    // The list takes ownership and returns a plain pointer. The button joins its panel before it
    // gets its group and state, because JUCE looks for the other members of a radio group among
    // the siblings in the same parent.
    auto* button = textButtons.add (std::make_unique<juce::TextButton> (info.label));
    info.panel.addAndMakeVisible (button);
    // The button is still off, so joining the group switches off no other button and sends nothing
    // despite sendNotification. A GroupID of 0, the default, means no group.
    button->setRadioGroupId (groupId, juce::sendNotification);
    // A TextButton does not toggle by itself. In a group, clicking the button that is already on
    // leaves it on.
    button->setClickingTogglesState (true);

    button->setComponentID (info.id);
    button->setName (info.label);
    button->setTitle (info.title);
    button->setBounds (info.x, info.y, info.width, info.height);
    button->addListener (this);
    // Switching this button on silently switches off the others in its group, so when several have
    // a default above 0, the last one built stays on.
    button->setToggleState (info.defaultValue > 0, juce::dontSendNotification);

    // Edge names the end of the row where the button sits, and that side stays unconnected. "Left"
    // gives only ConnectedOnRight, "Right" only ConnectedOnLeft, and a missing Edge both, as for a
    // button in the middle.
    int edges = 0;

    if (! edge.startsWithIgnoreCase ("Left"))
        edges |= juce::Button::ConnectedOnLeft;

    if (! edge.startsWithIgnoreCase ("Right"))
        edges |= juce::Button::ConnectedOnRight;

    button->setConnectedEdges (edges);

    // Without OffColor the look and feel's colours stay. With it, the text colour is derived to
    // contrast, so a dark background gets light text.
    if (offColour.isNotEmpty())
    {
        const auto colour = DescriptionValues::readColour (offColour);
        button->setColour (juce::TextButton::buttonColourId, colour);
        button->setColour (juce::TextButton::textColourOffId, colour.contrasting (1.0f));
    }

    if (onColour.isNotEmpty())
    {
        const auto colour = DescriptionValues::readColour (onColour);
        button->setColour (juce::TextButton::buttonOnColourId, colour);
        button->setColour (juce::TextButton::textColourOnId, colour.contrasting (1.0f));
    }
}

void PluginUI::buildTextButton (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color"));
    const auto autoRepeat = element.getBoolAttribute ("AutoRepeat", false);

    auto* button = placeWidget (textButtons, std::make_unique<juce::TextButton> (info.label), info, Naming::nameAndTitle);
    // Goes through the engine's buttonClicked instead of onMomentaryButtonClick, so info.helpText
    // is not passed on here.
    button->addListener (this);
    button->setColour (juce::TextButton::buttonColourId, colour);

    if (autoRepeat)
        button->setRepeatSpeed (1000, 500, 100);

    // No outline is given, so addDropShadow receives its default empty path.
    addDropShadow (info, *button);
}
