/*
 * Turns an element of the interface description into a live widget. Each builder first reads the
 * attributes of info.widgetElement, which it dereferences at once and so needs to be set, and then
 * hands a new widget to placeWidget together with the member list it belongs to. The pointer that
 * comes back is used for the remaining setup, shadow and caption. The on...Change functions at the
 * end make the callbacks through which the pad, the slide selector and the roller box report to
 * valueCallback, tagged with productCode and a parameter ID.
 */
#include "PluginUI.h"

#include "description/DescriptionValues.h"

#include <cmath>
#include <limits>
#include <optional>

// The pad, meter, indicator and selector element types: the XY pad, the needle and bar
// meters, the film-strip animation, the image slide selector, the roller box and the
// slide menu. (The LED is built with the switches.)

namespace
{
    // Passed as the limit for each whole number read through readInteger. The ID and Value of Item
    // children are read without it.
    constexpr auto numberLimit = PositionExpression::maximumNumber;

    /** The picture a resource name stands for; nothing when the resource table lacks it.
        A resource that does not decode gives an invalid picture, which the widgets draw
        as nothing. */
    std::optional<juce::Image> findPicture (const juce::String& fileName)
    {
        int size = 0;

        // The image cache looks pictures up by the address of their data, so elements that use the
        // same resource bytes can share one decoded picture instead of decoding it again.
        if (const auto* data = DescriptionValues::findResource (fileName, size))
            return juce::ImageCache::getFromMemory (data, size);

        return std::nullopt;
    }

    // The fallback is text, so it goes through the same parser and limit as a written attribute.
    // It applies only when the attribute is absent; one that is present but empty is parsed as it
    // stands.
    int readInteger (const juce::XmlElement& element, const char* name, const juce::String& fallback)
    {
        return DescriptionValues::readPlainInteger (element.getStringAttribute (name, fallback), numberLimit);
    }

    /** A film strip or slide picture holds at least one frame: its frame size divides
        by the count. */
    int readFrames (const juce::XmlElement& element)
    {
        // A missing attribute reads as 0 and is raised to 1, as is a negative count: -3 also gives
        // 1.
        return juce::jmax (1, readInteger (element, "Frames", "0"));
    }

    /** A hold time in seconds (1 to 10) as the number of paints a meter holds its peak. */
    int holdTimeInPaints (int seconds, int refreshRate)
    {
        // The limit is applied before the multiplication. At 30 paints a second, 0 seconds gives
        // 30 paints, 3 gives 90 and 60 gives 300.
        return juce::jlimit (1, 10, seconds) * refreshRate;
    }

    /** A fractional attribute as a float; a magnitude beyond float's range becomes an
        infinity of its sign, which the meters treat as no usable figure. */
    float readFloat (const juce::XmlElement& element, const char* name, double fallback)
    {
        const auto value = element.getDoubleAttribute (name, fallback);

        // Converting a double beyond float's range is undefined in C++, so the test has to come
        // before the cast: 1e39 becomes plus infinity and -1e39 minus infinity. A NaN fails the
        // comparison and stays NaN through the cast.
        if (std::abs (value) > (double) std::numeric_limits<float>::max())
            return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

        return (float) value;
    }
}

//==============================================================================
void PluginUI::buildPadXY (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto background = findPicture (element.getStringAttribute ("BackgroundImage"));
    const auto handle = findPicture (element.getStringAttribute ("KnobImage"));
    const auto marginX = readInteger (element, "MarginX", "0");
    const auto marginY = readInteger (element, "MarginY", "0");
    // The pad drives two parameters, so their IDs come from the element itself and not from
    // info.id.
    const auto idX = element.getStringAttribute ("ParameterID_X");
    const auto idY = element.getStringAttribute ("ParameterID_Y");

    // Only a handle that the resource table lacks stops the build. One that is found but does not
    // decode still counts as present, and a missing background is replaced by an empty image.
    if (! handle.has_value())
        return;

    auto* pad = placeWidget (padXYs,
                             std::make_unique<TvoPadXY> (background.value_or (juce::Image()), *handle, marginX, marginY),
                             info, Naming::nameAndTitle);
    pad->changeCallback = onPadXYChange (idX, idY);
    // The handle starts at 0.5 on both axes; info.defaultValue plays no part here.
    pad->setValue (0.5f, 0.5f);
}

