#pragma once

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

namespace testing_support
{
    /** Passes when the pixel at (x, y) matches the colour within a tolerance per channel,
        alpha included; otherwise says what was found. */
    inline ::testing::AssertionResult colourNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
    {
        const auto actual = image.getPixelAt (x, y);
        const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

        if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
            && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): "
                                             << actual.toDisplayString (true) << " instead of "
                                             << expected.toDisplayString (true);
    }
}
