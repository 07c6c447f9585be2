#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A round indicator lamp with a glow, a highlight and a dark rim, whose brightness
    follows `level`.

    The lamp is sized by the component's width alone (the height is not used), so it
    stays circular. The owner sets the public members directly; a change shows at the
    next repaint.
*/
class TvoRealisticLED : public juce::Component
{
public:
    /** Creates a red lamp at level 0.4. */
    TvoRealisticLED();

    /** The level that is drawn: `level` limited to 0...1, with a value that is not a
        number taken as 0. */
    float getDrawnLevel() const noexcept;

    /** The largest glow radius drawn, in pixels: a larger one is held to it, since a
        paint costs about the lamp's area times the radius. Lamps up to 128 pixels wide
        never reach it. */
    static constexpr int maximumGlowRadius = 32;

    /** The glow's blur radius at the present width and level: a quarter of the width
        times the drawn level, whole pixels, at most maximumGlowRadius. */
    int getGlowRadius() const noexcept;

    /** The largest area, in pixels, of a glow blurred at full resolution (a lamp up to
        about 150 pixels wide); a larger one is blurred in a smaller picture of that area
        and drawn enlarged, so that a lamp of any size paints in about the same time. */
    static constexpr int maximumSharpGlowArea = 160 * 160;

    /** Draws glow, lamp, highlight and rim. */
    void paint (juce::Graphics& g) override;

    /** Places the lamp and the highlight discs for the current width. */
    void resized() override;

    //==============================================================================
    /** Brightness, 0 (dark) to 1 (full colour); values outside are drawn at the nearer end. */
    float level = 0.4f;

    /** Hue of the lamp. */
    juce::Colour ledColour { 0xFFFF0000 };

    /** The lamp's disc. */
    juce::Path ledPath;

    /** The highlight's disc. */
    juce::Path highlightPath;

private:
    void drawGlow (juce::Graphics& g, juce::Colour colour, int radius) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoRealisticLED)
};
