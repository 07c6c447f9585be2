#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/**
    A copy of a button's toggle state that any thread may read.

    The download's completion work runs on the download's own thread and must know
    whether the "RUN INSTALLER" switch is on. Reading the button there would race with
    the message thread, and taking the message-manager lock there could dead-lock: the
    message thread waits for that very thread whenever it replaces the download overlay.
    So the message thread keeps this copy up to date instead: it follows the button's
    toggle-state value, which reports every change, also one made without notification
    (the report arrives shortly afterwards, on the message thread); refresh() brings it
    up to date at once.
*/
class ToggleStateMirror final : private juce::Value::Listener
{
public:
    /** Starts with the given state and follows no button. */
    explicit ToggleStateMirror (bool initialState = false);
    ~ToggleStateMirror() override;

    /** Message thread: follows this button from now on (nullptr: follows none and keeps
        the last state). The state is taken over at once. */
    void follow (juce::Button* button);

    /** Message thread: takes the followed button's state now. */
    void refresh();

    /** Any thread: the last state seen. */
    bool get() const noexcept { return state.load(); }

private:
    void valueChanged (juce::Value& value) override;

    juce::Value toggleState;
    juce::Component::SafePointer<juce::Button> followed;
    std::atomic<bool> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleStateMirror)
};
