/*
 * Builds a caption and a text editor next to each other and passes the editor's events on to
 * callbacks the owner may set. The constructor does nearly all the work; the handlers it installs
 * look up the matching callback at each event and do nothing when it is empty.
 */
#include "TextFieldWithLabel.h"

TextFieldWithLabel::TextFieldWithLabel (const juce::String& name,
                                        const juce::String& labelText,
                                        const juce::String& text,
                                        int labelWidth,
                                        int editorWidth,
                                        int height)
{
    setSize (labelWidth + editorWidth, height);
    setComponentID (name);

    // Height 30 gives a 24 pixel font; from 14 down it stays at 8.
    const juce::Font font ((float) juce::jmax (height - 6, 8));

    label = std::make_unique<juce::Label> ("lbl_" + name, labelText);
    label->setBounds (0, 0, labelWidth, height);
    label->setFont (font);
    addAndMakeVisible (*label);

    editor = std::make_unique<juce::TextEditor> ("txe_" + name);
    editor->setBounds (labelWidth, 0, editorWidth, height);
    // The font applies to text added later, so it has to be set before the text.
    editor->setFont (font);
    editor->setScrollbarsShown (false);
    editor->setText (text, true);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::lightblue);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    addAndMakeVisible (*editor);

    // The callbacks are read when the event arrives, so an owner may set them at any time.
    editor->onTextChange = [this]
    {
        if (textChangedCallback)
            textChangedCallback (editor->getText());
    };

    editor->onReturnKey = [this]
    {
        if (returnKeyCallback)
            returnKeyCallback();
    };

    editor->onEscapeKey = [this]
    {
        if (escapeKeyCallback)
            escapeKeyCallback();
    };

    editor->onFocusLost = [this]
    {
        if (focusLostCallback)
            focusLostCallback();
    };
}

// Members are destroyed in reverse order, so the editor goes before the callbacks its handlers
// read.
TextFieldWithLabel::~TextFieldWithLabel() = default;

void TextFieldWithLabel::setInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    // This replaces the editor's earlier filter; text already in it is not checked again.
    editor->setInputRestrictions (juce::jmax (0, maxLength), allowedCharacters);
}