void PluginUI::buildNeedleVuMeter (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto background = findPicture (element.getStringAttribute ("BackgroundImage"));
    const auto needle = findPicture (element.getStringAttribute ("NeedleImage"));
    const auto frames = readFrames (element);

    // The needle strip is required and the background optional, as with the pad's handle and
    // background.
    if (! needle.has_value())
        return;

    auto* meter = placeWidget (needleVuMeters,
                               std::make_unique<NeedleVuMeter> (background.value_or (juce::Image()), *needle, frames),
                               info, Naming::nameAndTitle);
    // The frame is written straight to the member, so the repaint is requested separately.
    meter->currentFrame = 0;
    meter->repaint();
}

void PluginUI::buildVuMeter (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("Color"));
    const auto green = readInteger (element, "Green", "0");
    const auto yellow = readInteger (element, "Yellow", "0");
    const auto red = readInteger (element, "Red", "0");
    // A missing end of the range keeps the meter's own: both missing would otherwise
    // leave no range at all, and a missing dbMin under a negative dbMax an inverted one.
    const auto dbMin = readInteger (element, "dbMin", juce::String ((int) TvoVuMeter2::startDbMin));
    // The fallback is cast to int and written as text because this meter's range is read in whole
    // numbers; any fraction in the meter's own limit would be dropped. buildVuMeter3 reads its
    // range with fractions.
    const auto dbMax = readInteger (element, "dbMax", juce::String ((int) TvoVuMeter2::startDbMax));
    const auto linearScale = element.getBoolAttribute ("LinearScale", false);
    const auto reversed = element.getBoolAttribute ("Reversed", false);
    const auto holdPeak = element.getBoolAttribute ("HoldPeak", false);
    // Without the attribute this is 0, which holdTimeInPaints raises to one second.
    const auto holdTime = readInteger (element, "HoldTime", "0");
    const auto roundedStyle = element.getBoolAttribute ("RoundedStyle", false);

    auto* meter = placeWidget (vuMeters, std::make_unique<TvoVuMeter2> (30), info, Naming::nameAndTitle);
    meter->backgroundColour = background;
    meter->setSpecs (green, yellow, red);
    // The conversion needs the meter's own refreshRate, so it can only happen once the meter
    // exists.
    meter->holdTime = holdTimeInPaints (holdTime, meter->refreshRate);
    meter->linearScale = linearScale;
    meter->reversed = reversed;
    meter->holdPeak = holdPeak;
    meter->dbMin = (float) dbMin;
    meter->dbMax = (float) dbMax;
    meter->roundedStyle = roundedStyle;
}

