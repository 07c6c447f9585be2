#include "SquareButton.h"

#include "common/PointerMovement.h"

SquareButton::SquareButton (juce::String name, int)
    : juce::Button (name)
{
    setButtonText (name);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SquareButton::mouseUp (const juce::MouseEvent& e)
{
    // isEnabled() is false as well when any parent is disabled.
    if (! isEnabled() || PointerMovement::movedSincePress (e))
        return;

    // The handler may close or re-dress the window that owns this button.
    const SafePointer<SquareButton> safeThis (this);

    if (onMouseUp)
        onMouseUp (e);

    if (safeThis != nullptr)
        repaint();
}

void SquareButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xFF404244));
    g.fillRoundedRectangle (bounds, 2.0f);

    g.setFont (juce::jmin (0.6f * (float) getHeight(), 14.0f));
    g.setColour (isEnabled() ? juce::Colours::white : juce::Colours::grey);
    g.drawFittedText (getName(), getLocalBounds(), juce::Justification::centred, 1);
}
