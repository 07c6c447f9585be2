#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A push button drawn as the outline of an SVG picture, filled in onColour or
    offColour, with an optional centred text.

    A latching button shows its toggle state. A momentary button is always drawn off,
    but each press makes it flash: the fill jumps to onColour and fades back to
    offColour, falling by flashStep every 40 ms. Release and click are juce::Button's.
*/
class TvoSVGButton : public juce::ToggleButton,
                     private juce::Timer
{
public:
    /** Builds a latching or momentary button with an empty name; a momentary one shows
        the pointing-hand cursor. */
    explicit TvoSVGButton (bool latching);

    ~TvoSVGButton() override;

    /** Run with the press's event when a momentary button is pressed, before its flash
        starts. */
    std::function<void (const juce::MouseEvent&)> mouseDownCallback;

    /** A latching button keeps an on/off state. */
    bool isToggle;

    /** The picture made from the SVG document, or null. */
    std::unique_ptr<juce::Drawable> drawable;

    /** Opacity of the filled shape. */
    float opacity = 1.0f;

    /** Text shown in the on and off state; nothing is drawn when both are empty. */
    juce::String textOn, textOff;

    /** Fill colours of the on and off state. */
    juce::Colour onColour { 0xFFF0F0F0 }, offColour { 0xFF404040 };

    /** The outline that is filled, in the button's own coordinates. */
    juce::Path shape;

    /** 1 right after a momentary press, falling to 0. */
    float flash = 0.0f;

    /** Amount flash falls every tick: 1000 / (fade-out time in ms × 25). The default
        matches a fade of 250 ms. A step that is not above 0 ends the flash at the next
        tick instead of keeping it lit. */
    float flashStep = 0.16f;

    /** Milliseconds between two steps of the fade. */
    static constexpr int flashTickMs = 40;

    /** Parses an SVG document, keeps it as the drawable and makes its outline the
        shape, scaled to fit the button's current bounds with its proportions kept and
        centred (an empty outline or a button without size leaves the outline unscaled).
        The shape is not refitted when the button is resized later.
        The document is read through SvgInputGuard. Text that is not an SVG document,
        text the guard refuses, and a picture whose outline reaches beyond 2^20 pixels
        (or is not finite) leave no drawable and an empty shape.
        Returns true when a drawable was built. */
    bool setSvg (const juce::String& svgText);

    /** The same for the raw bytes of an SVG resource, each byte read as one Latin-1
        character. Null or empty data leave no drawable and an empty shape. */
    bool setSvg (const void* data, size_t numBytes);

    /** The fill colour for the current state and flash. */
    juce::Colour getFillColour() const;

    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;

protected:
    /** @internal */
    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    void timerCallback() override;
    bool showsOn() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoSVGButton)
};
