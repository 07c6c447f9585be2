/*
 * Checks a button whose shape is read from an SVG document and whose colour follows its toggle
 * state or, for a momentary button, a flash that fades after a press. The plain tests set the
 * button's public fields, paint it into an image and look at pixels or at the fitted outline. The
 * tests on the fixture press it through a MouseDriver window, some of them pumping messages while
 * a timer lowers flash, and are skipped without a display.
 */
#include "buttons/TvoSVGButton.h"
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using paint_probe::pixelIs;

namespace
{
    // Twice as wide as high, like the 40 x 20 button, so it is scaled by 2 and leaves no margin.
    const juce::String wideRectangle = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect x="0" y="0" width="20" height="10"/></svg>)";
    const juce::String smallSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="0" y="0" width="10" height="10"/></svg>)";

    const juce::Colour onColour { 0xFF2040C0 }, offColour { 0xFFC08020 };

    /** A 40 x 20 button whose shape fills it. */
    std::unique_ptr<TvoSVGButton> makeButton (bool latching)
    {
        auto button = std::make_unique<TvoSVGButton> (latching);
        // The size has to come before setSvg, because the outline is fitted when the document is
        // read and not on later resizes.
        button->setSize (40, 20);
        button->onColour = onColour;
        button->offColour = offColour;
        button->setSvg (wideRectangle);
        return button;
    }

    /** Ticks a finished fade took, recovered from where flash ended. */
    int ticksTaken (const TvoSVGButton& button)
    {
        // Each tick takes flashStep off a flash that began at 1. A step of 0.25 ending at 0 gives
        // 1 / 0.25 = 4; a step of 0.2 ending near -0.2 gives 1.2 / 0.2 = 6. Rounding absorbs the
        // float error. The step must not be 0.
        return (int) std::lround ((1.0f - button.flash) / button.flashStep);
    }

    class TvoSVGButtonMouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };
}

