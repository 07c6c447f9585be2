#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Puts a component into a window of its own and drives it with mouse events fed to
    the window's peer, the way the platform layer does, so that JUCE's own dispatch
    (enter, press, drag, release, drag detection, modifiers) runs as for a real pointer.
    Needs an X display with a window manager.
*/
class MouseDriver final
{
public:
    /** Shows the component at the top-left of a small window near the screen's corner,
        away from where the display's own pointer rests. */
    explicit MouseDriver (juce::Component& target);
    ~MouseDriver();

    /** Moves the pointer without buttons to a point in the target's coordinates. */
    void move (juce::Point<float> position);

    /** Presses at a point; the default is the left button. Extra modifier keys (ctrl)
        are held for the press and its release. */
    void down (juce::Point<float> position,
               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
               juce::ModifierKeys keys = {});

    /** Moves the pointer with the pressed button held. */
    void drag (juce::Point<float> position);

    /** Releases the pressed button at a point. */
    void up (juce::Point<float> position);

    /** Press and release at one point. */
    void click (juce::Point<float> position,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {});

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods);

    juce::Component::SafePointer<juce::Component> target;
    juce::Component window;
    juce::ModifierKeys held;

    JUCE_DECLARE_NON_COPYABLE (MouseDriver)
};
