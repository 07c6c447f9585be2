/*
 * Tests a vertical slider drawn from a thumb picture and an optional background, with an optional
 * shadow under the thumb. Most tests build one with makeSlider(), set a value and read single
 * pixels of the painted result, since the thumb's place follows from the value and the free height
 * in thumbTravel. The mouse tests at the end need a display and cover the double-click value and
 * coming to the front.
 */
#include "sliders/ImgVerticalSlider.h"
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using paint_probe::pixelIs;

namespace
{
    const juce::Colour thumbColour { 0xFF2060E0 };
    const juce::Colour trackColour { 0xFF30C030 };

    std::unique_ptr<ImgVerticalSlider> makeSlider (int width, int height, int thumbHeight, double maximum = 1.0)
    {
        auto slider = std::make_unique<ImgVerticalSlider> (false);
        slider->setBounds (0, 0, width, height);
        slider->setThumbImage (paint_probe::solid (20, thumbHeight, thumbColour));
        slider->setRange (0.0, maximum);
        return slider;
    }

    // Counts value changes for as long as it lives. It holds a reference and unregisters in its
    // destructor, so it must be declared after the slider and be destroyed before it.
    class Notifications final : public juce::Slider::Listener
    {
    public:
        explicit Notifications (juce::Slider& s) : slider (s) { slider.addListener (this); }
        ~Notifications() override { slider.removeListener (this); }

        void sliderValueChanged (juce::Slider*) override { ++count; }

        int count = 0;

    private:
        juce::Slider& slider;
    };
}

TEST (ImgVerticalSlider, WithoutPicturesItDrawsNothingAndItsThumbCastsNoShadowUnlessAsked)
{
    ImgVerticalSlider slider (true);

    // Without pictures it draws nothing and a null picture changes nothing.
    slider.setSize (20, 100);
    slider.setThumbImage ({});
    EXPECT_EQ (slider.thumbTravel, 0);
    EXPECT_EQ (paint_probe::countPixels (paint_probe::paint (slider), [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);

    // A thumb alone: only its own pixels are drawn, at the bottom for the minimum.
    auto withThumb = makeSlider (30, 100, 10);
    const auto image = paint_probe::paint (*withThumb);
    // The count must equal the thumb's 200 pixels exactly. The slider is 10 pixels wider than the
    // thumb, so a shadow beside it would raise the number.
    EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour c) { return c.getAlpha() != 0; }), 20 * 10);
    EXPECT_TRUE (pixelIs (image, 10, 95, thumbColour));
}

TEST (ImgVerticalSlider, MovesItsThumbFromTheBottomToTheTop)
{
    struct Case
    {
        double value;
        int thumbY;
    };

    // 100 high with a 10-pixel thumb: 90 pixels of travel.
    const Case cases[] = { { 127.0, 0 }, { 0.0, 90 }, { 63.5, 45 }, { 100.0, 19 } };

    for (const auto& c : cases)
    {
        auto slider = makeSlider (20, 100, 10, 127.0);
        slider->setBackgroundImage (paint_probe::solid (20, 100, trackColour));
        EXPECT_EQ (slider->thumbTravel, 90);
        EXPECT_EQ (slider->getMouseDragSensitivity(), 90);

        // The thumb's top is the travel minus the value's share of it, cut to whole pixels: for
        // 100 of 127 that is 90 - 70.87 = 19.13, hence 19. The rows just outside the thumb are
        // checked where they exist.
        slider->setValue (c.value, juce::dontSendNotification);
        const auto image = paint_probe::paint (*slider);
        EXPECT_TRUE (pixelIs (image, 10, c.thumbY, thumbColour)) << c.value;
        EXPECT_TRUE (pixelIs (image, 10, c.thumbY + 9, thumbColour)) << c.value;

        if (c.thumbY > 0)
        {
            EXPECT_TRUE (pixelIs (image, 10, c.thumbY - 1, trackColour)) << c.value;
        }

        if (c.thumbY + 10 < 100)
        {
            EXPECT_TRUE (pixelIs (image, 10, c.thumbY + 10, trackColour)) << c.value;
        }
    }
}

