#include "PluginUI.h"

#include "description/DescriptionValues.h"
#include "sliders/TvoCustomKnob.h"
#include "sliders/TvoCustomSlider.h"

#include <cmath>

// The value-control element types: film-strip knobs, picture sliders, JUCE's slider and
// the drawn slider and knob.

namespace
{
    // Range values are limited to this: every span between them stays finite, and a
    // limit plus 1 is still a larger number.
    constexpr double largestRangeValue = 1.0e15;

    double limitRangeValue (double value) noexcept
    {
        return std::isnan (value) ? 0.0 : juce::jlimit (-largestRangeValue, largestRangeValue, value);
    }

    /** A range that holds only one value, in a form that never divides by its span. */
    juce::NormalisableRange<double> oneValueRange (double value)
    {
        const auto start = [] (double rangeStart, double, double) { return rangeStart; };
        return { value, value + 1.0, start, [] (double, double, double) { return 0.0; }, start };
    }

    /** The value setup every value control shares: the double-click return to the
        default, the range, the default without notification and the drag sensitivity.

        A minimum that is not below the maximum gives a range that holds only the
        minimum, a negative step a continuous range, and the sensitivity is at least a
        pixel: JUCE divides by the span, asserts on the others and divides by the
        sensitivity. */
    void setUpValue (juce::Slider& slider, double minimum, double maximum, double step, double defaultValue,
                     int dragSensitivity)
    {
        minimum = limitRangeValue (minimum);
        maximum = limitRangeValue (maximum);
        step = limitRangeValue (step);
        defaultValue = limitRangeValue (defaultValue);

        slider.setDoubleClickReturnValue (true, defaultValue);

        if (minimum < maximum)
            slider.setRange (minimum, maximum, step > 0.0 ? step : 0.0);
        else
            slider.setNormalisableRange (oneValueRange (minimum));

        slider.setValue (defaultValue, juce::dontSendNotification);
        slider.setMouseDragSensitivity (juce::jmax (1, dragSensitivity));
    }

    /** Pixels for the full range of a control sized w x h: at least 128. */
    int fullRangeDrag (int width, int height)
    {
        return juce::jmax (128, juce::jmax (width, height));
    }

    /** A number read from the description as a float: limited first, so that the
        conversion is always defined. */
    float readFloat (const juce::XmlElement& element, const char* name, double defaultValue)
    {
        return DescriptionValues::toFloatLimited (element.getDoubleAttribute (name, defaultValue), -1.0e6f, 1.0e6f);
    }

    /** A whole number read from the description, limited like every other size in it. */
    int readSize (const juce::XmlElement& element, const char* name, const char* defaultValue)
    {
        return DescriptionValues::readPlainInteger (element.getStringAttribute (name, defaultValue),
                                                    PositionExpression::maximumNumber);
    }
}

void PluginUI::buildImgKnob (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto imageName = element.getStringAttribute ("KnobImage");
    const auto reversed = element.getStringAttribute ("Action") == "Reversed";
    const auto frames = DescriptionValues::readPlainInteger (element.getStringAttribute ("Frames", "1"));
    const auto disabled = element.getBoolAttribute ("Disabled", false);
    const auto endless = element.getBoolAttribute ("Endless", false);
    const auto mobileStyle = element.getBoolAttribute ("MobileStyle", false);

    int size = 0;
    const auto* data = DescriptionValues::findResource (imageName, size);

    if (data == nullptr)
        return;

    auto* knob = placeWidget (imgKnobs,
                              std::make_unique<ImgRotaryKnob> (juce::ImageCache::getFromMemory (data, size),
                                                               frames, reversed, mobileStyle),
                              info, Naming::nameAndTitle);

    setUpValue (*knob, info.minimum, info.maximum, info.step, info.defaultValue, fullRangeDrag (info.width, info.height));
    knob->addListener (this);

    knob->setEnabled (! disabled);
    auto rotary = knob->getRotaryParameters();
    rotary.stopAtEnd = ! endless;
    knob->setRotaryParameters (rotary);
}

void PluginUI::buildImgSlider (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto thumbName = element.getStringAttribute ("SliderImage");
    const auto backgroundName = element.getStringAttribute ("SliderBackground");
    const auto mobileStyle = element.getBoolAttribute ("MobileStyle", false);

    int size = 0;
    const auto* data = DescriptionValues::findResource (thumbName, size);

    if (data == nullptr)
        return;

    const auto thumb = juce::ImageCache::getFromMemory (data, size);
    auto* slider = placeWidget (imgSliders, std::make_unique<ImgVerticalSlider> (mobileStyle), info, Naming::nameAndTitle);
    slider->setThumbImage (thumb);

    setUpValue (*slider, info.minimum, info.maximum, info.step, info.defaultValue,
                juce::jmin (128, juce::jmax (info.width, info.height)));
    slider->addListener (this);

    if (backgroundName.isNotEmpty())
        if (const auto* background = DescriptionValues::findResource (backgroundName, size); background != nullptr && size > 0)
            slider->setBackgroundImage (juce::ImageCache::getFromMemory (background, size));

    if (info.hasShadow)
    {
        slider->thumbShadowEnabled = true;
        slider->thumbShadow.radius = info.shadowRadius;
        slider->thumbShadow.offset = info.shadowOffset;
        slider->thumbShadow.colour = info.shadowColour.withAlpha ((juce::uint8) 0xFF);
        slider->thumbShadowBaseY = info.shadowOffset.y;
    }
}

