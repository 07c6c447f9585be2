#pragma once

#include "SquareButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The program's one message box: a 400 x 200 box drawn over the window's interface.

    Each opening picks a mode:
    - 1: a notice with OK that closes itself after 200 ticks of 33 ms (about 6.6 s);
    - 2: an error notice with OK on a red background;
    - 3: a confirmation with OK and Cancel;
    - 4: a busy indicator with a swinging pendulum and no buttons.

    The answer callback of an opening receives true for OK and Return, false for Cancel
    and Escape; it is not called when a notice closes itself or when the program calls
    Close. Return and Escape work in every mode, the busy one included.

    Open and Close may be called from any thread. A worker thread does the whole call
    under the message-manager lock; when that thread (or the thread-pool job it runs) is
    asked to exit while it waits for the lock, the call is dropped and the window is left
    as it was. The answer callback always runs on the message thread.

    The owner places the box: it usually gives it a transform (the main component scales
    it by 1.25) and adds it as a hidden child; Open centres it in its parent.
*/
class TvoDialogWindow final : public juce::Component,
                              public juce::KeyListener,
                              public juce::Timer
{
public:
    /** Creates the hidden box at 400 x 200. A draggable box can be moved with the
        mouse; a modal one blocks the rest of the window while it is open. */
    TvoDialogWindow (bool isDraggable, bool isModal);
    ~TvoDialogWindow() override;

    /** Shows the box (or re-dresses it in place when it is already open) in the given
        mode with a title line and a message that may hold line breaks.

        The callback replaces the previous opening's callback, which is dropped without
        being called; it may be empty. Callable from any thread.
    */
    void Open (int newMode, juce::String newTitle, juce::String newText, std::function<void (bool)> newOnClose);

    /** Hides the box with a short fade, ends its modal state and stops its timer,
        without calling the answer callback. Callable from any thread. */
    void Close();

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    using juce::Component::keyPressed;

    /** Return and Escape without a modifier key answer true and false. Always returns
        false, so that the key travels on to the enclosing components. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    //==============================================================================
    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 200;

    static constexpr int notice = 1;
    static constexpr int errorNotice = 2;
    static constexpr int confirmation = 3;
    static constexpr int busy = 4;

    /** The fill of the error notice. */
    static constexpr juce::uint32 errorColour = 0xFAC02020;

    //==============================================================================
    std::unique_ptr<SquareButton> okButton;
    std::unique_ptr<SquareButton> cancelButton;

    /** The mode of the current opening; -1 until the first one. */
    int mode = -1;
    juce::String title;
    juce::String text;

    /** Fill of the box: the look-and-feel's alert background, or the error colour. */
    juce::Colour backgroundColour { 0x00000000 };

    bool draggable = false;
    bool modal = false;

    /** Notice: how far the countdown bar has shrunk, in pixels. Busy indicator: the
        pendulum's phase in radians, kept in (-pi, pi]. */
    float progress = 0.0f;

    /** Countdown advance per tick, in pixels. */
    float progressStep = 0.0f;

    /** The current opening's answer callback; may be empty. */
    std::function<void (bool)> onClose;

    juce::ComponentDragger dragger;

private:
    void answer (bool accepted);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoDialogWindow)
};
