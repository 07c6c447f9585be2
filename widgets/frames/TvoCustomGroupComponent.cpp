/*
 * Paints the group frame in three layers: the panel or outline of the chosen style, then the title
 * bar, then the title. A style other than 1 or 2 is left entirely to the base class.
 */
#include "TvoCustomGroupComponent.h"

TvoCustomGroupComponent::~TvoCustomGroupComponent() = default;

void TvoCustomGroupComponent::paint (juce::Graphics& g)
{
    if (style != 1 && style != 2)
    {
        juce::GroupComponent::paint (g);
        return;
    }

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto textColour = findColour (juce::GroupComponent::textColourId);
    const auto barColour = textColour.contrasting (0.65f);

    if (style == 1)
    {
        g.setColour (findColour (juce::GroupComponent::outlineColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
        // Both branches must end with barColour set, because the title bar below is filled with
        // the current colour.
        g.setColour (barColour);
    }
    else
    {
        g.setColour (barColour);
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, 10.0f, 2.0f);
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 5.0f, 2.0f);
    }

    // Rounded top corners, square bottom corners.
    juce::Path bar;
    bar.addRoundedRectangle (0.0f, 0.0f, w, (float) titleBarHeight, 10.0f);
    // Covers y 10 to 20, the half of the bar where the radius of 10 would round the bottom
    // corners. It has to change together with titleBarHeight and the radius.
    bar.addRectangle (0.0f, 10.0f, w, 10.0f);
    g.fillPath (bar);

    const auto titleJustification = getTextLabelPosition();
    // A title that is not centred starts 10 pixels in: at a width of 200 its area runs from x 10
    // to 200.
    const auto area = titleJustification.testFlags (juce::Justification::horizontallyCentred)
                          ? juce::Rectangle<int> (0, 0, juce::roundToInt (w), titleBarHeight)
                          : juce::Rectangle<int> (10, 0, juce::roundToInt (juce::jmax (w - 10.0f, 0.0f)), titleBarHeight);

    g.setColour (textColour.withAlpha ((juce::uint8) 0xFF));
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawFittedText (getText(), area, titleJustification, 1, 0.0f);
}