void PluginUI::buildSlider (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto orientation = element.getStringAttribute ("Orientation");
    const auto showLabel = element.getStringAttribute ("ShowLabel");
    const auto labelWidth = readSize (element, "LabelWidth", "200");
    const auto textBoxWidth = readSize (element, "TextBoxWidth", "50");
    const auto textBoxReadOnly = element.getBoolAttribute ("TextBoxReadOnly", false);
    const auto skewFactor = element.getDoubleAttribute ("SkewFactor", 1.0);

    const auto vertical = orientation == "Vertical";
    const auto style = orientation == "IncDec" ? juce::Slider::IncDecButtons
                                               : (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);

    // Without a text box until its layout is known: every colour and look set before
    // would otherwise make a new one.
    auto* slider = placeWidget (sliders, std::make_unique<juce::Slider> (style, juce::Slider::NoTextBox),
                                info, Naming::nameAndTitle);

    setUpValue (*slider, info.minimum, info.maximum, info.step, info.defaultValue, fullRangeDrag (info.width, info.height));

    if (info.step == 0.0)
        slider->setNumDecimalPlacesToDisplay (3);

    slider->addListener (this);

    slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider->setColour (juce::Slider::trackColourId, juce::Colours::darkgrey);
    slider->setColour (juce::Slider::backgroundColourId, juce::Colours::darkgrey);
    slider->setLookAndFeel (&lookAndFeel);

    // A skew of 0 or less (or not a number) makes JUCE's mapping divide by it.
    slider->setSkewFactor (std::isfinite (skewFactor) && skewFactor > 0.0 ? skewFactor : 1.0, false);

    if (vertical)
    {
        slider->setBounds (info.x, info.y, info.width, info.height);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, textBoxReadOnly, info.width, 30);
        addCaptionLabel (info, *slider, "Top");
    }
    else
    {
        // Width covers the caption and the slider together.
        slider->setBounds (info.x + labelWidth, info.y, info.width - labelWidth, info.height);
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, textBoxReadOnly, textBoxWidth, info.height);
        addCaptionLabel (info, *slider, showLabel == "Top" ? "Top" : "Left");
    }
}

void PluginUI::buildCustomSlider (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color"));
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto mobileStyle = element.getBoolAttribute ("MobileStyle", false);
    const auto cornerSize = readFloat (element, "CornerSize", 6.0);

    auto* slider = placeWidget (sliders, std::make_unique<TvoCustomSlider> (info.width, info.height, mobileStyle),
                                info, Naming::nameAndTitle);

    setUpValue (*slider, info.minimum, info.maximum, info.step, info.defaultValue, fullRangeDrag (info.width, info.height));
    slider->addListener (this);

    slider->colour = colour;
    slider->repaint();
    slider->cornerSize = cornerSize;

    addDropShadow (info, *slider);

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *slider, position);
}

void PluginUI::buildCustomKnob (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto background = element.getStringAttribute ("BackgroundColor");
    const auto outline = element.getStringAttribute ("OutlineColor");
    const auto notch = element.getStringAttribute ("NotchColor");
    const auto position = element.getStringAttribute ("LabelPosition", "Top");
    const auto showTextBox = element.getBoolAttribute ("ShowTextBox", false);
    const auto innerLabel = element.getStringAttribute ("InnerLabel");
    const auto radiusReduction = readFloat (element, "RadiusReduction", 4.0);
    const auto mobileStyle = element.getBoolAttribute ("MobileStyle", false);

    auto* knob = placeWidget (sliders, std::make_unique<TvoCustomKnob> (radiusReduction, mobileStyle),
                              info, Naming::nameAndTitle);

    setUpValue (*knob, info.minimum, info.maximum, info.step, info.defaultValue, fullRangeDrag (info.width, info.height));
    knob->addListener (this);

    // On the knob's own look-and-feel: colours on the component would not be used.
    const struct { const juce::String& value; int colourId; } colours[] =
    {
        { background, juce::Slider::backgroundColourId },
        { outline,    juce::Slider::textBoxOutlineColourId },
        { notch,      juce::Slider::thumbColourId },
    };

    for (const auto& colour : colours)
        if (colour.value.isNotEmpty())
            knob->getOwnLookAndFeel().setColour (colour.colourId, DescriptionValues::readColour (colour.value));

    if (showTextBox)
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, info.width, 20);

    if (innerLabel.isNotEmpty())
        knob->innerLabel = innerLabel;

    addDropShadow (info, *knob, knob->getKnobShape());

    if (info.label.isNotEmpty())
        addCaptionLabel (info, *knob, position, true);
}
