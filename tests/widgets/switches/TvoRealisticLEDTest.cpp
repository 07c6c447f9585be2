/*
 * Paints lamps without a window and compares pixels, path bounds and glow with values worked out
 * from width, level and colour. render gives the picture on a transparent ground. The tests then
 * probe fixed points of it or set it against a second picture, with glowDifference for the glow
 * and sameImages for whole lamps. Size, level and colour have to be in place before render, as the
 * picture is taken at once.
 */
#include "PixelChecks.h"
#include "switches/TvoRealisticLED.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using testing_support::colourNear;

namespace
{
    /** The lamp's picture on a transparent ground, so that the glow shows in the alpha. */
    juce::Image render (juce::Component& component)
    {
        // An image needs at least one pixel each way, while the last test paints a lamp of width
        // 0.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }


    // Exact, with no tolerance: both pictures come from the same drawing code, so equal drawn
    // levels must give equal pixels.
    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // A 100-pixel lamp: the disc is centred at (50, 50) with radius 30, the highlight
    // disc at (45, 45) with radius 12 and the rim ring runs from radius 29 to 31, so that
    // the pixel (79, 50) lies wholly on it.
    constexpr int size = 100;
}

TEST (TvoRealisticLED, AnUnsetLampIsRedAtFourTenthsOfItsBrightness)
{
    TvoRealisticLED led;
    led.setSize (size, size);
    // Pure red has brightness 1, so 0.4 leaves 0.4 x 255 = 102 in the red channel.
    const auto lamp = juce::Colour (0xFFFF0000).withBrightness (0.4f);

    const auto image = render (led);
    EXPECT_TRUE (colourNear (image, 70, 50, lamp));
    EXPECT_TRUE (colourNear (image, 79, 50, lamp.darker (0.9f)));
}

TEST (TvoRealisticLED, DiscsFollowTheWidthOnly)
{
    TvoRealisticLED led;
    // Lower than the disc. Sized by the shorter side the disc would be { 8, 8, 24, 24 }; by the
    // width it runs from 20 to 80, past the bottom edge.
    led.setSize (size, 40);

    const auto expectBounds = [] (const juce::Path& path, juce::Rectangle<float> expected)
    {
        const auto bounds = path.getBounds();
        EXPECT_NEAR (bounds.getX(), expected.getX(), 1.0e-3f);
        EXPECT_NEAR (bounds.getY(), expected.getY(), 1.0e-3f);
        EXPECT_NEAR (bounds.getWidth(), expected.getWidth(), 1.0e-3f);
        EXPECT_NEAR (bounds.getHeight(), expected.getHeight(), 1.0e-3f);
    };

    expectBounds (led.ledPath, { 20.0f, 20.0f, 60.0f, 60.0f });
    expectBounds (led.highlightPath, { 33.0f, 33.0f, 24.0f, 24.0f });

    // Resizing alone must rebuild the paths; nothing is painted in between.
    led.setSize (50, 200);
    expectBounds (led.ledPath, { 10.0f, 10.0f, 30.0f, 30.0f });
}

namespace
{
    struct LevelCase
    {
        float level;
        juce::uint32 colour;
    };
}

class TvoRealisticLEDLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (TvoRealisticLEDLevel, LampHighlightAndRimTakeTheLevelledColour)
{
    TvoRealisticLED led;
    led.setSize (size, size);
    led.ledColour = juce::Colour (GetParam().colour);
    led.level = GetParam().level;

    // withBrightness sets the brightness and keeps hue and saturation. The colours used here have
    // a channel at 255, thus brightness 1, so 0.5 turns 0xFF2080FF into about (16, 64, 128).
    const auto lamp = led.ledColour.withBrightness (GetParam().level);
    const auto image = render (led);