TEST (ImgVerticalSlider, AThumbTallerThanTheSliderHasNoTravel)
{
    auto slider = makeSlider (20, 80, 100);
    EXPECT_EQ (slider->thumbTravel, 0);
    // 80 - 100 would make the travel negative, so it is held at 0. The drag sensitivity stays at 1
    // because JUCE's Slider requires a drag distance above 0.
    EXPECT_EQ (slider->getMouseDragSensitivity(), 1);

    for (const auto value : { 0.0, 0.5, 1.0 })
    {
        slider->setValue (value, juce::dontSendNotification);
        EXPECT_EQ (slider->getThumbY (value), 0);
        EXPECT_TRUE (pixelIs (paint_probe::paint (*slider), 10, 0, thumbColour)) << value;
    }
}

TEST (ImgVerticalSlider, ThumbShadowFollowsTheThumb)
{
    auto slider = makeSlider (40, 100, 10);
    slider->thumbShadowEnabled = true;
    slider->thumbShadow = juce::DropShadow (juce::Colour (0xFF000000), 2, { 4, 3 });
    slider->thumbShadowBaseY = 3;

    for (const auto value : { 0.0, 1.0 })
    {
        slider->setValue (value, juce::dontSendNotification);
        const auto image = paint_probe::paint (*slider);
        const auto thumbY = slider->getThumbY (value);

        // The offset is worked out anew from thumbShadowBaseY: 3 + 90 = 93 at the minimum, then 3
        // + 0 = 3 at the maximum. Adding to the previous offset instead would carry the 90 into
        // the second round.
        EXPECT_EQ (slider->thumbShadow.offset.y, 3 + thumbY);
        EXPECT_TRUE (pixelIs (image, 10, thumbY + 5, thumbColour));
        // To the right of the thumb, level with its middle: the shadow's core.
        EXPECT_GT (image.getPixelAt (21, thumbY + 7).getAlpha(), 100) << value;
        EXPECT_EQ (image.getPixelAt (21, thumbY + 7).getRed(), 0);
        EXPECT_EQ (image.getPixelAt (35, thumbY + 7).getAlpha(), 0) << value;
    }
}

TEST (ImgVerticalSlider, ShadowRadiusIsHeldToItsLimit)
{
    const auto paintWithRadius = [] (int radius)
    {
        auto slider = makeSlider (40, 100, 10);
        slider->thumbShadowEnabled = true;
        slider->thumbShadow.colour = juce::Colour (0xFF000000);
        slider->thumbShadow.radius = radius;
        slider->thumbShadow.offset = { 4, 0 };
        return paint_probe::paint (*slider);
    };

    // Any radius above the limit must look just like the limit, so all 4000 pixels are compared
    // and the first difference ends the test.
    const auto atLimit = paintWithRadius (ImgVerticalSlider::maximumShadowRadius);
    const auto huge = paintWithRadius (1000000);

    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (atLimit.getPixelAt (x, y), huge.getPixelAt (x, y)) << x << ", " << y;
}

