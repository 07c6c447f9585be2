#include "SlideMenuSeparator.h"

SlideMenuSeparator::SlideMenuSeparator (const juce::String& text, juce::Colour colour)
    : juce::Label ("-", text.trimCharactersAtStart ("-")),
      lineColour (colour)
{
    setComponentID ("-2");
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, lineColour);
}

void SlideMenuSeparator::paintOverChildren (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto y = getText().isEmpty() ? h / 2.0f : h;

    g.setColour (lineColour);
    g.drawLine (0.0f, y, w, y, 0.1f * h);
}
