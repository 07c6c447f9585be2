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
        drawGlow (g, colour, glowRadius);

    g.setColour (colour);
    g.fillPath (ledPath);

    juce::DropShadow (colour.brighter (0.75f), 1, {}).drawForPath (g, highlightPath);

    g.setColour (colour.darker (0.9f));
    g.strokePath (ledPath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void TvoRealisticLED::drawGlow (juce::Graphics& g, juce::Colour colour, int radius) const
{
    // The blur runs over the lamp's bounds within the clip, grown by the radius, as
    // juce::DropShadow::drawForPath does.
    const auto area = ledPath.getBounds().getSmallestIntegerContainer().expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));
    const auto pixels = (double) area.getWidth() * (double) area.getHeight();

    if (pixels <= (double) maximumSharpGlowArea)
    {
        juce::DropShadow (colour, radius, {}).drawForPath (g, ledPath);
        return;
    }

    // Blurred smaller and drawn enlarged: a blur this soft has no detail to lose. The
    // blur's spread grows with the square root of its radius, so the radius shrinks by
    // the scale squared.
    const auto scale = (float) std::sqrt ((double) maximumSharpGlowArea / pixels);
    const auto width = juce::jmax (3, (int) std::ceil ((float) area.getWidth() * scale));
    const auto height = juce::jmax (3, (int) std::ceil ((float) area.getHeight() * scale));
    const auto toSmall = juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale);

    juce::Image shape (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics shapeGraphics (shape);
        shapeGraphics.setColour (juce::Colours::white);
        shapeGraphics.fillPath (ledPath, toSmall);
    }

    juce::Image glow (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics glowGraphics (glow);
        juce::DropShadow (colour, juce::jmax (1, juce::roundToInt ((float) radius * scale * scale)), {}).drawForImage (glowGraphics, shape);
    }

    g.drawImageTransformed (glow, toSmall.inverted());
}
