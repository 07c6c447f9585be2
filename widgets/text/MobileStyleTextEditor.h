#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A full-panel overlay for editing one value on a touch screen: a title near the top,
    a large one-line field with a round clear button and an "OK" button beside it. It
    fades in over 200 ms, gives the field the keyboard focus (all its text selected) and
    fades out over 200 ms when closed.

    Return in the field or "OK" hands the field's text to confirmCallback and closes;
    escape, or a click on the overlay beside the field, closes without delivering.

    Colours are looked up on the overlay itself: juce::Label::backgroundColourId fills
    it. The field and the button take the look-and-feel's juce::Label::backgroundColourId.

    The owner adds the overlay as a hidden child over the area it edits and sets
    maxLength, upperCaseOnly and allowedCharacters directly; they take effect at the
    next opening. Message thread only.
*/
class MobileStyleTextEditor : public juce::Component,
                              public juce::ChangeListener
{
public:
    //==============================================================================
    /** A text editor with a round clear button drawn at its right end. The button shows
        only through a background colour that is not opaque; a release on it empties
        the field without a change notification. */
    class TextEditorWithClearButton : public juce::TextEditor
    {
    public:
        TextEditorWithClearButton();
        ~TextEditorWithClearButton() override;

        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;

        /** The clear button's square, in the field's coordinates: (w - h + 6, 6) with
            sides of max (0, h - 12). */
        juce::Rectangle<float> clearButtonArea;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithClearButton)
    };

    //==============================================================================
    MobileStyleTextEditor();
    ~MobileStyleTextEditor() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Opens the overlay (show true) with the title above a field holding text, sized
        for a value width x height pixels (the field is width + 20 wide), or closes it
        (show false; the other arguments are then unused). */
    void ShowHide (bool show, const juce::String& title, const juce::String& text, int width, int height);

    /** Hands the field's text to confirmCallback, when set, then closes the overlay. */
    void ConfirmChange();

    /** Fade time of opening and closing, in milliseconds. */
    static constexpr int fadeMilliseconds = 200;

    std::function<void (const juce::String& text)> confirmCallback;

    juce::Label titleLabel;
    TextEditorWithClearButton textField;
    std::unique_ptr<juce::TextButton> okButton;

    /** Longest text the field accepts; 0 or less means no limit. */
    int maxLength = 0;

    /** The field turns its text into capitals while the user types. */
    bool upperCaseOnly = false;

    /** Characters the field accepts; empty means all. */
    juce::String allowedCharacters;

private:
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileStyleTextEditor)
};
