/*
 * Paints knobs into images and compares single pixels with places worked out from the knob's size
 * and reduction. paintKnob sets the value and returns the picture, pixelAt turns an angle and a
 * distance into a pixel, and pointsAt walks along that axis to tell what colour lies on it. Size
 * and range are set before painting, because the value is held to the range and the geometry
 * follows the size.
 */
#include "sliders/TvoCustomKnob.h"
#include "PaintProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using paint_probe::pixelIs;

namespace
{
    const juce::Colour body { 0xFF404040 };
    const juce::Colour pointer { 0xFFABAB2A };

    /** The pixel whose centre lies closest to the point at a distance from the centre,
        in a direction given in degrees clockwise from straight up. */
    juce::Point<int> pixelAt (juce::Point<float> centre, float distance, float degrees)
    {
        const auto radians = juce::degreesToRadians (degrees);
        // Pixel n covers n to n + 1, so rounding down gives the one that holds the point. y grows
        // downward, hence the minus: 19.5 from (30, 30) at 216 degrees is about (18.5, 45.8), the
        // pixel (18, 45).
        return { (int) std::floor (centre.x + distance * std::sin (radians)),
                 (int) std::floor (centre.y - distance * std::cos (radians)) };
    }

    ::testing::AssertionResult pointsAt (const juce::Image& image, juce::Point<float> centre, float radius,
                                         float degrees, juce::Colour colour = pointer)
    {
        // Between 0.7 and 1 times the radius, on the pointer's axis.
        for (const auto share : { 0.75f, 0.85f, 0.95f })
        {
            const auto p = pixelAt (centre, share * radius, degrees);

            // The first miss ends the walk and names its place. Passing the body colour turns the
            // check round: it then shows that no pointer lies on that axis.
            if (auto result = pixelIs (image, p.x, p.y, colour, 4); ! result)
                return result << " at " << share << " of the radius, " << degrees << " degrees";
        }

        return ::testing::AssertionSuccess();
    }

    juce::Image paintKnob (TvoCustomKnob& knob, double value)
    {
        knob.setValue (value, juce::dontSendNotification);
        return paint_probe::paint (knob);
    }
}

TEST (TvoCustomKnob, DrawsItsBodyRingAndPointerAtTheirPlaces)
{
    TvoCustomKnob knob (4.0f, false);
    knob.setSize (60, 60);
    knob.setRange (0.0, 1.0);

    const auto atMinimum = paintKnob (knob, 0.0);

    // Radius 26 around (30, 30): the body reaches from 4 to 56 with the ring on its edge.
    EXPECT_TRUE (pixelIs (atMinimum, 30, 30, body));
    EXPECT_TRUE (pixelIs (atMinimum, 30, 6, body));
    EXPECT_TRUE (pixelIs (atMinimum, 54, 30, body));
    EXPECT_EQ (atMinimum.getPixelAt (30, 2).getAlpha(), 0);
    EXPECT_EQ (atMinimum.getPixelAt (57, 30).getAlpha(), 0);
    EXPECT_EQ (atMinimum.getPixelAt (3, 3).getAlpha(), 0);
    // The ring covers 3.5 to 4.5 here; 60 lies well under half of 255 and leaves room for
    // antialiasing.
    EXPECT_GT (atMinimum.getPixelAt (30, 3).getAlpha(), 60); // half of the 1-pixel ring

    // The pointer: 216 degrees clockwise from up at the minimum, 144 at the maximum,
    // the middle straight up; nothing of it inside 0.7 of the radius.
    EXPECT_TRUE (pointsAt (atMinimum, { 30.0f, 30.0f }, 26.0f, 216.0f));
    EXPECT_TRUE (pointsAt (atMinimum, { 30.0f, 30.0f }, 26.0f, 144.0f, body));
    EXPECT_TRUE (pixelIs (atMinimum, pixelAt ({ 30, 30 }, 13.0f, 216.0f).x, pixelAt ({ 30, 30 }, 13.0f, 216.0f).y, body));

    const auto atMaximum = paintKnob (knob, 1.0);
    EXPECT_TRUE (pointsAt (atMaximum, { 30.0f, 30.0f }, 26.0f, 144.0f));
    EXPECT_TRUE (pointsAt (atMaximum, { 30.0f, 30.0f }, 26.0f, 216.0f, body));

    // Clockwise from 216 to 144 is 288 degrees; half of that, 144, ends at 360, which is straight
    // up.
    EXPECT_TRUE (pointsAt (paintKnob (knob, 0.5), { 30.0f, 30.0f }, 26.0f, 0.0f));
}

