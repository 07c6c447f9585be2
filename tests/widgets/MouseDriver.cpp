/*
 * Turns simple gestures into raw mouse events for a window that hosts the target. Every gesture
 * goes through send(), which converts target coordinates to window coordinates and sets JUCE's
 * global modifiers. The held field carries keys and buttons from down() through drag() to up(), so
 * these must be called in that order.
 */
#include "MouseDriver.h"

#include "XErrorTolerance.h"

MouseDriver::MouseDriver (juce::Component& targetToDrive)
    : target (&targetToDrive)
{
    testing_support::tolerateXErrors();

    // The target keeps its own position in the window, so the size reaches to its right and bottom
    // edges: one at (20, 10) of 100 by 30 needs 120 by 40.
    window.setBounds (10, 10, juce::jmax (1, targetToDrive.getRight()), juce::jmax (1, targetToDrive.getBottom()));
    window.addAndMakeVisible (targetToDrive);
    window.setOpaque (false);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    // Park the pointer outside the target so that the first event enters it.
    send ({ -5.0f, -5.0f }, {});
}

MouseDriver::~MouseDriver()
{
    // An event without buttons also releases a press the test left open, as JUCE's mouse source
    // outlives this object.
    send ({ -5.0f, -5.0f }, {});
    juce::ModifierKeys::currentModifiers = {};
    window.removeFromDesktop();

    // The target may have been deleted by its own handlers.
    if (target != nullptr)
        window.removeChildComponent (target.getComponent());
}

void MouseDriver::send (juce::Point<float> position, juce::ModifierKeys mods)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);

    if (peer == nullptr)
        return;

    // The platform layer keeps the global modifiers up to date before each event.
    juce::ModifierKeys::currentModifiers = mods;

    const auto inWindow = target != nullptr ? window.getLocalPoint (target.getComponent(), position) : position;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            inWindow,
                            mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void MouseDriver::move (juce::Point<float> position)
{
    send (position, held.withoutMouseButtons());
}

void MouseDriver::down (juce::Point<float> position, juce::ModifierKeys buttons, juce::ModifierKeys keys)
{
    held = keys;
    // The pointer first arrives without a button, so that the next event differs only in its
    // button flags and counts as a press at this point.
    send (position, held);
    held = keys.withFlags (buttons.getRawFlags());
    send (position, held);
}

void MouseDriver::drag (juce::Point<float> position)
{
    send (position, held);
}

void MouseDriver::up (juce::Point<float> position)
{
    // The extra keys stay set for the release event and are dropped only after it.
    held = held.withoutMouseButtons();
    send (position, held);
    held = {};
    juce::ModifierKeys::currentModifiers = {};
}

void MouseDriver::click (juce::Point<float> position, juce::ModifierKeys buttons, juce::ModifierKeys keys)
{
    down (position, buttons, keys);
    up (position);
}
