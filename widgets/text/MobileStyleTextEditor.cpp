/*
 * Sets up, opens and closes an overlay that edits one value in a field with its own clear button.
 * ShowHide prepares the title, field and button at each opening and starts a fade on the desktop's
 * shared animator, whose change messages return to changeListenerCallback to give the field the
 * focus. Return and "OK" pass through ConfirmChange, while escape and a click beside the field go
 * straight to close.
 */
#include "MobileStyleTextEditor.h"

#include "common/TextContrast.h"

namespace
{
    juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }
}

//==============================================================================
MobileStyleTextEditor::TextEditorWithClearButton::TextEditorWithClearButton()
    : juce::TextEditor ({}, 0)
{
}

MobileStyleTextEditor::TextEditorWithClearButton::~TextEditorWithClearButton() = default;

void MobileStyleTextEditor::TextEditorWithClearButton::paint (juce::Graphics& g)
{
    const auto button = TextContrast::textColourFor (findColour (juce::TextEditor::backgroundColourId));
    g.setColour (button.withAlpha ((juce::uint8) 0x59));
    g.fillEllipse (clearButtonArea);

    const auto cross = clearButtonArea.reduced (5.0f);
    g.setColour (TextContrast::textColourFor (button));
    g.drawLine (cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.5f);
    g.drawLine (cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 1.5f);

    // The editor's background goes over the button: only a translucent one lets it show.
    juce::TextEditor::paint (g);
}

void MobileStyleTextEditor::TextEditorWithClearButton::mouseUp (const juce::MouseEvent& e)
{
    if (clearButtonArea.toNearestInt().contains (e.getPosition()))
        setText ({}, false);

    juce::TextEditor::mouseUp (e);
}

void MobileStyleTextEditor::TextEditorWithClearButton::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto side = juce::jmax (0.0f, h - 12.0f);
    // In a field 300 wide and 50 high the square is 38 pixels at x 256, leaving 6 pixels above,
    // below and to the right. At a height of 12 or less it is empty and takes no clicks.
    clearButtonArea = { w - h + 6.0f, 6.0f, side, side };

    juce::TextEditor::resized();
}

//==============================================================================
MobileStyleTextEditor::MobileStyleTextEditor()
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);
    setColour (juce::Label::textColourId, juce::Colours::white);
    animator().addChangeListener (this);
}

MobileStyleTextEditor::~MobileStyleTextEditor()
{
    // The animator outlives the overlay, so it must keep neither this listener nor a running
    // animation of it.
    animator().removeChangeListener (this);
    animator().cancelAnimation (this, false);
}

void MobileStyleTextEditor::mouseUp (const juce::MouseEvent& e)
{
    if (! textField.getBounds().contains (e.getPosition()))
        close();
}

void MobileStyleTextEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
}

// Animations of other components are reported here too, so a hidden overlay must not take the
// focus.
void MobileStyleTextEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The field takes the focus as soon as the fade-in runs.
    if (source == &animator() && (isShowing() || isOnDesktop()))
    {
        textField.setVisible (true);
        textField.grabKeyboardFocus();
    }
}

void MobileStyleTextEditor::ShowHide (bool show, const juce::String& title, const juce::String& text, int width, int height)
{
    if (! show)
    {
        close();
        return;
    }

    const juce::Font font (0.85f * (float) height);
    const auto surface = getLookAndFeel().findColour (juce::Label::backgroundColourId);

    addAndMakeVisible (titleLabel);
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setSize ((int) std::ceil (font.getStringWidthFloat (title)), height);
    titleLabel.setFont (font);
    titleLabel.setCentreRelative (0.5f, 0.05f);
    // A click on the title falls through to the overlay and closes it.
    titleLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (textField);
    textField.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (juce::jmax (0, maxLength), allowedCharacters), true);
    textField.setSelectAllWhenFocused (true);
    textField.setFont (font);
    textField.setSize (width + 20, height);
    // The centre lies left of the middle to leave room for the button: with an overlay 1000 wide
    // and width 300, the field spans 300 to 620 and the button 625 to 705.
    textField.setCentreRelative (0.46f, 0.16f);
    textField.setColour (juce::TextEditor::backgroundColourId, surface);
    textField.setColour (juce::TextEditor::textColourId, TextContrast::textColourFor (surface));
    textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF3399FF));
    textField.onReturnKey = [this] { ConfirmChange(); };
    textField.onEscapeKey = [this] { close(); };
    textField.onTextChange = [this]
    {
        if (! upperCaseOnly)
            return;

        const auto typed = textField.getText();
        const auto upper = typed.toUpperCase();

        // Text already in capitals is left alone, and the silent setText keeps this handler from
        // triggering itself.
        if (upper != typed)
            textField.setText (upper, false);
    };
    textField.setText (text, false);
    textField.applyColourToAllText (TextContrast::textColourFor (surface));

    okButton = std::make_unique<juce::TextButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setBounds (textField.getRight() + 5, textField.getY(), 80, textField.getHeight());
    okButton->onClick = [this] { ConfirmChange(); };
    okButton->setColour (juce::TextButton::buttonColourId, surface);

    // An overlay already fully open only gets its new contents; otherwise alpha drops to 0 before
    // it becomes visible, so it never flashes up at full strength.
    if (! (isVisible() && getAlpha() >= 1.0f))
    {
        setAlpha (0.0f);
        setVisible (true);
        animator().animateComponent (this, getBounds(), 1.0f, fadeMilliseconds, false, 1.0, 1.0);
    }
}

void MobileStyleTextEditor::ConfirmChange()
{
    // The callback runs while the overlay is still open and must not delete it, since close()
    // follows.
    if (confirmCallback)
        confirmCallback (textField.getText());

    close();
}

void MobileStyleTextEditor::close()
{
    if (isShowing())
        animator().fadeOut (this, fadeMilliseconds);

    setVisible (false);
}
