#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A two-axis control: a handle picture dragged over a background picture, reporting a
    pair of values from minimum to maximum (0 to 1).

    Any mouse button moves the handle so that its centre lies under the pointer, within
    the travel that the margins and the handle's size leave; x grows to the right and y
    downward (the handle at the top gives minimum). Every mouse-down, drag and mouse-up
    reports the pair through changeCallback, so a click reports twice.

    Per axis, with S the pad's size, m the margin and h half the handle's size, the
    handle's top-left coordinate runs from m to S - 2m - h. When that leaves no travel the
    handle stays at m and the axis reports minimum.

    Callbacks that are not set are skipped. Message thread only.
*/
class TvoPadXY : public juce::Component
{
public:
    /** Keeps the pictures and margins and puts the handle at (marginX, marginY). Without
        a handle picture the handle has no size. */
    TvoPadXY (const juce::Image& background, const juce::Image& handle, int marginX, int marginY);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Background, then the handle at handlePosition, both unscaled. */
    void paint (juce::Graphics& g) override;

    /** Stores the pair and moves the handle to match; repaints; reports nothing. Values
        are held to minimum ... maximum, NaN giving minimum. */
    void setValue (float x, float y);

    //==============================================================================
    /** Receives the values after every mouse-down, drag and mouse-up. */
    std::function<void (float x, float y)> changeCallback;

    /** Run after changeCallback on mouse-down and on mouse-up. */
    std::function<void (const juce::MouseEvent&)> mouseButtonCallback;

    juce::Image backgroundImage;
    juce::Image handleImage;

    /** Top-left corner of the handle, in pixels. */
    juce::Point<int> handlePosition;

    /** Value range of both axes. */
    float minimum = 0.0f;
    float maximum = 1.0f;

    /** The handle picture's size (at the origin). */
    juce::Rectangle<int> handleSize;

    /** The current value pair. */
    juce::Point<float> values;

    /** Margins of the handle's travel on each axis. */
    int marginX, marginY;

private:
    /** The handle's travel on one axis. */
    struct Axis
    {
        int low, high;

        /** Length of the travel; 0 when there is none. */
        juce::int64 length() const noexcept { return (juce::int64) high - low; }
    };

    Axis axis (int size, int margin, int handleExtent) const noexcept;
    Axis xAxis() const noexcept;
    Axis yAxis() const noexcept;

    float valueAt (int coordinate, Axis a) const noexcept;
    int positionFor (float value, Axis a) const noexcept;

    void followPointer (const juce::MouseEvent& e, bool buttonChanged);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoPadXY)
};
