#include "SlideMenuPanel.h"

void SlideMenuPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();

    g.fillAll (colour);

    g.setColour (colour.darker (0.4f));
    g.fillRect (0, 0, w, headerHeight + 5);

    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (juce::Font (0.9f * (float) headerHeight));
    g.drawText (title, juce::Rectangle<int> (5, 5, juce::jmax (0, w - 5), juce::jmax (0, headerHeight - 10)),
                juce::Justification::topLeft, true);
}
