/*
 * Places a thumb picture by the slider's value and draws it over the background, with an optional
 * shadow beneath. setThumbImage fixes the travel that getThumbY later scales by, so the slider
 * needs its height first; at height 0 the travel is 0 and the thumb stays at the top.
 */
#include "ImgVerticalSlider.h"

ImgVerticalSlider::ImgVerticalSlider (bool directionLock)
    : TvoLongPressSlider (verticalAxis, directionLock, LinearVertical)
{
    setSliderSnapsToMousePosition (false);
    setRange (0.0, 1.0);
}

ImgVerticalSlider::~ImgVerticalSlider() = default;

void ImgVerticalSlider::setThumbImage (const juce::Image& picture)
{
    if (! picture.isValid())
        return;

    thumbImage = picture;
    // A thumb taller than the slider has nowhere to go; JUCE divides by the sensitivity.
    thumbTravel = juce::jmax (0, getHeight() - picture.getHeight());
    setMouseDragSensitivity (juce::jmax (1, thumbTravel));
    repaint();
}

void ImgVerticalSlider::setBackgroundImage (const juce::Image& picture)
{
    backgroundImage = picture;
    repaint();
}

int ImgVerticalSlider::getThumbY (double value) const noexcept
{
    const auto travel = juce::jmax (0, thumbTravel);
    // The proportion is inverted because y grows downward: with a travel of 100, proportion 0.25
    // puts the thumb at 75.
    return juce::jlimit (0, travel, (int) ((double) travel * (1.0 - getLinearProportion (value))));
}

void ImgVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    TvoLongPressSlider::mouseEnter (e);

    if (bringToFrontOnEnter)
        toFront (true);
}

void ImgVerticalSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isDoubleClickReturnEnabled())
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
}

void ImgVerticalSlider::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (! thumbImage.isValid())
        return;

    const auto thumbY = getThumbY (getValue());

    if (thumbShadowEnabled)
    {
        // Assigned from the base rather than added to, so repeated paints do not accumulate; an
        // offset.y set by the owner is overwritten.
        thumbShadow.offset.y = thumbShadowBaseY + thumbY;
        drawThumbShadow (g);
    }

    g.drawImageAt (thumbImage, 0, thumbY);
}

void ImgVerticalSlider::drawThumbShadow (juce::Graphics& g) const
{
    // Works on a copy, so limiting the radius leaves the owner's setting as it was.
    auto shadow = thumbShadow;
    shadow.radius = juce::jmin (shadow.radius, maximumShadowRadius);

    // JUCE's blur reads past the rows of a picture less than 3 pixels wide or high, and
    // asserts on a radius of 0: such shadows are drawn sharp.
    if (shadow.radius > 0 && thumbImage.getWidth() > 2 && thumbImage.getHeight() > 2)
    {
        shadow.drawForImage (g, thumbImage);
        return;
    }

    // The single-channel copy serves as a mask, filled with the shadow colour.
    g.setColour (shadow.colour);
    g.drawImageAt (thumbImage.convertedToFormat (juce::Image::SingleChannel), shadow.offset.x, shadow.offset.y, true);
}

juce::String ImgVerticalSlider::getTextFromValue (double)
{
    return getTextValueSuffix();
}
