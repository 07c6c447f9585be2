#pragma once

#include "TestSupport.h"
#include "XErrorTolerance.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Puts a component into a managed window that takes the display's keyboard focus, and
    drives it with key presses and mouse events fed to the window's peer, the road real
    input takes. Mouse events carry the wall clock's time, so JUCE's timers, double
    clicks and long presses behave as for a user. For "OnScreen" suites only.
*/
class FocusWindow final
{
public:
    explicit FocusWindow (juce::Component& content)
    {
        testing_support::tolerateXErrors();

        window.setSize (juce::jmax (1, content.getRight()), juce::jmax (1, content.getBottom()));
        window.addAndMakeVisible (content);
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
        window.toFront (true);
    }

    ~FocusWindow()
    {
        if (held.isAnyMouseButtonDown())
            up (last);

        juce::ModifierKeys::currentModifiers = {};
        window.removeFromDesktop();
        window.removeAllChildren();
    }

    /** Waits until the window holds the display's keyboard focus. */
    bool waitForFocus()
    {
        return testing_support::pumpUntil ([this] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); });
    }

    juce::Point<float> at (juce::Component& c, juce::Point<int> local) const
    {
        return window.getLocalPoint (&c, local).toFloat();
    }

    void key (const juce::KeyPress& press)
    {
        if (auto* peer = window.getPeer())
            peer->handleKeyPress (press);
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            key (juce::KeyPress ((int) c, {}, c));
    }

    void move (juce::Point<float> p) { send (p, held.withoutMouseButtons()); }

    void down (juce::Point<float> p,
               juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
               juce::ModifierKeys keys = {})
    {
        held = keys;
        send (p, held);
        held = keys.withFlags (buttons.getRawFlags());
        send (p, held);
    }

    void drag (juce::Point<float> p) { send (p, held); }

    void up (juce::Point<float> p)
    {
        held = held.withoutMouseButtons();
        send (p, held);
        held = {};
        juce::ModifierKeys::currentModifiers = {};
    }

    void click (juce::Point<float> p,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {})
    {
        down (p, buttons, keys);
        up (p);
    }

    /** Makes the next click a click of its own, never the second of a double click. */
    void separate() { clockOffset += 1000; }

    juce::Component window;

private:
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        last = p;
        juce::ModifierKeys::currentModifiers = mods;

        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis() + clockOffset);
    }

    juce::ModifierKeys held;
    juce::int64 clockOffset = 0;
    juce::Point<float> last;

    JUCE_DECLARE_NON_COPYABLE (FocusWindow)
};
