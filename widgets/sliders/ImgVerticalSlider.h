#pragma once

#include "TvoLongPressSlider.h"

/**
    A vertical slider that moves a thumb picture over a background picture, both drawn
    at their own size: the thumb's top is at thumbTravel for the minimum and at 0 for
    the maximum. The thumb may cast a shadow of its own picture.

    A double-click returns it to its double-click value (when that is on) and tells the
    listeners asynchronously. It has no text box, and getTextFromValue gives only the
    text-value suffix.
*/
class ImgVerticalSlider final : public TvoLongPressSlider
{
public:
    explicit ImgVerticalSlider (bool directionLock);
    ~ImgVerticalSlider() override;

    juce::Image thumbImage;
    juce::Image backgroundImage;

    /** Pixels the thumb travels: the slider's height less the thumb's, never below 0. */
    int thumbTravel = 0;

    juce::DropShadow thumbShadow { juce::Colour (0x90000000), 4, {} };
    bool thumbShadowEnabled = false;

    /** Vertical shadow offset added to the thumb's position at every paint. */
    int thumbShadowBaseY = 0;

    /** The pointer entering brings the slider to the front and gives it the focus. */
    bool bringToFrontOnEnter = false;

    /** The largest shadow blur radius drawn; a larger one is held to it, since a paint
        costs about the thumb's area times the radius. */
    static constexpr int maximumShadowRadius = 32;

    /** Takes the thumb picture and, from the slider's present height, the travel and a
        drag sensitivity of one pixel per pixel of travel (at least 1). A null picture
        changes nothing. */
    void setThumbImage (const juce::Image& picture);

    /** Replaces the track picture and repaints. */
    void setBackgroundImage (const juce::Image& picture);

    /** Where the thumb's top is drawn for a value: 0 ... thumbTravel. */
    int getThumbY (double value) const noexcept;

    /** @internal */
    void mouseEnter (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    juce::String getTextFromValue (double value) override;

private:
    void drawThumbShadow (juce::Graphics&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgVerticalSlider)
};