TEST (TvoSVGButton, UncolouredButtonsAreDrawnInLightAndDarkGreyAndOnlyMomentaryOnesShowTheHand)
{
    TvoSVGButton momentary (false), latching (true);

    for (auto* button : { &momentary, &latching })
    {
        button->setSize (40, 20);
        EXPECT_EQ (paint_probe::countPixels (paint_probe::paint (*button), [] (juce::Colour c) { return c.getAlpha() != 0; }), 0)
            << "nothing to fill before a document is set";
        button->setSvg (wideRectangle);
    }

    EXPECT_TRUE (pixelIs (paint_probe::paint (momentary), 20, 10, juce::Colour (0xFF404040)));
    EXPECT_TRUE (pixelIs (paint_probe::paint (latching), 20, 10, juce::Colour (0xFF404040)));
    latching.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (paint_probe::paint (latching), 20, 10, juce::Colour (0xFFF0F0F0)));

    EXPECT_TRUE (momentary.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (latching.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

TEST (TvoSVGButton, OutlineIsFittedToTheBoundsOnce)
{
    TvoSVGButton button (true);
    button.setSize (40, 20);
    ASSERT_TRUE (button.setSvg (smallSquare));
    ASSERT_NE (button.drawable, nullptr);
    // The scale is the smaller of 40 / 10 and 20 / 10, so 2: the square becomes 20 x 20 and is
    // centred at x = (40 - 20) / 2 = 10.
    EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (10.0f, 0.0f, 20.0f, 20.0f));

    // Not refitted on resize.
    button.setSize (80, 80);
    EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (10.0f, 0.0f, 20.0f, 20.0f));

    // A button without size keeps the picture's own outline.
    TvoSVGButton unsized (true);
    ASSERT_TRUE (unsized.setSvg (smallSquare));
    EXPECT_EQ (unsized.shape.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
}

TEST (TvoSVGButton, TextThatIsNoSvgBuildsNothing)
{
    struct Case
    {
        const char* document;
        // Expected both as the return value of setSvg and as the presence of the drawable.
        bool drawable;
    };

    const Case cases[] = {
        { "", false },
        { "plain text", false },
        { "<html><body>hello</body></html>", false }, // XML, but not SVG
        { "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\" height=\"10\"></svg>", false }, // unmatched tags
        { "<svg width=\"10\"", false }, // cut short: refused by the XML guard
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (true);
        button->setToggleState (true, juce::dontSendNotification);

        EXPECT_EQ (button->setSvg (juce::String (c.document)), c.drawable) << c.document;
        EXPECT_EQ (button->drawable != nullptr, c.drawable) << c.document;
        EXPECT_TRUE (button->shape.isEmpty()) << c.document; // the earlier picture is gone

        const auto image = paint_probe::paint (*button);
        EXPECT_EQ (paint_probe::countPixels (image, [] (juce::Colour colour) { return colour.getAlpha() != 0; }), 0) << c.document;
    }

    auto button = makeButton (true);
    // A null pointer with a length and a real pointer with length 0 are both refused, and the
    // picture from makeButton does not survive them.
    EXPECT_FALSE (button->setSvg (nullptr, 10));
    EXPECT_FALSE (button->setSvg ("<svg/>", 0));
    EXPECT_TRUE (button->shape.isEmpty());
}

TEST (TvoSVGButton, ResourceBytesAreReadAsLatin1)
{
    juce::MemoryBlock bytes;
    // The lengths leave out the closing zero byte of each literal, which would otherwise land in
    // the middle of the document.
    bytes.append ("<!-- caf", 8);
    bytes.append ("\xE9 -->", 5); // a Latin-1 byte that is not valid UTF-8
    bytes.append (smallSquare.toRawUTF8(), smallSquare.getNumBytesAsUTF8());

    TvoSVGButton button (true);
    button.setSize (40, 20);
    EXPECT_TRUE (button.setSvg (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (10.0f, 0.0f, 20.0f, 20.0f));
}

TEST (TvoSVGButton, FillColourFollowsStateAndFlash)
{
    struct Case
    {
        const char* what;
        bool latching, on, enabled;
        float flash;
        juce::Colour fill;
    };

    // Half faded mixes the two colours evenly: 0xC08020 and 0x2040C0 give about 0x706070. The
    // negative flash stands for a last step that went past 0 and has to draw as fully faded.
    // Disabled wins over both the toggle state and the flash.
    const Case cases[] = {
        { "latching on", true, true, true, 0.0f, onColour },
        { "latching off", true, false, true, 0.0f, offColour },
        { "latching ignores flash", true, false, true, 1.0f, offColour },
        { "momentary is drawn off", false, true, true, 0.0f, offColour },
        { "flash start", false, false, true, 1.0f, onColour },
        { "half faded", false, false, true, 0.5f, offColour.interpolatedWith (onColour, 0.5f) },
        { "faded past 0", false, false, true, -0.2f, offColour },
        { "disabled latching on", true, true, false, 0.0f, juce::Colour (0xFF808080) },
        { "disabled flashing", false, false, false, 1.0f, juce::Colour (0xFF808080) },
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (c.latching);
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setEnabled (c.enabled);
        // Set directly rather than by a press, so no fade is under way and the value holds while
        // painting.
        button->flash = c.flash;

        EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 20, 10, c.fill)) << c.what;
    }
}

TEST (TvoSVGButton, OpacityAppliesToTheShape)
{
    auto button = makeButton (true);
    button->opacity = 0.5f;
    // The image starts transparent, so half opacity shows up as the alpha of the pixel while its
    // colour stays.
    EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 20, 10, offColour.withAlpha (0.5f)));
}

TEST (TvoSVGButton, TextContrastsWithTheRestingColour)
{
    struct Case
    {
        const char* what;
        bool latching, on;
        float flash;
        juce::Colour text;
    };

    // A dark on colour and a light off colour.
    const Case cases[] = {
        { "latching on", true, true, 0.0f, juce::Colours::white },
        { "latching off", true, false, 0.0f, juce::Colours::black },
        { "momentary flashing dark keeps the off text colour", false, false, 1.0f, juce::Colours::black },
        { "momentary whose toggle state is on", false, true, 0.0f, juce::Colours::black },
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (c.latching);
        button->setSize (120, 40);
        // Read again because the outline made for 40 x 20 does not follow the new size.
        button->setSvg (wideRectangle);
        button->onColour = juce::Colour (0xFF202020);
        button->offColour = juce::Colour (0xFFE0E0E0);
        button->textOn = "WWWW";
        // The same text in both states, so the rows can differ in colour but not in glyphs.
        button->textOff = "WWWW";
        button->setToggleState (c.on, juce::dontSendNotification);
        button->flash = c.flash;

        const auto image = paint_probe::paint (*button);
        // The fill colours are neither pure black nor pure white, so a pixel of exactly either has
        // to come from a glyph.
        const auto other = c.text == juce::Colours::black ? juce::Colours::white : juce::Colours::black;
        EXPECT_GT (paint_probe::countOpaque (image, c.text), 0) << c.what;
        EXPECT_EQ (paint_probe::countOpaque (image, other), 0) << c.what;
    }
}

