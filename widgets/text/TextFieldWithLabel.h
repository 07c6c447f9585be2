#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A caption and a one-line text editor side by side: the caption fills the left
    labelWidth pixels, the editor the editorWidth pixels right of it, both as high as the
    field. Both use a plain font of height max (height - 6, 8).

    The component ID is the name given; the caption is named "lbl_" + name and the editor
    "txe_" + name. The editor's events reach the four callbacks, each only when set; a
    text change delivers the editor's whole current text (JUCE reports text changes
    asynchronously, on the message loop).

    The owner places the field and may reach the label and editor directly; message
    thread only.
*/
class TextFieldWithLabel : public juce::Component
{
public:
    /** Builds the field at (labelWidth + editorWidth) x height, its position unchanged.
        The initial text is set with a change notification. */
    TextFieldWithLabel (const juce::String& name,
                        const juce::String& labelText,
                        const juce::String& text,
                        int labelWidth,
                        int editorWidth,
                        int height);

    ~TextFieldWithLabel() override;

    /** The editor's length limit and accepted characters: a limit of 0 means none (a
        negative one counts as 0), an empty text accepts every character. */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    std::function<void (const juce::String& text)> textChangedCallback;
    std::function<void()> returnKeyCallback;
    std::function<void()> escapeKeyCallback;
    std::function<void()> focusLostCallback;

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextEditor> editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextFieldWithLabel)
};
