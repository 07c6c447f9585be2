/*
 * Renders product tiles into images and judges them by their pixels: a picture scaled into the top
 * area, a rounded caption panel below it and caption text coloured by install status. makeEntry
 * fixes version and size and lets the tests vary the fields that decide the status. Picture and
 * panel tests compare colours at chosen points. The caption tests count inked pixels over whole
 * rows instead, because the place of a single antialiased glyph pixel is hard to predict.
 */
#include "Screens/ProductTileRenderer.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using tile_tests::isNear;

    const juce::Colour pictureColour { 0xFF1E60C8 };
    const juce::Colour panelColour { ProductTileRenderer::panelColour };

    // The defaults describe an entry that is no installer, which gets a black caption and no
    // status line.
    FileListStruct makeEntry (juce::String name, bool installer = false, juce::String installedVersion = "1.0",
                              bool updateAvailable = false)
    {
        FileListStruct entry;
        entry.name = std::move (name);
        entry.VersionString = "2.1";
        entry.SizeString = "14 MB";
        entry.Installer = installer;
        entry.installedVersion = std::move (installedVersion);
        entry.updateAvailable = updateAvailable;
        return entry;
    }

    bool isTransparent (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getAlpha() == 0;
    }
}

//==============================================================================
struct PictureFitCase
{
    int width, height;
    juce::Rectangle<float> expectedBounds;
    // Points that must show the picture, and points that must stay fully transparent. They lie
    // close to the expected edges, so a shifted or wrongly scaled picture is noticed.
    std::vector<juce::Point<int>> inside, outside;
};

class PictureFit : public ::testing::TestWithParam<PictureFitCase> {};

TEST_P (PictureFit, ScalesToFitTheTopAreaKeepingTheAspectRatioCentred)
{
    const auto& c = GetParam();
    EXPECT_EQ (ProductTileRenderer::getPictureBounds (c.width, c.height), c.expectedBounds);

    const auto tile = ProductTileRenderer::render (makeEntry ("A"), tile_tests::makeSolidPicture (c.width, c.height, pictureColour));
    ASSERT_EQ (tile.getWidth(), 324);
    ASSERT_EQ (tile.getHeight(), 298);
    EXPECT_TRUE (tile.hasAlphaChannel());

    for (auto p : c.inside)
        EXPECT_TRUE (isNear (tile.getPixelAt (p.x, p.y), pictureColour)) << "picture expected at " << p.toString();

    for (auto p : c.outside)
        EXPECT_TRUE (isTransparent (tile, p.x, p.y)) << "nothing expected at " << p.toString();
}

// The smaller of 324 / width and 243 / height is the scale. For 648 x 243 that is 0.5, leaving
// (243 - 121.5) / 2 = 60.75 above; for 100 x 100 it is 2.43, leaving (324 - 243) / 2 = 40.5 at
// each side.
INSTANTIATE_TEST_SUITE_P (Pictures, PictureFit, ::testing::Values (
    // Half size, 324 x 121.5, centred in the top 243 pixels.
    PictureFitCase { 648, 243, { 0.0f, 60.75f, 324.0f, 121.5f },
                     { { 1, 62 }, { 322, 62 }, { 162, 120 }, { 1, 180 }, { 322, 180 } },
                     { { 162, 59 }, { 162, 184 }, { 162, 240 }, { 162, 246 } } },
    // Enlarged to 243 x 243 and centred across.
    PictureFitCase { 100, 100, { 40.5f, 0.0f, 243.0f, 243.0f },
                     { { 42, 1 }, { 281, 1 }, { 162, 120 }, { 42, 241 }, { 281, 241 } },
                     { { 39, 120 }, { 285, 120 }, { 20, 1 }, { 300, 241 }, { 162, 245 } } }));

TEST (ProductTile, WithoutAPictureShowsOnlyTheCaptionPanel)
{
    const auto tile = ProductTileRenderer::render (makeEntry ("A"), {});

    // Samples every seventh pixel of the rows above the panel, which starts at y 248.
    for (int y = 0; y < 248; y += 7)
        for (int x = 0; x < 324; x += 7)
            ASSERT_TRUE (isTransparent (tile, x, y)) << x << ", " << y;
}

