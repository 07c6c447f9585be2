#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace widget_testing
{
    /** Clicks (press and release) at a point of a component, the way a user's click
        arrives. When the component sits in a window (it has a peer), the events enter
        through the window and JUCE's mouse dispatch; without one they are handed to the
        component's own mouse handlers.

        @param buttons  the mouse button held, e.g. ModifierKeys::leftButtonModifier
        @param keys     keyboard modifiers held during the click, e.g. ctrlModifier
    */
    void click (juce::Component& target,
                juce::Point<float> where,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {});

    /** Puts a component in a window of its own while the object lives, when there is a
        display; does nothing otherwise. */
    class ScopedDesktopWindow final
    {
    public:
        explicit ScopedDesktopWindow (juce::Component& component);
        ~ScopedDesktopWindow();

        bool isInWindow() const noexcept { return inWindow; }

    private:
        juce::Component& component;
        std::unique_ptr<juce::Component> host;
        bool inWindow = false;

        JUCE_DECLARE_NON_COPYABLE (ScopedDesktopWindow)
    };
}