void PluginUI::buildVuMeter3 (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto orientation = readInteger (element, "Orientation", "0");
    const auto linearScale = element.getBoolAttribute ("LinearScale", false);
    const auto dbMin = readFloat (element, "dbMin", TvoVuMeter3::startDbMin);
    const auto dbMax = readFloat (element, "dbMax", TvoVuMeter3::startDbMax);
    // The colour levels keep fractions, like the range. Without attributes, yellow is set to -12
    // and red to 0.
    const auto redLevel = readFloat (element, "RedLevel", 0.0);
    const auto yellowLevel = readFloat (element, "YellowLevel", -12.0);
    // Peak hold is on unless the description turns it off, and lasts 3 seconds by default; in
    // buildVuMeter it is off by default.
    const auto holdPeak = element.getBoolAttribute ("HoldPeak", true);
    const auto holdTime = readInteger (element, "HoldTime", "3");
    // The default colours are given as text so that they take the same path through readColour as
    // a written attribute.
    const auto redColour = DescriptionValues::readColour (element.getStringAttribute ("ColorRed", "0xFFFF0000"));
    const auto yellowColour = DescriptionValues::readColour (element.getStringAttribute ("ColorYellow", "0xFFFFFF00"));
    const auto greenColour = DescriptionValues::readColour (element.getStringAttribute ("ColorGreen", "0xFF008000"));
    const auto backgroundColour = DescriptionValues::readColour (element.getStringAttribute ("ColorBackground", "0xFF555555"));
    const auto drawGradients = element.getBoolAttribute ("DrawGradients", true);
    const auto drawOutline = element.getBoolAttribute ("DrawOutline", true);
    const auto position = element.getStringAttribute ("LabelPosition", "Top");

    // The colour image is drawn from these members as they stand when the meter gets its
    // bounds, so they are all set first.
    auto meter = std::make_unique<TvoVuMeter3> (30);
    meter->orientation = orientation;
    meter->linearScale = linearScale;
    meter->dbMin = dbMin;
    meter->dbMax = dbMax;
    meter->redLevel = redLevel;
    meter->yellowLevel = yellowLevel;
    meter->holdPeak = holdPeak;
    meter->holdTime = holdTimeInPaints (holdTime, meter->refreshRate);
    meter->redColour = redColour;
    meter->yellowColour = yellowColour;
    meter->greenColour = greenColour;
    meter->backgroundColour = backgroundColour;
    meter->drawGradients = drawGradients;
    meter->drawOutline = drawOutline;

    // The local meter pointer is empty after the move, so everything from here on has to go
    // through placed.
    auto* placed = placeWidget (vuMeters3, std::move (meter), info, Naming::nameAndTitle);
    addDropShadow (info, *placed);

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *placed, position);
}

void PluginUI::buildImgAnimation (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto strip = findPicture (element.getStringAttribute ("AnimationImage"));
    const auto frames = readFrames (element);

    // Without its strip there is nothing to animate, so no widget is added.
    if (! strip.has_value())
        return;

    auto* animation = placeWidget (imgAnimations, std::make_unique<ImgAnimation> (*strip, frames), info, Naming::nameAndTitle);
    animation->setValue (0.0f);
}

void PluginUI::buildImgSlideSelector (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto picture = findPicture (element.getStringAttribute ("SlideImage"));
    const auto frames = readFrames (element);
    const auto showArrows = element.getBoolAttribute ("ShowArrows", false);
    const auto arrowColour = DescriptionValues::readColour (element.getStringAttribute ("ArrowColor"));
    const auto mouse = element.getBoolAttribute ("Mouse", true);

    // Unlike the pad, needle meter and animation, the selector is built even when its picture is
    // missing: it gets an empty image and still has its range and callback.
    auto selector = std::make_unique<TvoImageSlideSelector> (picture.value_or (juce::Image()), frames);
    selector->minValue = info.minimum;
    selector->maxValue = info.maximum;

    auto* placed = placeWidget (imgSlideSelectors, std::move (selector), info, Naming::nameAndTitle);
    // The callback holds a reference to the very selector that stores it, so the reference stays
    // good for as long as the callback is kept there. Copying the callback somewhere that outlives
    // the selector would break this.
    placed->slideChangedCallback = onImgSlideSelectorChange (info.id, *placed);
    // Both flags follow Mouse: when it is false, neither the selector nor its children take
    // clicks, and these go to whatever lies behind.
    placed->setInterceptsMouseClicks (mouse, mouse);

    if (showArrows)
    {
        placed->showArrows = true;
        placed->arrowColour = arrowColour;
        placed->repaint();
    }

    addDropShadow (info, *placed);

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *placed, "Top");
}

