#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    An on/off switch drawn as a bar with two texts side by side and a knob that
    slides over one of them.

    Switched on, the knob covers the right half and `onText` shows on the left;
    switched off, the knob covers the left half and `offText` shows on the right.
    A user click slides the knob over in five ticks of 33 ms; a state set from code
    is shown at once.

    The owner sets the public members below (colours, texts, size and drawing style)
    directly; a change shows at the next paint. The switch state is the button's
    toggle state, and a click reports through the button's listeners and onClick.
*/
class TvoRockerSwitch : public juce::ToggleButton,
                        public juce::Timer
{
public:
    /** The type of `paintFunction`: one of the drawing styles below. */
    using PaintFunction = void (TvoRockerSwitch::*) (juce::Graphics&);

    /** Creates an off switch with the given button name. */
    explicit TvoRockerSwitch (juce::String name);

    ~TvoRockerSwitch() override;

    //==============================================================================
    /** The outline that a drop shadow follows: a rounded rectangle at the origin, 80
        pixels wide (also with fullSize) and as high as the switch. */
    juce::Path getShape();

    /** Drawing style 1: outline and texts in `switchColour` on `backgroundColour`; the
        knob turns from `switchColour` to `onColour` as it slides on. */
    void paint_Version1 (juce::Graphics& g);

    /** Drawing style 2: texts in `textColour`, outline in `outlineColour`, a knob in
        `switchColour`; the body turns from `backgroundColour` to `onColour`. */
    void paint_Version2 (juce::Graphics& g);

    //==============================================================================
    /** Toggles the switch and starts the slide, unless the click asks for a popup
        menu or the switch is disabled. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** Calls the drawing style that `paintFunction` points to. */
    void paint (juce::Graphics& g) override;

    /** Shows a state set without a click at once, with the knob at its end place. */
    void buttonStateChanged() override;

    /** One step of the slide. */
    void timerCallback() override;

    //==============================================================================
    /** Text of the right half. */
    juce::String offText { "OFF" };

    /** Text of the left half. */
    juce::String onText { "ON" };

    /** Body fill (style 1); body colour when off (style 2). */
    juce::Colour backgroundColour { 0x00000000 };

    /** Outline (style 2). */
    juce::Colour outlineColour { 0x00000000 };

    /** Knob (both styles); outline and texts (style 1). */
    juce::Colour switchColour { 0xFFA0A0A0 };

    /** Texts (style 2). */
    juce::Colour textColour { 0xFF000000 };

    /** Knob colour when on (style 1); body colour when on (style 2). */
    juce::Colour onColour { 0xFFA0A0A0 };

    /** Corner radius of body and knob. */
    float cornerSize = 0.0f;

    /** True: the switch spans the component's whole width; false: it is 80 pixels wide. */
    bool fullSize = false;

    /** The drawing style: &TvoRockerSwitch::paint_Version1 or &TvoRockerSwitch::paint_Version2. */
    PaintFunction paintFunction = &TvoRockerSwitch::paint_Version1;

    /** Slide progress, 0 to 1. */
    float animationPosition = 0.0f;

    /** Slide progress added per timer tick. */
    float animationStep = 2.0f / 9.0f;

    /** 0 after switching on, 1 after switching off. */
    float animationOrigin = 0.0f;

private:
    struct Geometry
    {
        float width, height, bodyWidth, halfWidth, knobFraction, fontHeight;
    };

    Geometry getGeometry() const;
    void drawOutline (juce::Graphics& g, const Geometry& geometry, juce::Colour colour) const;
    void drawTexts (juce::Graphics& g, const Geometry& geometry, juce::Colour colour) const;
    void jumpToEndOfSlide();
    bool slideEndsOn() const noexcept;
    void turnSlideRound();

    static constexpr int timerIntervalMs = 33;
    static constexpr float fixedBodyWidth = 80.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoRockerSwitch)
};
