#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A segment bar meter: segments lit from the bottom (or from the top when reversed),
    the topmost lit segment shown in part by its transparency, and an optional held peak
    segment.

    The peak is held for a number of paints, not for a time: the owner repaints the meter
    at refreshRate paints a second and sets holdTime in paints. The owner sets the public
    members directly; a change shows at the next paint. Display only: it ignores the mouse
    and reports nothing. Message thread only.
*/
class TvoVuMeter2 : public juce::Component
{
public:
    /** Starts with 7 green, 2 yellow and 1 red segment on black.

        @param refreshRate  paints a second; the owner multiplies its hold time in seconds
                            by it to get holdTime
    */
    explicit TvoVuMeter2 (int refreshRate);

    /** Replaces the segments: green, then yellow, then red ones, from the bottom up.
        A count of 0 or less adds none of that colour; a count above
        maximumSegmentsPerColour adds that many. */
    void setSpecs (int green, int yellow, int red);

    /** Sets the level for a value and repaints: with linearScale the value itself,
        otherwise the value as a gain (1 is 0 dB) placed between dbMin and dbMax. The level
        is held to 0 ... 1 and NaN gives 0. When dbMin equals dbMax, or either is not a
        number, the start range -60 ... 0 dB is used. */
    void setValue (float value);

    /** Background, segments, held peak, outline. Each paint advances the peak's hold. */
    void paint (juce::Graphics& g) override;

    /** More segments than this of one colour would only be thinner than a pixel. */
    static constexpr int maximumSegmentsPerColour = 1024;

    /** The decibel range that stands in for one without width. */
    static constexpr float startDbMin = -60.0f, startDbMax = 0.0f;

    //==============================================================================
    /** Paints a second; holdTime = hold time in seconds * refreshRate. */
    int refreshRate;

    /** Segments are drawn as ellipses. */
    bool roundedStyle = false;

    /** One colour per segment from the bottom up; its size is the segment count. */
    juce::Array<juce::Colour> segmentColours;

    /** setValue takes values as levels, unchanged. */
    bool linearScale = false;

    /** Segments are lit from the top down, and no peak is shown. */
    bool reversed = false;

    /** Show the held peak. */
    bool holdPeak = false;

    /** Highest level since the peak was last cleared. */
    float peakLevel = 0.0f;

    /** Top edge of the peak segment; negative when there is none. */
    float peakY = -1.0f;

    /** Displayed level, 0 to 1 (values outside are drawn at the nearer end). */
    float level = 0.0f;

    /** Decibels shown as level 0 and as level 1 (used by setValue). */
    float dbMin = startDbMin;
    float dbMax = startDbMax;

    /** Background and separator colour. */
    juce::Colour backgroundColour { 0xFF000000 };

    /** Colour of the peak segment. */
    juce::Colour peakColour;

    /** Paints since the peak was last raised or cleared. */
    int holdCounter = 0;

    /** Paints a peak is held. */
    int holdTime = 30;

private:
    juce::Colour segmentColour (int index) const;
    void drawSegment (juce::Graphics& g, float y, float width, float segmentHeight, juce::Colour colour) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoVuMeter2)
};