void PluginUI::buildRollerBox (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto background = DescriptionValues::readColour (element.getStringAttribute ("BackgroundColor", "0xFF000000"));
    const auto text = DescriptionValues::readColour (element.getStringAttribute ("TextColor", "0xFFFFFFFF"));

    auto* rollerBox = placeWidget (rollerBoxes, std::make_unique<TvoRollerBox>(), info, Naming::nameAndTitle);
    rollerBox->backgroundColour = background;
    rollerBox->textColour = text;
    rollerBox->repaint();
    rollerBox->changeCallback = onRollerBoxChange (info.id);

    // Items are added in document order and children with other tags are skipped. A missing ID or
    // Value is read from the text "0".
    for (auto* item : element.getChildIterator())
        if (item->getTagName() == "Item")
            rollerBox->addItem (item->getStringAttribute ("Text"),
                                DescriptionValues::readPlainInteger (item->getStringAttribute ("ID", "0")),
                                juce::var (DescriptionValues::readPlainInteger (item->getStringAttribute ("Value", "0"))));

    // Selection names an item by its ID, so it follows the loop that adds them. The parameter's
    // default is therefore an item ID, not an item's Value.
    rollerBox->setSelectedId (DescriptionValues::truncateToInt (info.defaultValue));
    addDropShadow (info, *rollerBox);

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *rollerBox, position);
}

void PluginUI::buildSlideMenu (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color"));
    const auto itemHeight = readInteger (element, "ItemHeight", "30");
    const auto itemSpacing = readInteger (element, "ItemSpacing", "0");
    const auto animationTime = readInteger (element, "AnimationTime", "250");
    const auto useBlur = element.getBoolAttribute ("UseBlur", false);

    // The menu covers the whole engine from the panel's corner, wherever the parameter
    // would place it; its size only sizes the drawer.
    auto covering = info;
    // Only the copy is changed, because info's own width and height are still needed by
    // setMenuSize. With an engine of 800 x 600 and a parameter of 200 x 400, the widget is placed
    // at 0, 0 with 800 x 600 and the drawer gets 200 x 400.
    covering.x = 0;
    covering.y = 0;
    covering.width = getWidth();
    covering.height = getHeight();

    auto* menu = placeWidget (slideMenus,
                              std::make_unique<TvoSlideMenu> (info.panel.getWidth(), info.panel.getHeight(), info.label, useBlur),
                              covering, Naming::nameAndTitle);
    menu->menuColour = colour;
    // The menu and its inner panel each hold a colour, so a change has to reach both.
    menu->panel.colour = colour;
    menu->panel.repaint();
    menu->setItemHeight (itemHeight, itemSpacing);
    menu->animationTime = animationTime;
    menu->setMenuSize (info.width, info.height);

    for (auto* item : element.getChildIterator())
        if (item->getTagName() == "Item")
            menu->addMenuItem (item->getStringAttribute ("Text"),
                               DescriptionValues::readPlainInteger (item->getStringAttribute ("ID", "0")),
                               item->getStringAttribute ("Shortcut"));
}

//==============================================================================
std::function<void (float, float)> PluginUI::onPadXYChange (const juce::String& parameterIdX, const juce::String& parameterIdY)
{
    // The IDs are captured by value because the callback outlives this call. The engine is
    // captured as a bare pointer, so the callback must not run after the engine is gone.
    return [this, parameterIdX, parameterIdY] (float x, float y)
    {
        // Tested on each change and not when the callback is made, so valueCallback may be set or
        // cleared after the widgets are built.
        if (valueCallback)
        {
            // One move gives two reports, X before Y, so during the first the receiver may still
            // hold the previous Y.
            valueCallback (productCode, parameterIdX, (double) x);
            valueCallback (productCode, parameterIdY, (double) y);
        }
    };
}

std::function<void (int)> PluginUI::onImgSlideSelectorChange (const juce::String& parameterId, TvoImageSlideSelector& selector)
{
    // A selector of one slide has no span to divide: it reports its Min.
    return [this, parameterId, &selector] (int)
    {
        // The slide number passed in is ignored; the value is worked out from currentSlide at the
        // moment of the call, so the selector has to update that member before it calls back.
        if (valueCallback)
            valueCallback (productCode, parameterId, selector.getValueForSlide (selector.currentSlide));
    };
}

std::function<void (int)> PluginUI::onRollerBoxChange (const juce::String& parameterId)
{
    // Reports the number the roller box passes, widened to double. The Value stored with an item
    // is not looked up here.
    return [this, parameterId] (int itemId)
    {
        if (valueCallback)
            valueCallback (productCode, parameterId, (double) itemId);
    };
}
