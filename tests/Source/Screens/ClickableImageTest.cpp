/*
 * Checks a picture tile both by its painted pixels and by the clicks it reports. Snapshots before,
 * during and after a hover are compared at points near the corners and searched for dark text
 * pixels. Clicks are tested twice: with synthetic events handed straight to mouseDown and mouseUp,
 * and through a real window, where JUCE itself works out whether the pointer was dragged. The
 * second way needs a display and is skipped without one.
 */
#include "Screens/ClickableImage.h"
#include "HeldClick.h"
#include "SyntheticMouseEvent.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
    const juce::Colour tileColour { 0xFF0000FF };

    class ClickableImageTest : public ::testing::Test
    {
    protected:
        ClickableImageTest()
        {
            // Picture and tile have the same size, so the picture fills the tile without scaling
            // or margins and a pixel near a corner shows its plain colour.
            tile.setImage (tile_tests::makeSolidPicture (324, 298, tileColour));
            tile.setBounds (0, 0, 324, 298);
            tile.setComponentID ("7");
        }

        juce::Image snapshot() { return tile.createComponentSnapshot (tile.getLocalBounds()); }

        /** Pixels dark enough to be the overlay's text. */
        static int countDarkPixels (const juce::Image& image)
        {
            // Brightness is the strongest channel, so pure blue counts as 1.0 and the bare tile
            // yields 0 dark pixels; only something close to black falls under 0.25.
            int count = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getBrightness() < 0.25f)
                        ++count;

            return count;
        }

        ClickableImage tile;
    };
}

TEST_F (ClickableImageTest, HoverShowsTheOverlayAndLeavingRemovesIt)
{
    EXPECT_FALSE (tile.hover);
    EXPECT_EQ (tile.getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::centred));

    auto plain = snapshot();
    EXPECT_TRUE (tile_tests::isNear (plain.getPixelAt (2, 2), tileColour));
    EXPECT_EQ (countDarkPixels (plain), 0);

    tile.mouseEnter (testing_support::makeMouseEvent (tile));
    EXPECT_TRUE (tile.hover);

    // Half-transparent off-white over blue, and dark text in the middle.
    const auto hovered = snapshot();
    // The expected colour is computed from the class's own overlay constant, so a changed veil
    // needs no new number here.
    const auto veiled = tileColour.overlaidWith (juce::Colour (ClickableImage::overlayColour));
    EXPECT_TRUE (tile_tests::isNear (hovered.getPixelAt (2, 2), veiled)) << hovered.getPixelAt (2, 2).toString();
    EXPECT_TRUE (tile_tests::isNear (hovered.getPixelAt (321, 295), veiled));
    EXPECT_GT (countDarkPixels (hovered), 0);
    // The top 60 of the 298 rows must stay free of dark pixels while the whole picture has some,
    // which places the text further down.
    EXPECT_EQ (countDarkPixels (hovered.getClippedImage ({ 0, 0, 324, 60 })), 0) << "the text is centred";

    tile.mouseExit (testing_support::makeMouseEvent (tile));
    EXPECT_FALSE (tile.hover);

    const auto left = snapshot();
    EXPECT_TRUE (tile_tests::isNear (left.getPixelAt (2, 2), tileColour));
    EXPECT_EQ (countDarkPixels (left), 0);
}

struct ClickCase
{
    const char* label;
    bool dragged;
    bool hasAction;
    // The id the action should receive; no value means the action must not run, and the expected
    // call count of 0 or 1 follows from that.
    std::optional<juce::String> expectedId;
};

class TileClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P (TileClick, OnlyAnUndraggedMouseUpCallsTheActionWithTheComponentId)
{
    const auto& c = GetParam();

    ClickableImage tile;
    tile.setBounds (0, 0, 324, 298);
    tile.setComponentID ("7");

    // Being optional, it tells an action that did not run from one that ran with an empty id.
    std::optional<juce::String> received;
    int calls = 0;

    if (c.hasAction)
        tile.onClick = [&] (const juce::String& id) { received = id; ++calls; };

    tile.mouseDown (testing_support::makeMouseEvent (tile));
    EXPECT_EQ (calls, 0) << "the press alone does nothing";

    tile.mouseUp (testing_support::makeMouseEvent (tile, c.dragged));
    EXPECT_EQ (received, c.expectedId);
    EXPECT_EQ (calls, c.expectedId.has_value() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (Clicks, TileClick, ::testing::Values (
    ClickCase { "click", false, true, juce::String ("7") },
    ClickCase { "dragged", true, true, std::nullopt },
    ClickCase { "noAction", false, false, std::nullopt }),
    [] (const auto& p) { return std::string (p.param.label); });

TEST (ClickableImage, APressHeldStillIsAClickAndAPressThatMovedIsNot)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    ClickableImage tile;
    tile.setBounds (0, 0, 120, 100);
    tile.setComponentID ("3");
    std::vector<juce::String> clicked;
    tile.onClick = [&] (const juce::String& id) { clicked.push_back (id); };

    // A quick click and one held for half a second must both count, so the length of the press
    // plays no part.
    screens_testing::clickThroughTheWindow (tile, 0);
    screens_testing::clickThroughTheWindow (tile, 500);
    EXPECT_EQ (clicked, (std::vector<juce::String> { "3", "3" }));

    // Scrolling the grid by dragging over the tile chooses nothing, even back at the press point.
    screens_testing::clickThroughTheWindow (tile, 0, { 0.0f, 40.0f });
    EXPECT_EQ (clicked.size(), 2u);
}
