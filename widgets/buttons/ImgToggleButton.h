#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A push button drawn as one frame of a film strip: frame 0 is off, the last frame is
    on and, in strips of three or more frames, frame 1 is the pressed look. The frame is
    stretched over the whole button.

    The button handles press and release itself instead of using juce::Button's mouse
    handling:
    - a latching button flips its toggle state on release, with notifications (button
      listeners and onClick); a momentary one runs onClick;
    - a press dragged further than the button's own width or height is cancelled, so a
      gesture meant to scroll an enclosing view makes no click;
    - a popup click (right button, or ctrl held) runs popupClickCallback on release
      instead of the normal action;
    - holding the button for 1000 ms runs longPressCallback and ends the press without a
      click; small movements keep the timer running, a cancelled press never fires it.

    Callbacks that are not set are skipped. Message thread only.
*/
class ImgToggleButton : public juce::ToggleButton,
                        private juce::Timer
{
public:
    /** Builds the button from its film strip (frames of equal height stacked vertically)
        and gives it the size of one frame. A frame count below 1 counts as 1. With no
        picture the frame size stays 0 and nothing is drawn. */
    ImgToggleButton (const juce::Image& filmStrip, int frameCount, bool latching, bool reversed);

    ~ImgToggleButton() override;

    /** Run instead of the normal action when a popup click is released. */
    std::function<void()> popupClickCallback;

    /** Run when the button has been held for 1000 ms without moving. */
    std::function<void()> longPressCallback;

    /** Run at the end of every normal release, with its event. */
    std::function<void (const juce::MouseEvent&)> mouseUpCallback;

    /** A latching button (true) keeps an on/off state; a momentary one (false) does not. */
    bool isToggle;

    /** A press is in progress and has not been cancelled. */
    bool isPressed = false;

    /** The on and off frames are swapped. */
    bool inverted;

    /** The film strip, frame 0 at the top. */
    juce::Image strip;

    /** Number of frames in the strip (at least 1). */
    int numFrames;

    /** The frame shown last. */
    int currentFrame = 0;

    /** The size of one frame: the strip's width, and its height divided by numFrames
        (integer division, so rows left over at the bottom are never shown). */
    int frameWidth = 0;
    int frameHeight = 0;

    /** How long a press must be held to count as a long press. */
    static constexpr int longPressMs = 1000;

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
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgToggleButton)
};
