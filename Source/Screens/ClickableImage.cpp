#include "ClickableImage.h"

#include "Platform/StartupTrace.h"
#include "common/PointerMovement.h"

ClickableImage::ClickableImage()
    : juce::ImageComponent (juce::String())
{
}

ClickableImage::~ClickableImage() = default;

void ClickableImage::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void ClickableImage::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void ClickableImage::mouseUp (const juce::MouseEvent& e)
{
    if (PointerMovement::movedSincePress (e))
        return;

    if (onClick != nullptr)
        onClick (getComponentID());
}

void ClickableImage::paintOverChildren (juce::Graphics& g)
{
    // Reported before the hover check, so a tile counts as painted with or without the mouse over
    // it.
    StartupTrace::getInstance().tilePainted (this);

    if (! hover)
        return;

    g.setColour (juce::Colour (overlayColour));
    g.fillRect (0, 0, getWidth(), getHeight());

    g.setColour (juce::Colour (overlayTextColour));
    g.setFont (juce::Font (overlayFontHeight, juce::Font::bold));
    g.drawFittedText ("CLICK TO\nDOWNLOAD", 0, 0, getWidth(), getHeight(), juce::Justification::centred, 2);
}
