/*
 * Paints a filled shape with a picture or a text on it and decides which releases reach
 * juce::Button's click handling. mouseDown arms the press, mouseDrag can disarm it when
 * noDragConflict is set, and mouseUp calls the base only while the press is armed. paintButton
 * takes its fill from getFillColour and keeps a scaled copy of the picture between paints.
 */
#include "TvoSquareButton2.h"

#include "common/KeptMouseCursors.h"
#include "common/TextContrast.h"

TvoSquareButton2::TvoSquareButton2 (const juce::String& buttonName, bool isMomentary)
    : juce::ToggleButton (buttonName)
    , momentary (isMomentary ? 1 : 0)
    , textOn (buttonName)
    , textOff (buttonName)
{
    setMouseCursor (isMomentary ? KeptMouseCursors::get (juce::MouseCursor::PointingHandCursor)
                                : juce::MouseCursor::NormalCursor);
}

TvoSquareButton2::~TvoSquareButton2() = default;

void TvoSquareButton2::mouseDown (const juce::MouseEvent& e)
{
    armed = true;
    juce::ToggleButton::mouseDown (e);
}

void TvoSquareButton2::mouseDrag (const juce::MouseEvent& e)
{
    // The base's drag handling is left out on purpose: the look never follows the
    // pointer, and without noDragConflict a release anywhere still clicks.
    if (! noDragConflict)
        return;

    const auto offset = e.getOffsetFromDragStart();

    // The offset counts from the press, and with a threshold of 5 an offset of 5 stays armed while
    // 6 disarms. Moving back does not arm it again; that takes a new mouseDown.
    if (armed && (std::abs (offset.x) > dragThreshold || std::abs (offset.y) > dragThreshold))
    {
        armed = false;
        repaint();
    }
}

void TvoSquareButton2::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! armed)
        return;

    juce::ToggleButton::mouseUp (e);
}

juce::Colour TvoSquareButton2::getFillColour() const
{
    if (! isEnabled())
        return juce::Colour (0xFF808080);

    auto colour = findColour (juce::TextButton::buttonColourId);

    // A momentary button's toggle state flips as well, so it has to be kept out of the fill here.
    if (momentary == 0 && getToggleState())
        colour = colour.withLightness (0.75f).withSaturation (0.85f);

    return colour;
}

void TvoSquareButton2::paintButton (juce::Graphics& g, bool, bool)
{
    const auto fill = getFillColour();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (fill);

    if (isRound)
        g.fillEllipse (bounds);
    else
        g.fillRoundedRectangle (bounds, 3.0f);

    if (image.isValid())
    {
        g.setOpacity (imageOpacity);

        const auto width = juce::jmin (imageWidth, maximumImageSize);
        const auto height = juce::jmin (imageHeight, maximumImageSize);

        if (width > 0 && height > 0)
        {
            // Members are set directly by the owner, so a change is noticed here. Keeping
            // the source picture also keeps its pixels from being reused by another one.
            if (scaledFrom != image || scaledImage.getWidth() != width || scaledImage.getHeight() != height)
            {
                scaledImage = image.rescaled (width, height, juce::Graphics::highResamplingQuality);
                scaledFrom = image;
            }

            // A picture larger than the button gets a negative offset and is cropped on both
            // sides.
            g.drawImageAt (scaledImage, (getWidth() - width) / 2, (getHeight() - height) / 2);
        }
        else
        {
            // Dropping both frees the scaled pixels and makes the next paint with a size set scale
            // afresh.
            scaledImage = {};
            scaledFrom = {};
            g.drawImageWithin (image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
        }

        return;
    }

    g.setColour (TextContrast::textColourFor (fill));
    // A button 50 high gets a 30 high font; one 20 high would get 12 and is raised to 14.
    g.setFont (juce::Font (juce::jmax (0.6f * (float) getHeight(), 14.0f)));
    g.drawFittedText (getToggleState() ? textOn : textOff, getLocalBounds(), juce::Justification::centred, 1);
}