TEST_F (TvoSVGButtonMouse, MomentaryPressFlashesAndFadesInSteps)
{
    struct Case
    {
        float fadeOutMs;
        int ticks;
    };

    // Single-precision steps: 0.25 lands on 0 at the fourth tick, 0.2 leaves a tiny
    // remainder after the fifth and ends at the sixth.
    const Case cases[] = { { 160.0f, 4 }, { 200.0f, 6 } };

    for (const auto& c : cases)
    {
        auto button = makeButton (false);
        // 160 gives 6.25 / 25 = 0.25 a tick and 200 gives 5 / 25 = 0.2.
        button->flashStep = (1000.0f / c.fadeOutMs) / 25.0f;

        int callbacks = 0;
        // Starts at a value the check below rejects, so a callback that never ran cannot pass.
        float flashInCallback = -1.0f;
        button->mouseDownCallback = [&] (const juce::MouseEvent&) { ++callbacks; flashInCallback = button->flash; };

        MouseDriver mouse (*button);
        mouse.down ({ 20, 10 });
        EXPECT_EQ (callbacks, 1);
        EXPECT_EQ (flashInCallback, 0.0f); // run before the flash starts
        EXPECT_EQ (button->flash, 1.0f);
        EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 20, 10, onColour));
        mouse.up ({ 20, 10 });

        // An ASSERT, since the end value and the tick count mean nothing while the fade is still
        // running.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return button->flash <= 0.0f; }, 2000));
        const auto endedAt = button->flash;
        testing_support::pump (150); // the timer has stopped: no further step
        EXPECT_EQ (button->flash, endedAt);
        EXPECT_EQ (ticksTaken (*button), c.ticks) << c.fadeOutMs;
        EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 20, 10, offColour));
        EXPECT_EQ (callbacks, 1);
    }
}

TEST_F (TvoSVGButtonMouse, StepThatIsNotPositiveEndsTheFlash)
{
    // Subtracting 0 or a negative step would never bring flash down to 0, and a NaN step would
    // make flash NaN, for which <= 0 is false. The button has to end the fade by itself in all
    // three cases.
    for (const auto step : { 0.0f, -0.1f, std::nanf ("") })
    {
        auto button = makeButton (false);
        button->flashStep = step;
        MouseDriver mouse (*button);

        mouse.click ({ 20, 10 });
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return button->flash <= 0.0f; }, 1000)) << step;
    }
}

TEST_F (TvoSVGButtonMouse, ClicksAreTheButtons)
{
    for (const auto latching : { true, false })
    {
        auto button = makeButton (latching);
        int listenerClicks = 0, onClicks = 0, downCallbacks = 0;

        struct Listener final : juce::Button::Listener
        {
            int& count;
            explicit Listener (int& c) : count (c) {}
            void buttonClicked (juce::Button*) override { ++count; }
        } listener (listenerClicks);

        button->addListener (&listener);
        button->onClick = [&] { ++onClicks; };
        button->mouseDownCallback = [&] (const juce::MouseEvent&) { ++downCallbacks; };

        {
            MouseDriver mouse (*button);
            mouse.click ({ 20, 10 });
        }

        EXPECT_EQ (listenerClicks, 1) << latching;
        EXPECT_EQ (onClicks, 1) << latching;
        // A click turns the toggle state on in both modes; a momentary button just does not show
        // it when painted.
        EXPECT_TRUE (button->getToggleState()) << latching;
        EXPECT_EQ (downCallbacks, latching ? 0 : 1);
        EXPECT_EQ (button->flash, latching ? 0.0f : 1.0f);

        // A latching button shows its state, a momentary one is drawn off after the fade.
        button->flash = 0.0f;
        EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 20, 10, latching ? onColour : offColour)) << latching;
        // Declared after the button, the listener is destroyed first, so it is removed while both
        // still exist.
        button->removeListener (&listener);
    }
}

TEST_F (TvoSVGButtonMouse, UnsetCallbackIsSkipped)
{
    auto button = makeButton (false);
    MouseDriver mouse (*button);
    mouse.click ({ 20, 10 });
    // The flash starts even though mouseDownCallback was never set.
    EXPECT_EQ (button->flash, 1.0f);
}
