#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A bar meter that uncovers a pre-rendered red, yellow and green colour image, filling
    upward (orientation 0), rightward (1), downward (2) or leftward (3), with an optional
    held peak line in the colour the image has there.

    The image is drawn from the colours, levels, range and orientation as they were at
    the last resize, so the owner sets those before giving the meter its bounds; a later
    change shows after the next resize. It is built when first needed (the next paint or
    getGradientImage()), not by the resize itself, so that building an interface pays
    nothing for meters not yet shown; nothing is rebuilt when neither the size nor any of
    those members changed. The peak is held for a number of paints (see TvoVuMeter2).
    Display only: it ignores the mouse and reports nothing. Message thread only.
*/
class TvoVuMeter3 : public juce::Component
{
public:
    /** @param refreshRate  paints a second; holdTime = hold time in seconds * refreshRate */
    explicit TvoVuMeter3 (int refreshRate);

    /** Sets the level for a value and repaints: with linearScale the value itself,
        otherwise the value as a gain (1 is 0 dB) placed between dbMin and dbMax. The level
        is held to 0 ... 1 and NaN gives 0. When dbMin equals dbMax, or either is not a
        number, the start range -64 ... +6 dB is used (for the bands too). */
    void setValue (float value);

    /** Image, cover over the unlit part, held peak line, outline. Each paint advances
        the peak's hold. */
    void paint (juce::Graphics& g) override;

    /** Notes what the colour image is to be drawn from; it is rebuilt when first needed
        if that or the size has changed. */
    void resized() override;

    /** The colour bands, built first if the last resize changed what they are drawn
        from. Invalid before the first resize and while the meter has no area. */
    const juce::Image& getGradientImage() const;

    /** The image is at most this many pixels on a side; a larger meter has it stretched,
        so a huge component never makes a huge picture. */
    static constexpr int maximumImageSide = 2048;

    /** The decibel range that stands in for one without width. */
    static constexpr float startDbMin = -64.0f, startDbMax = 6.0f;

    //==============================================================================
    /** Thickness of the peak line in pixels. */
    float peakLineThickness = 2.0f;

    /** 0 fills upward, 1 rightward, 2 downward, 3 leftward; any other value draws no bar. */
    int orientation = 0;

    /** Displayed level, 0 to 1 (values outside are drawn at the nearer end). */
    float level = 0.0f;

    /** Paints a second; holdTime = hold time in seconds * refreshRate. */
    int refreshRate;

    /** setValue takes values as levels, unchanged. */
    bool linearScale = false;

    /** The bands are gradients; otherwise flat. */
    bool drawGradients = true;

    /** Draw the 1-pixel outline. */
    bool drawOutline = true;

    /** Show the held peak line. */
    bool holdPeak = false;

    /** Highest level since the peak was last cleared. */
    float peakLevel = 0.0f;

    /** Position of the peak line: y for orientations 0 and 2, x for 1 and 3; 0 or less
        means none. */
    float peakPosition = 0.0f;

    /** Paints since the peak was last raised or cleared. */
    int holdCounter = 0;

    /** Paints a peak is held. */
    int holdTime = 90;

    /** Decibels at the empty end and at the full end. */
    float dbMin = startDbMin;
    float dbMax = startDbMax;

    /** Decibels where the red band and the yellow band begin. */
    float redLevel = 0.0f;
    float yellowLevel = -12.0f;

    /** Covers the unlit part; its alpha also applies to the image. */
    juce::Colour backgroundColour { juce::Colours::darkgrey };

    juce::Colour redColour { juce::Colours::red };
    juce::Colour yellowColour { juce::Colours::yellow };
    juce::Colour greenColour { juce::Colours::green };

    /** Colour of the peak line, taken from the colour image. */
    juce::Colour peakColour;

private:
    /** What the image was last built from. */
    struct ImageSource
    {
        int width = 0, height = 0, orientation = 0;
        float dbMin = 0.0f, dbMax = 0.0f, redLevel = 0.0f, yellowLevel = 0.0f;
        juce::Colour red, yellow, green;
        bool gradients = false;

        bool operator== (const ImageSource& other) const noexcept;
    };

    ImageSource currentImageSource() const noexcept;
    void buildImage (const ImageSource& source) const;

    /** The image's colour under a point of the component. */
    juce::Colour imageColourAt (float x, float y) const;

    /** Draws the image over the component, turned by pi when turned is set. */
    void drawImage (juce::Graphics& g, bool turned) const;

    /** Built from imageSource when first needed after it changed. */
    mutable juce::Image gradientImage;

    /** What the image is drawn from: the members as they were at the last resize. */
    ImageSource imageSource;
    bool hasImageSource = false;
    mutable bool imageOutOfDate = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoVuMeter3)
};