TEST (ImgVerticalSlider, ShadowsThatCannotBeBlurredAreDrawnSharp)
{
    struct Case
    {
        int thumbWidth, thumbHeight, radius;
    };

    // JUCE's blur needs pictures of 3 x 3 or more and a radius above 0.
    const Case cases[] = { { 2, 2, 4 }, { 1, 20, 4 }, { 20, 2, 6 }, { 20, 10, 0 }, { 20, 10, -3 } };

    for (const auto& c : cases)
    {
        ImgVerticalSlider slider (false);
        slider.setBounds (0, 0, 60, 100);
        slider.setThumbImage (paint_probe::solid (c.thumbWidth, c.thumbHeight, thumbColour));
        slider.setRange (0.0, 1.0);
        slider.setValue (1.0, juce::dontSendNotification);
        slider.thumbShadowEnabled = true;
        slider.thumbShadow.colour = juce::Colour (0xFF000000);
        slider.thumbShadow.radius = c.radius;
        // Shifting the shadow by the thumb's width puts it right beside the thumb, where nothing
        // covers it. For a 20-pixel thumb it fills columns 20 to 39, and a transparent column 40
        // shows that nothing was blurred outwards.
        slider.thumbShadow.offset = { c.thumbWidth, 0 };

        const auto image = paint_probe::paint (slider);
        EXPECT_TRUE (pixelIs (image, c.thumbWidth, 0, juce::Colour (0xFF000000))) << c.thumbWidth << " x " << c.thumbHeight;
        EXPECT_TRUE (pixelIs (image, 2 * c.thumbWidth - 1, c.thumbHeight - 1, juce::Colour (0xFF000000)));
        EXPECT_EQ (image.getPixelAt (2 * c.thumbWidth, 0).getAlpha(), 0);
    }
}

namespace
{
    class ImgVerticalSliderMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };

    using ImgVerticalSliderOnScreen = ImgVerticalSliderMouse;
}

TEST_F (ImgVerticalSliderMouse, DoubleClickReturnsToItsValueAndTellsLaterOn)
{
    auto slider = makeSlider (20, 100, 10);
    slider->setDoubleClickReturnValue (true, 0.25);
    slider->setValue (0.8, juce::dontSendNotification);
    Notifications notifications (*slider);
    MouseDriver mouse (*slider);

    mouse.click ({ 10, 50 });
    mouse.click ({ 10, 50 });

    EXPECT_DOUBLE_EQ (slider->getValue(), 0.25);
    // The value changes at once, but listeners hear of it only when messages are pumped. The
    // second check, for exactly 1, makes sure that the two clicks together cause a single
    // notification.
    EXPECT_EQ (notifications.count, 0);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return notifications.count > 0; }));
    EXPECT_EQ (notifications.count, 1);

    // Without the double-click value nothing happens.
    slider->setDoubleClickReturnValue (false, 0.25);
    slider->setValue (0.8, juce::dontSendNotification);
    // JUCE joins clicks that follow each other quickly at the same place into one series. The
    // pause lets the next two start a new series instead of continuing the last.
    testing_support::pump (500);
    mouse.click ({ 10, 50 });
    mouse.click ({ 10, 50 });
    testing_support::pump (50);
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.8);
    EXPECT_EQ (notifications.count, 1);
}

// TEST_F takes the suite's name from the identifier it is given, so the alias lists this test
// under a name of its own while it shares the fixture's display check.
TEST_F (ImgVerticalSliderOnScreen, EnteringBringsItToTheFrontWhenAsked)
{
    for (const auto bringToFront : { false, true })
    {
        juce::Component parent;
        parent.setSize (60, 100);
        auto slider = makeSlider (20, 100, 10);
        slider->setWantsKeyboardFocus (true);
        slider->bringToFrontOnEnter = bringToFront;
        juce::Component cover;
        parent.addAndMakeVisible (*slider);
        parent.addAndMakeVisible (cover);
        cover.setBounds (30, 0, 30, 100);

        MouseDriver mouse (parent);
        mouse.move ({ 10, 50 });

        // The cover was added last and so starts in front at index 1, with the slider at 0. It
        // begins at x = 30, leaving the mouse at 10 over the slider alone. Index 1 afterwards
        // means that the slider has moved in front.
        EXPECT_EQ (parent.getIndexOfChildComponent (slider.get()) == 1, bringToFront);
        EXPECT_TRUE (! bringToFront || testing_support::pumpUntil ([&] { return slider->hasKeyboardFocus (false); }));
        parent.removeAllChildren();
    }
}
