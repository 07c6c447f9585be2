#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A push button drawn as a filled rounded rectangle or ellipse in its button colour
    (juce::TextButton::buttonColourId), showing a centred text or a picture.

    Clicks are juce::Button's, so every click flips the toggle state, latching or not,
    and reaches the button listeners and onClick. With noDragConflict a press dragged
    more than dragThreshold pixels in x or y is disarmed and ends without a click, so a
    gesture meant to scroll an enclosing view does not press the button. Moving the
    pointer never changes the button's look.
*/
class TvoSquareButton2 : public juce::ToggleButton
{
public:
    /** Builds the button; its name is also its text, shown both on and off. A momentary
        button shows the pointing-hand cursor. */
    TvoSquareButton2 (const juce::String& buttonName, bool isMomentary);

    ~TvoSquareButton2() override;

    /** Pixels the pointer may move before a press is disarmed (with noDragConflict). */
    int dragThreshold = 5;

    /** 1 for a momentary button, 0 for a latching one. */
    int momentary;

    /** Picture shown instead of the text. */
    juce::Image image;

    /** Size the picture is scaled to; 0 or less in either: the picture is fitted into
        the button instead. Each side is held to maximumImageSize. */
    int imageWidth = 0;
    int imageHeight = 0;

    /** The largest side, in pixels, the picture is scaled to (a 16 MB picture). */
    static constexpr int maximumImageSize = 2048;

    /** Opacity of the picture. */
    float imageOpacity = 1.0f;

    /** Text shown while the toggle state is on, and while it is off. */
    juce::String textOn, textOff;

    /** Drawn as an ellipse instead of a rounded rectangle. */
    bool isRound = false;

    /** The current press may still become a click. */
    bool armed = false;

    /** A drag beyond dragThreshold disarms the press. */
    bool noDragConflict = false;

    /** The fill colour for the current state: the button colour, lighter and more
        saturated while a latching button is on, grey while disabled. */
    juce::Colour getFillColour() const;

    /** The picture as last drawn at imageWidth x imageHeight: it is scaled once, when
        the picture or the size has changed since, not at every paint. Null while the
        picture is fitted into the button instead. */
    const juce::Image& getScaledImage() const noexcept { return scaledImage; }

    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;

protected:
    /** @internal */
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Image scaledImage, scaledFrom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoSquareButton2)
};