    EXPECT_TRUE (colourNear (image, 70, 50, lamp));                   // the disc, off the highlight
    EXPECT_TRUE (colourNear (image, 50, 50, lamp.brighter (0.75f)));  // the lamp's centre lies in the highlight
    EXPECT_TRUE (colourNear (image, 79, 50, lamp.darker (0.9f)));     // the rim
}

INSTANTIATE_TEST_SUITE_P (Levels,
                          TvoRealisticLEDLevel,
                          ::testing::Values (LevelCase { 1.0f, 0xFFFF0000 },
                                             LevelCase { 0.4f, 0xFFFF0000 },
                                             LevelCase { 0.75f, 0xFF00FF00 },
                                             LevelCase { 0.5f, 0xFF2080FF }));

TEST (TvoRealisticLED, OffLampIsABlackDiscWithoutGlow)
{
    TvoRealisticLED led;
    led.setSize (size, size);
    led.level = 0.0f;

    const auto image = render (led);

    EXPECT_TRUE (colourNear (image, 70, 50, juce::Colours::black));
    EXPECT_TRUE (colourNear (image, 79, 50, juce::Colours::black));
    // brighter lifts black to 255 - 255 / 1.75, a grey of about 109.
    EXPECT_TRUE (colourNear (image, 50, 50, juce::Colours::black.brighter (0.75f)));  // only the highlight stays

    // Just outside the rim nothing is drawn.
    EXPECT_EQ (image.getPixelAt (50, 16).getAlpha(), 0);
    // 34.5 pixels from the centre, past the rim's outer edge at 31.
    EXPECT_EQ (image.getPixelAt (84, 50).getAlpha(), 0);
}

namespace
{
    /** The largest difference in any channel between the lamp's picture and the glow
        alone at a radius, over the pixels outside the rim, where nothing but the glow lies. */
    int glowDifference (const juce::Image& lamp, int width, juce::Colour colour, int radius)
    {
        juce::Image glow (juce::Image::ARGB, lamp.getWidth(), lamp.getHeight(), true);

        {
            juce::Graphics g (glow);
            juce::Path disc;
            const auto w = (float) width;
            // The same disc as the lamp's, 0.2 of the width in and 0.6 across, under a shadow
            // without offset.
            disc.addEllipse (0.2f * w, 0.2f * w, 0.6f * w, 0.6f * w);
            juce::DropShadow (colour, radius, {}).drawForPath (g, disc);
        }

        const auto centre = 0.5f * (float) width;
        // The disc's radius is 0.3 of the width; 3 more pixels clear the rim and its soft edge. At
        // width 100 that is 33, where the rim ends at 31.
        const auto outsideRim = 0.3f * (float) width + 3.0f;
        int worst = 0;

        for (int y = 0; y < lamp.getHeight(); ++y)
        {
            for (int x = 0; x < lamp.getWidth(); ++x)
            {
                if (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ centre, centre }) <= outsideRim)
                    continue;

                const auto a = lamp.getPixelAt (x, y), b = glow.getPixelAt (x, y);
                // The channels are promoted to int before subtracting, so a negative difference
                // survives until abs. jmax takes four values at most, hence the inner one.
                worst = juce::jmax (worst, std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                    juce::jmax (std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())));
            }
        }

        return worst;
    }
}

TEST (TvoRealisticLED, TheGlowRadiusIsAQuarterOfTheWidthTimesTheLevelUpToThirtyTwoPixels)
{
    struct Case { int width; float level; int radius; };
    // At level 0.3, 100 / 4 x 0.3 = 7.5 is cut to 7. 129 / 4 = 32.25 and 150 / 4 = 37.5 both end
    // at 32.
    const Case cases[] = {
        { 100, 1.0f, 25 },
        { 100, 0.3f, 7 },      // 7.5, whole pixels
        { 40, 0.5f, 5 },
        { 128, 1.0f, 32 },     // the widest lamp whose glow is not held
        { 129, 1.0f, 32 },
        { 150, 1.0f, 32 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " pixels at level " + juce::String (c.level));

        TvoRealisticLED led;
        led.setSize (c.width, c.width);
        led.level = c.level;
        led.ledColour = juce::Colour (0xFF2080FF);
        const auto colour = led.ledColour.withBrightness (c.level);
        const auto lamp = render (led);

        EXPECT_EQ (led.getGlowRadius(), c.radius);
        EXPECT_LE (glowDifference (lamp, c.width, colour, c.radius), 1);
        // A radius one pixel smaller or larger must differ by more than the tolerance, or the
        // check above would let a wrong radius pass.
        EXPECT_GT (glowDifference (lamp, c.width, colour, c.radius - 1), 1);
        EXPECT_GT (glowDifference (lamp, c.width, colour, c.radius + 1), 1);
    }
}

