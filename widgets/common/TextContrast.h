#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/**
    The widget library's rule for text on a coloured surface: black when the surface's
    perceived brightness, sqrt (0.241 R² + 0.691 G² + 0.068 B²) with channels from 0 to
    1, is at least 0.5, white otherwise. The surface's alpha is not considered.
*/
struct TextContrast final
{
    TextContrast() = delete;

    /** The perceived brightness of a colour, from 0 to 1. */
    static float perceivedBrightness (juce::Colour surface) noexcept
    {
        const auto r = surface.getFloatRed();
        const auto g = surface.getFloatGreen();
        const auto b = surface.getFloatBlue();
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    /** Black or white, whichever reads better on the surface. */
    static juce::Colour textColourFor (juce::Colour surface) noexcept
    {
        return perceivedBrightness (surface) >= 0.5f ? juce::Colours::black : juce::Colours::white;
    }
};
