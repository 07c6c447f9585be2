#include "ClickableLabelWithProgressBar.h"

#include "common/PointerMovement.h"

ClickableLabelWithProgressBar::ClickableLabelWithProgressBar()
    : juce::Label ("ProgressBar", "Downloading")
{
    setComponentID ("ProgressBar");
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00FFFFFF));
    addChangeListener (this);
}

ClickableLabelWithProgressBar::~ClickableLabelWithProgressBar()
{
    removeChangeListener (this);
}

void ClickableLabelWithProgressBar::setTextAsync (const juce::String& text)
{
    if (text.isNotEmpty())
    {
        const juce::SpinLock::ScopedLockType lock (pendingTextLock);
        pendingText = text;
    }

    // Sent for an empty text too, which still gets the bar repainted. Calls made before delivery
    // merge into one callback, showing the latest text.
    sendChangeMessage();
}

void ClickableLabelWithProgressBar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != this)
        return;

    juce::String text;

    {
        const juce::SpinLock::ScopedLockType lock (pendingTextLock);
        // Copied out so that the spin lock is not held during setText.
        text = pendingText;
    }

    setText (text, juce::dontSendNotification);
    repaint();
}

void ClickableLabelWithProgressBar::mouseUp (const juce::MouseEvent& e)
{
    if (! PointerMovement::movedSincePress (e) && onClick)
        onClick (e);
}

void ClickableLabelWithProgressBar::paint (juce::Graphics& g)
{
    const auto fraction = progress.load();

    if (fraction > 0.0)
    {
        g.setColour (juce::Colour (barColour));
        g.fillRect (0, 0, (int) ((double) getWidth() * fraction), getHeight());
    }

    juce::Label::paint (g);
}