TEST (TvoRealisticLED, AWideLampGlowsAsFarAsOneWithTheLargestRadius)
{
    // A lamp 1000 pixels wide, its rim at 300 pixels from the centre, held to a radius of 32
    // (a quarter of its width would be 250).
    constexpr int width = 1000;
    TvoRealisticLED led;
    led.setSize (width, width);
    led.level = 1.0f;
    EXPECT_EQ (led.getGlowRadius(), TvoRealisticLED::maximumGlowRadius);

    const auto lamp = render (led);

    juce::Image reference (juce::Image::ARGB, width, width, true);
    {
        juce::Graphics g (reference);
        juce::Path disc;
        disc.addEllipse (200.0f, 200.0f, 600.0f, 600.0f);
        // At level 1 pure red keeps its colour, so ledColour can be used as it is.
        juce::DropShadow (led.ledColour, TvoRealisticLED::maximumGlowRadius, {}).drawForPath (g, disc);
    }

    // Along the four axes, beyond the rim: the same fall-off, and nothing past it.
    const juce::Point<int> directions[] = { { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };

    for (const auto d : directions)
    {
        for (const int beyond : { 4, 12, 24, 40, 56 })
        {
            // Counted from one pixel past the disc's radius of 300. 16 of 255 is a looser match
            // than the 1 allowed in the glow radius test: the fall-off has to agree, not the exact
            // values.
            const auto p = juce::Point<int> (500, 500) + d * (301 + beyond);
            EXPECT_NEAR (lamp.getPixelAt (p.x, p.y).getAlpha(), reference.getPixelAt (p.x, p.y).getAlpha(), 16)
                << beyond << " pixels beyond the rim toward " << d.toString();
        }

        const auto far = juce::Point<int> (500, 500) + d * (301 + 100);
        EXPECT_EQ (lamp.getPixelAt (far.x, far.y).getAlpha(), 0) << d.toString();
    }
}

TEST (TvoRealisticLED, TheGlowTakesTheLampsHueAndFadesOutsideTheRim)
{
    TvoRealisticLED led;
    led.setSize (size, size);
    led.level = 1.0f;
    led.ledColour = juce::Colour (0xFF0000FF);
    const auto image = render (led);

    // Its centre is 35.5 pixels above the lamp's, 4.5 beyond the rim.
    const auto glow = image.getPixelAt (50, 14);
    EXPECT_GT (glow.getAlpha(), 0);
    EXPECT_GT (glow.getBlue(), 0);
    EXPECT_EQ (glow.getRed(), 0);
    EXPECT_EQ (glow.getGreen(), 0);

    // Farther out it is fainter.
    EXPECT_LT (image.getPixelAt (50, 5).getAlpha(), glow.getAlpha());
}

TEST (TvoRealisticLED, LevelOutsideTheRangeDrawsAtTheNearerEnd)
{
    struct Case
    {
        float level, drawnAs;
    };

    // NaN fails every ordered comparison, so a plain limit between 0 and 1 could let it through;
    // it has to draw as 0.
    const Case cases[] = {
        { 2.0f, 1.0f },
        { 1.0e9f, 1.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
        { -0.5f, 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.level));

        TvoRealisticLED led, reference;
        led.setSize (size, size);
        reference.setSize (size, size);
        led.level = c.level;
        reference.level = c.drawnAs;

        EXPECT_FLOAT_EQ (led.getDrawnLevel(), c.drawnAs);
        EXPECT_TRUE (sameImages (render (led), render (reference)));
    }
}

TEST (TvoRealisticLED, EmptyOrTinyLampPaintsWithoutAssertions)
{
    // At level 1 a quarter of 1 or 3 pixels is 0.25 or 0.75, so the whole-pixel radius is 0.
    // DropShadow asserts on a radius that is not above 0, so these lamps must paint without
    // creating one.
    for (const auto width : { 0, 1, 3 })
    {
        for (const auto level : { 0.0f, 1.0f })
        {
            TvoRealisticLED led;
            led.setSize (width, width);
            led.level = level;

            ::testing::internal::CaptureStderr();
            render (led);
            // The capture has to be closed in each round, as googletest allows one at a time.
            const auto log = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ (log.find ("JUCE Assertion"), std::string::npos) << "width " << width << ", level " << level << "\n" << log;
        }
    }
}
