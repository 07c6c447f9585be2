#include "TvoRealisticLED.h"

#include <cmath>

TvoRealisticLED::TvoRealisticLED() = default;

float TvoRealisticLED::getDrawnLevel() const noexcept
{
    // The engine hands the application's value over unchanged, so anything may arrive here.
    if (std::isnan (level))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, level);
}

int TvoRealisticLED::getGlowRadius() const noexcept
{
    return juce::jmin ((int) (0.25f * (float) getWidth() * getDrawnLevel()), maximumGlowRadius);
}

void TvoRealisticLED::resized()
{
    const auto w = (float) getWidth();

    ledPath.clear();
    ledPath.addEllipse (0.2f * w, 0.2f * w, 0.6f * w, 0.6f * w);

    highlightPath = ledPath;
    highlightPath.applyTransform (juce::AffineTransform::scale (0.4f).translated (0.25f * w, 0.25f * w));
}

void TvoRealisticLED::paint (juce::Graphics& g)
{
    const auto drawnLevel = getDrawnLevel();
    const auto colour = ledColour.withBrightness (drawnLevel);

    // A shadow needs a radius of at least 1: a dark or tiny lamp simply has no glow.
    const auto glowRadius = getGlowRadius();

    if (glowRadius > 0)
        juce::DropShadow (colour, glowRadius, {}).drawForPath (g, ledPath);

    g.setColour (colour);
    g.fillPath (ledPath);

    juce::DropShadow (colour.brighter (0.75f), 1, {}).drawForPath (g, highlightPath);

    g.setColour (colour.darker (0.9f));
    g.strokePath (ledPath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
