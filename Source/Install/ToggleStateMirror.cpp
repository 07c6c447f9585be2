#include "ToggleStateMirror.h"

ToggleStateMirror::ToggleStateMirror (bool initialState)
    : state (initialState)
{
}

ToggleStateMirror::~ToggleStateMirror()
{
    toggleState.removeListener (this);
}

void ToggleStateMirror::follow (juce::Button* button)
{
    JUCE_ASSERT_MESSAGE_THREAD

    toggleState.removeListener (this);
    followed = button;

    if (button == nullptr)
    {
        toggleState.referTo (juce::Value());
        return;
    }

    // Shares the button's value source, so the listener hears every change of it and
    // the source outlives a button deleted first.
    toggleState.referTo (button->getToggleStateValue());
    toggleState.addListener (this);
    refresh();
}

void ToggleStateMirror::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (followed != nullptr)
        state = followed->getToggleState();
}

void ToggleStateMirror::valueChanged (juce::Value& value)
{
    state = (bool) value.getValue();
}