TEST (TvoCustomKnob, IsItsOwnLookAndFeelAndIgnoresComponentColours)
{
    TvoCustomKnob knob (4.0f, false);
    knob.setSize (60, 60);
    knob.setRange (0.0, 1.0);

    EXPECT_EQ (&knob.getLookAndFeel(), &knob.getOwnLookAndFeel());
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 256);
    EXPECT_EQ (knob.dragAxis, TvoLongPressSlider::bothAxes);

    // Qualified to reach Component's own function. A colour set there normally wins over the look
    // and feel in findColour, so a body that stays grey shows that painting asks the look and
    // feel.
    knob.juce::Component::setColour (juce::Slider::thumbColourId, juce::Colours::red);
    knob.juce::Component::setColour (juce::Slider::backgroundColourId, juce::Colours::red);
    auto image = paintKnob (knob, 0.0);
    EXPECT_TRUE (pixelIs (image, 30, 30, body));
    EXPECT_TRUE (pointsAt (image, { 30.0f, 30.0f }, 26.0f, 216.0f));

    // The red is still set on the component, so blue and lime can come from the look and feel
    // alone.
    knob.getOwnLookAndFeel().setColour (juce::Slider::thumbColourId, juce::Colours::blue);
    knob.getOwnLookAndFeel().setColour (juce::Slider::backgroundColourId, juce::Colours::lime);
    image = paintKnob (knob, 0.0);
    EXPECT_TRUE (pixelIs (image, 30, 30, juce::Colours::lime));
    EXPECT_TRUE (pointsAt (image, { 30.0f, 30.0f }, 26.0f, 216.0f, juce::Colours::blue));
}

TEST (TvoCustomKnob, WithATextBoxDrawsAboveItWhileItsShapeStaysCentred)
{
    TvoCustomKnob knob (4.0f, false);
    knob.setSize (60, 80);
    knob.setRange (0.0, 1.0);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);

    const auto image = paintKnob (knob, 0.0);
    EXPECT_TRUE (pixelIs (image, 30, 6, body));
    EXPECT_TRUE (pixelIs (image, 30, 30, body));
    // Drawn around (30, 30) the body ends at 56. Drawn in the centred shape, which runs from 14 to
    // 66, it would cover row 58.
    EXPECT_FALSE (paint_probe::near (image.getPixelAt (30, 58), body, 4));
    EXPECT_TRUE (pointsAt (image, { 30.0f, 30.0f }, 26.0f, 216.0f));

    // The shape comes from the whole 60 x 80: halves 30 and 40, the smaller less 4 gives 26, and
    // 40 - 26 puts the top at 14.
    EXPECT_EQ (knob.getKnobShape().getBounds(), juce::Rectangle<float> (4.0f, 14.0f, 52.0f, 52.0f));
}

TEST (TvoCustomKnob, ShapeAndRadiusUseWholeHalves)
{
    struct Case
    {
        int width, height;
        float reduction;
        juce::Rectangle<float> bounds;
    };

    // The radius is the smaller whole half less the reduction. For 64 x 32 less 2.5: halves 32 and
    // 16, radius 13.5, left 32 - 13.5 = 18.5, top 16 - 13.5 = 2.5. A reduction of 30 leaves radius
    // 0 and 40 a negative one; both give an empty rectangle.
    const Case cases[] = {
        { 60, 60, 4.0f, { 4.0f, 4.0f, 52.0f, 52.0f } },
        { 61, 41, 0.0f, { 10.0f, 0.0f, 40.0f, 40.0f } },    // halves 30 and 20
        { 64, 32, 2.5f, { 18.5f, 2.5f, 27.0f, 27.0f } },
        { 60, 60, 30.0f, {} },                                // nothing is left of it
        { 60, 60, 40.0f, {} },
    };

    for (const auto& c : cases)
    {
        TvoCustomKnob knob (c.reduction, false);
        knob.setSize (c.width, c.height);
        EXPECT_EQ (knob.getKnobShape().getBounds(), c.bounds) << c.width << " x " << c.height << " - " << c.reduction;
    }
}

TEST (TvoCustomKnob, AReductionBeyondHalfTheKnobDrawsNothing)
{
    for (const auto reduction : { 30.0f, 31.0f, 40.0f, 1000.0f })
    {
        TvoCustomKnob knob (reduction, false);
        knob.setSize (60, 60);
        knob.setRange (0.0, 1.0);
        // A label is set because text could leave pixels even where the body has vanished.
        knob.innerLabel = "Gain";

        const auto image = paintKnob (knob, 0.3);
        EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0) << reduction;
    }
}

TEST (TvoCustomKnob, DrawsItsInnerLabelInTheLabelColour)
{
    TvoCustomKnob knob (4.0f, false);
    knob.setSize (60, 60);
    knob.setRange (0.0, 1.0);
    knob.getOwnLookAndFeel().setColour (juce::Slider::textBoxTextColourId, juce::Colours::lime);

    // There is no lime without a label, so what is counted later comes from the text.
    EXPECT_EQ (paint_probe::countPixels (paintKnob (knob, 0.0), [] (juce::Colour c) { return paint_probe::near (c, juce::Colours::lime, 60); }), 0);

    knob.innerLabel = "GAIN";
    const auto image = paintKnob (knob, 0.0);
    const auto lime = paint_probe::countPixels (image, [] (juce::Colour c) { return paint_probe::near (c, juce::Colours::lime, 60); });
    EXPECT_GT (lime, 5);

    // Only inside the body's middle band, where a 12-pixel font sits.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (paint_probe::near (image.getPixelAt (x, y), juce::Colours::lime, 60))
            {
                EXPECT_TRUE (y > 20 && y < 40 && x > 4 && x < 56) << x << ", " << y;
            }
}
