#include "sliders/TvoCustomSlider.h"
#include "PaintProbe.h"

#include <gtest/gtest.h>

using paint_probe::pixelIs;

namespace
{
    juce::Image paintAt (TvoCustomSlider& slider, double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return paint_probe::paint (slider);
    }
}

TEST (TvoCustomSlider, NeitherAPressBesideTheThumbNorTheWheelMovesIt)
{
    TvoCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 10.0);
    slider.setValue (2.0, juce::dontSendNotification);

    const auto event = [&slider] (float x)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, juce::ModifierKeys::leftButtonModifier,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, { x, 10.0f }, now, 1, false);
    };

    // A press far to the right of the thumb does not make the thumb jump there.
    slider.mouseDown (event (180.0f));
    slider.mouseUp (event (180.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    slider.mouseWheelMove (event (40.0f), wheel);
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);

    // It draws no text box: the track runs on under where one would be.
    EXPECT_TRUE (pixelIs (paintAt (slider, 2.0), 150, 10, juce::Colour (0xFF282828)));
}

TEST (TvoCustomSlider, KeepsATwoPixelGapAroundItsThumbAtBothEnds)
{
    TvoCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 10.0);

    // The track is the colour darkened twice; w' = 199, h' = 19, a 15-pixel thumb.
    const juce::Colour thumb { 0xFFA0A0A0 }, track { 0xFF282828 };

    const auto atMinimum = paintAt (slider, 0.0);
    EXPECT_TRUE (pixelIs (atMinimum, 1, 10, track));  // between frame and thumb
    EXPECT_TRUE (pixelIs (atMinimum, 3, 10, thumb));  // the thumb starts at 2.5
    EXPECT_TRUE (pixelIs (atMinimum, 10, 1, track));
    EXPECT_TRUE (pixelIs (atMinimum, 10, 3, thumb));
    EXPECT_TRUE (pixelIs (atMinimum, 10, 16, thumb));
    EXPECT_TRUE (pixelIs (atMinimum, 10, 18, track));
    EXPECT_TRUE (pixelIs (atMinimum, 16, 10, thumb));
    EXPECT_TRUE (pixelIs (atMinimum, 18, 10, track));
    EXPECT_TRUE (pixelIs (atMinimum, 196, 10, track));

    const auto atMaximum = paintAt (slider, 10.0);
    EXPECT_TRUE (pixelIs (atMaximum, 196, 10, thumb)); // the right edge is at 197.5
    EXPECT_TRUE (pixelIs (atMaximum, 198, 10, track));
    EXPECT_TRUE (pixelIs (atMaximum, 183, 10, thumb));
    EXPECT_TRUE (pixelIs (atMaximum, 181, 10, track));
    EXPECT_TRUE (pixelIs (atMaximum, 3, 10, track));

    // The frame in the thumb colour on the edge, nothing outside it.
    EXPECT_TRUE (pixelIs (atMaximum, 100, 0, thumb, 4));
    EXPECT_TRUE (pixelIs (atMaximum, 0, 10, thumb, 4));
    EXPECT_TRUE (pixelIs (atMaximum, 199, 10, thumb, 4));
}

TEST (TvoCustomSlider, ThumbFollowsTheLinearProportionWhateverTheSkew)
{
    TvoCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 10.0);
    slider.setSkewFactor (0.3);

    // Travel 180: half-way is 90 further right, at 92.5 to 107.5.
    const auto image = paintAt (slider, 5.0);
    EXPECT_TRUE (pixelIs (image, 93, 10, juce::Colour (0xFFA0A0A0)));
    EXPECT_TRUE (pixelIs (image, 106, 10, juce::Colour (0xFFA0A0A0)));
    EXPECT_TRUE (pixelIs (image, 91, 10, juce::Colour (0xFF282828)));
    EXPECT_TRUE (pixelIs (image, 108, 10, juce::Colour (0xFF282828)));
}

TEST (TvoCustomSlider, ThumbStaysInsideASliderNarrowerThanItIsHigh)
{
    // 15 x 20: the thumb is wider than the room it would travel in.
    TvoCustomSlider slider (15, 20, false);
    slider.setRange (0.0, 1.0);

    const auto atMinimum = paintAt (slider, 0.0);
    const auto atMaximum = paintAt (slider, 1.0);

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ (atMinimum.getPixelAt (x, y), atMaximum.getPixelAt (x, y)) << x << ", " << y;

    EXPECT_TRUE (pixelIs (atMaximum, 3, 10, juce::Colour (0xFFA0A0A0)));
    EXPECT_TRUE (pixelIs (atMaximum, 1, 10, juce::Colour (0xFF282828)));
}
