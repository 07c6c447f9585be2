#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The base of the library's value controls: a juce::Slider with a long press, a
    popup click and a touch-friendly drag-direction lock.

    - Long press: holding the pointer down for 1000 ms without moving runs
      longPressCallback once; any drag event or the release cancels it.
    - Popup click: the release of a press with the right button or ctrl held runs
      popupClickCallback, after the slider has handled the press as usual.
    - Direction lock (dragDirectionLock): the first movement of more than dragThreshold
      pixels decides whether a gesture belongs to the control or to an enclosing
      drag-scrolling juce::Viewport. A linear slider ignores a gesture that starts across
      its axis and keeps the viewport still during one along it; a rotary control takes
      every gesture and keeps the viewport still once the pointer has moved beyond the
      threshold.

    Callbacks that are not set are skipped. Value handling is juce::Slider's. Message
    thread only.
*/
class TvoLongPressSlider : public juce::Slider,
                           private juce::Timer
{
public:
    /** The values of dragAxis. */
    enum DragAxis
    {
        horizontalAxis = 0,
        verticalAxis = 1,
        bothAxes = 7        ///< rotary controls
    };

    /** The values of dragLockState. */
    enum DragLockState
    {
        undecided = 0,
        lockedVertical = 1,     ///< for a rotary control: the control took the gesture
        lockedHorizontal = 2
    };

    ~TvoLongPressSlider() override;

    /** Pixels the pointer must move (strictly more) before the drag direction is decided. */
    int dragThreshold = 2;

    /** Run when the pointer has been held down 1000 ms without moving. */
    std::function<void()> longPressCallback;

    /** Run on the release of a popup click. */
    std::function<void()> popupClickCallback;

    /** horizontalAxis, verticalAxis or bothAxes. */
    int dragAxis;

    /** The drag-direction lock is on. */
    bool dragDirectionLock;

    /** What the current press decided; back to undecided at every release. */
    int dragLockState = undecided;

    /** How long a press must be held to count as a long press. */
    static constexpr int longPressMs = 1000;

    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;

protected:
    /** Built without a text box: JUCE's default box would be made and thrown away at
        every later change of style or look. */
    TvoLongPressSlider (int axis, bool directionLock, SliderStyle style);

    /** The value's linear place in the range, 0 at the minimum and 1 at the maximum,
        without skew. An empty or reversed range, or a value that is not a number, gives
        0, so that no position drawn from it is ever outside the control. */
    double getLinearProportion (double value) const noexcept;

private:
    /** Decides the gesture's direction if it is still open; true when the slider takes
        this drag event. */
    bool takesLockedDrag (const juce::MouseEvent&);

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoLongPressSlider)
};
