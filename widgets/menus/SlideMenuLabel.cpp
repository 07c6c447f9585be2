#include "SlideMenuLabel.h"

SlideMenuLabel::SlideMenuLabel (const juce::String& text, int id, const juce::String& shortcutText)
    : juce::Label (text, text),
      shortcut (shortcutText)
{
    setComponentID (juce::String (id));
}

void SlideMenuLabel::paintOverChildren (juce::Graphics& g)
{
    if (shortcut.isEmpty())
        return;

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (juce::Font (0.65f * (float) getHeight()));
    g.drawText (shortcut + " ", getLocalBounds(), juce::Justification::topRight, true);
}