TEST (ProductTile, CaptionPanelFillsItsRoundedRectangle)
{
    const auto tile = ProductTileRenderer::render (makeEntry ("A"), {});

    // Away from the caption text, which is centred near x 172.
    for (auto p : { juce::Point<int> { 4, 270 }, { 320, 270 }, { 60, 249 }, { 60, 297 }, { 290, 249 }, { 290, 297 }, { 8, 293 } })
        EXPECT_TRUE (isNear (tile.getPixelAt (p.x, p.y), panelColour)) << p.toString() << " " << tile.getPixelAt (p.x, p.y).toString();

    // Each point lies one pixel outside the panel, which covers x 3 to 320 and y 248 to 297.
    for (auto p : { juce::Point<int> { 2, 270 }, { 321, 270 }, { 60, 247 }, { 290, 247 } })
        EXPECT_TRUE (isTransparent (tile, p.x, p.y)) << p.toString();

    // Rounded corners: the corner pixels are at most partly covered.
    for (auto p : { juce::Point<int> { 3, 248 }, { 320, 248 }, { 3, 297 }, { 320, 297 } })
        EXPECT_LT (tile.getPixelAt (p.x, p.y).getAlpha(), 0x80) << p.toString();
}

//==============================================================================
enum class Ink { red, green, black };

/** Counts the pixels in the rows [top, bottom) of the caption panel that show the ink
    (text is drawn antialiased over the panel, so only well covered pixels count). */
int countInk (const juce::Image& tile, Ink ink, int top, int bottom)
{
    int count = 0;

    for (int y = top; y < bottom; ++y)
    {
        // The columns covered by the panel, so the transparent margins beside it are left out.
        for (int x = 3; x < 321; ++x)
        {
            const auto c = tile.getPixelAt (x, y);
            const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();

            // The ranges exclude each other: red needs more than 200 in its red channel, green
            // less than 100 there but more than 100 in green, and black less than 90 in all three.
            // A pixel thus counts for one ink at most.
            const auto matches = ink == Ink::red   ? (r > 200 && g < 110 && b < 110)
                               : ink == Ink::green ? (g > 100 && r < 100 && b < 100)
                                                   : (r < 90 && g < 90 && b < 90);

            // Transparent pixels read as black, so without the alpha test the uncovered corners of
            // the panel would count as black ink.
            if (matches && c.getAlpha() > 0xE0)
                ++count;
        }
    }

    return count;
}

struct CaptionCase
{
    const char* label;
    FileListStruct entry;
    Ink ink;
    juce::String text;
    bool hasStatusLine;
};

class Caption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P (Caption, TextAndColourFollowTheInstallStatus)
{
    const auto& c = GetParam();
    EXPECT_EQ (ProductTileRenderer::getCaptionText (c.entry), c.text);

    const auto tile = ProductTileRenderer::render (c.entry, {});

    // First line around baseline 264, the status line around baseline 280.
    const int firstTop = 248, firstBottom = 269, secondTop = 270, secondBottom = 285;

    // Trying all three inks shows that the expected one is present and also that no other is mixed
    // in.
    for (auto ink : { Ink::red, Ink::green, Ink::black })
    {
        if (ink == c.ink)
        {
            EXPECT_GT (countInk (tile, ink, firstTop, firstBottom), 0) << "caption ink missing";
            // Both sides are booleans, so this fails for a missing status line as well as for an
            // unwanted one.
            EXPECT_EQ (countInk (tile, ink, secondTop, secondBottom) > 0, c.hasStatusLine) << "status line";
        }
        else
        {
            // Searches down to the bottom of the tile, so a third caption line is covered too.
            EXPECT_EQ (countInk (tile, ink, firstTop, 298), 0) << "unexpected ink " << (int) ink;
        }
    }
}

// An available update wins over a missing installation for the colour, though both lines are
// shown. An entry that is no installer stays black without a status, even with an empty installed
// version and the update flag set. Empty version and size leave the fixed separators in place,
// giving "Velvet v. - ".
INSTANTIATE_TEST_SUITE_P (Entries, Caption, ::testing::Values (
    CaptionCase { "notInstalled", makeEntry ("Velvet", true, ""), Ink::red,
                  "Velvet v.2.1 - 14 MB\n(NOT INSTALLED)", true },
    CaptionCase { "updateAvailable", makeEntry ("Velvet", true, "1.0", true), Ink::green,
                  "Velvet v.2.1 - 14 MB\n(UPDATE AVAILABLE)", true },
    CaptionCase { "notInstalledWithUpdateIsGreen", makeEntry ("Velvet", true, "", true), Ink::green,
                  "Velvet v.2.1 - 14 MB\n(NOT INSTALLED)\n(UPDATE AVAILABLE)", true },
    CaptionCase { "installedAndCurrent", makeEntry ("Velvet", true, "2.1"), Ink::black,
                  "Velvet v.2.1 - 14 MB", false },
    CaptionCase { "otherFileNeverShowsAStatus", makeEntry ("Manual", false, "", true), Ink::black,
                  "Manual v.2.1 - 14 MB", false },
    CaptionCase { "emptyVersionAndSize", [] { auto e = makeEntry ("Velvet"); e.VersionString = {}; e.SizeString = {}; return e; }(),
                  Ink::black, "Velvet v. - ", false }),
    [] (const auto& p) { return std::string (p.param.label); });
