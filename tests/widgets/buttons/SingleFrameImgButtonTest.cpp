/*
 * Checks a button that stretches one picture over its bounds and runs onClick when a press is
 * released without movement. The plain tests paint the button into an image and look at pixels, so
 * they open no window. The tests on the fixture send mouse events through a window: MouseDriver
 * makes one for the button, while PeerMouse needs a host already on the desktop and keeps a clock
 * of its own.
 */
#include "buttons/SingleFrameImgButton.h"
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "PeerMouse.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using paint_probe::pixelIs;

namespace
{
    juce::Image embeddedLogo()
    {
        return testing_support::embeddedPicture ("logo_Tvo_680x219_png");
    }

    class SingleFrameImgButtonMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };
}

TEST (SingleFrameImgButton, LogoIsStretchedOverTheAboutButton)
{
    const auto logo = embeddedLogo();
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (0, 0, 680, 219));

    SingleFrameImgButton button (logo);
    button.setSize (186, 60);
    const auto painted = paint_probe::paint (button);
    const auto expected = logo.rescaled (186, 60, juce::Graphics::highResamplingQuality);

    // Mean difference over the whole button, and the logo's transparent rounded corners.
    double difference = 0.0;

    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 186; ++x)
        {
            const auto a = painted.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            difference += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                        + std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha());
        }
    }

    // The sum covers 186 x 60 pixels with 4 channels each, 44640 values, so 3.0 limits the mean
    // error per channel on a scale of 0 to 255 and leaves room for small resampling differences.
    EXPECT_LT (difference / (186.0 * 60.0 * 4.0), 3.0);
    EXPECT_EQ (painted.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (185, 59).getAlpha(), 0);
    EXPECT_EQ (painted.getPixelAt (93, 30).getAlpha(), 255);
}

TEST (SingleFrameImgButton, ProportionsAreNotKept)
{
    // Two pixels side by side, stretched over a square.
    juce::Image picture (juce::Image::ARGB, 2, 1, true);
    picture.setPixelAt (0, 0, juce::Colours::red);
    picture.setPixelAt (1, 0, juce::Colours::blue);

    SingleFrameImgButton button (picture);
    button.setSize (40, 40);
    const auto image = paint_probe::paint (button);

    // Each source pixel covers 20 of the 40 columns. Columns 2 and 37 lie far from the seam at 20,
    // where smoothing may mix the two colours.
    for (const int y : { 0, 20, 39 })
    {
        EXPECT_TRUE (pixelIs (image, 2, y, juce::Colours::red, 8)) << y;
        EXPECT_TRUE (pixelIs (image, 37, y, juce::Colours::blue, 8)) << y;
    }
}

TEST (SingleFrameImgButton, MissingPictureDrawsNothing)
{
    // Braces matter here: with round brackets the line would declare a function.
    SingleFrameImgButton button { juce::Image() };
    button.setSize (30, 20);
    const auto image = paint_probe::paint (button);
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);
}

TEST_F (SingleFrameImgButtonMouse, ReleaseWithoutDragClicksOnce)
{
    SingleFrameImgButton button (embeddedLogo());
    button.setBounds (0, 0, 186, 60);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    MouseDriver mouse (button);

    mouse.click ({ 50, 30 });
    EXPECT_EQ (clicks, 1);

    testing_support::pump (450);
    mouse.down ({ 50, 30 });
    mouse.drag ({ 70, 30 });
    // x = 70 is still inside the 186 wide button, so it is the movement that stops this click, not
    // a release outside.
    mouse.up ({ 70, 30 });
    EXPECT_EQ (clicks, 1);
}

TEST_F (SingleFrameImgButtonMouse, UnsetCallbackIsSkipped)
{
    SingleFrameImgButton button { juce::Image() };
    button.setBounds (0, 0, 30, 20);
    MouseDriver mouse (button);
    EXPECT_NO_THROW (mouse.click ({ 10, 10 }));

    // A callback set afterwards takes effect at the next click.
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    mouse.click ({ 10, 10 });
    EXPECT_EQ (clicks, 1);
}

TEST_F (SingleFrameImgButtonMouse, APressHeldStillThenReleasedIsAClickHoweverSlow)
{
    juce::Component host;
    host.setBounds (10, 10, 200, 80);
    host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    host.setVisible (true);

    SingleFrameImgButton button (embeddedLogo());
    button.setBounds (0, 0, 186, 60);
    host.addAndMakeVisible (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    {
        // The driver asserts that host has a peer, so it is made after addToDesktop, and the block
        // ends its life before the window goes.
        PeerMouse mouse (host);

        // The values lie on both sides of JUCE's 300 ms limit. The release itself adds 10 ms to
        // the driver's clock, so 250 ends after 260 ms and 300 after 310 ms.
        for (const int hold : { 0, 250, 300, 450, 2000 })
        {
            clicks = 0;
            mouse.slowClick (mouse.centreOf (button), hold);
            EXPECT_EQ (clicks, 1) << "held " << hold << " ms";
        }

        // A press that moved is no click, however quick, even when it comes back to where it began.
        clicks = 0;
        const auto centre = mouse.centreOf (button);
        mouse.move (centre);
        mouse.down (centre);
        // Press and release share one point, so comparing just those two positions would count a
        // click.
        mouse.drag (centre + juce::Point<float> (30.0f, 0.0f));
        mouse.drag (centre);
        mouse.up (centre);
        EXPECT_EQ (clicks, 0);
    }

    host.removeFromDesktop();
}
