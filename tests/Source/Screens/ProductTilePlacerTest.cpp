/*
 * Checks how product entries become clickable tiles in a grid of three columns.
 * ProductTilePlacer::place adds a tile to the owning array and to the grid component, sets its
 * bounds from the entry's grid position and grows the grid where needed. The direct tests call it
 * on the message thread, while PlacingThread calls it from a worker, which has to wait for the
 * message lock. Whether a worker test pumps the message loop therefore decides whether its tile
 * can be placed.
 */
#include "Screens/ProductTilePlacer.h"
#include "SyntheticMouseEvent.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using testing_support::waitWithoutPumping;

namespace
{
    // The index becomes the tile's component id and the grid position decides its place, so tests
    // use different numbers to tell the two apart.
    FileListStruct makeEntry (int index, int gridPosition)
    {
        FileListStruct entry;
        entry.index = index;
        entry.gridPosition = gridPosition;
        entry.name = "Product " + juce::String (index);
        return entry;
    }

    /** The grid as the main component has it: a child of a viewport's content, with its
        own position and width. */
    struct Grid
    {
        // Height 0 means that any height seen later comes from placing tiles. The rightmost column
        // ends at 668 + 324 = 992, inside the width.
        Grid() { grid.setBounds (0, 0, 1004, 0); }

        juce::Component grid;
        // Owns the tiles, which are also children of the grid. Being declared after it, they are
        // destroyed first and can leave a parent that still exists.
        juce::OwnedArray<ClickableImage> tiles;
        juce::Image tileImage = tile_tests::makeSolidPicture (324, 298, juce::Colours::orange);
    };

}

TEST (TileGrid, SevenProductsLayOutInRowsOfThreeThreeAndOne)
{
    Grid g;
    g.grid.setBounds (0, 0, 1004, 0);

    // Columns step by 334 and rows by 318: position 4 is column 1 of row 1, hence (334, 318).
    const juce::Rectangle<int> expected[] = { { 0, 0, 324, 298 },   { 334, 0, 324, 298 },   { 668, 0, 324, 298 },
                                              { 0, 318, 324, 298 }, { 334, 318, 324, 298 }, { 668, 318, 324, 298 },
                                              { 0, 636, 324, 298 } };

    // The pictures arrive in any order; each tile lands at its own grid position.
    for (int position : { 6, 0, 4, 1, 5, 2, 3 })
        ASSERT_TRUE (ProductTilePlacer::place (g.tiles, &g.grid, g.tileImage, makeEntry (20 + position, position), nullptr));

    ASSERT_EQ (g.tiles.size(), 7);
    ASSERT_EQ (g.grid.getNumChildComponents(), 7);

    for (auto* tile : g.tiles)
    {
        // Undoes the offset of 20 given to the index. An id without a number would yield -20 and
        // fail the range check before it is used as an array index.
        const auto position = tile->getComponentID().getIntValue() - 20;
        ASSERT_TRUE (position >= 0 && position < 7) << tile->getComponentID();
        EXPECT_EQ (tile->getBounds(), expected[position]) << "grid position " << position;
        EXPECT_EQ (ProductTilePlacer::getTileBounds (position), expected[position]);
    }

    // The last row starts at 636, and 636 + 298 plus a margin of 10 gives 944.
    EXPECT_EQ (g.grid.getHeight(), 944);
}

struct GrowthCase
{
    const char* label;
    int startHeight;
    std::vector<int> positions;
    std::vector<int> heightsAfterEach;
};

class GridGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P (GridGrowth, HeightBecomesTheLargerOfItselfAndTheTilesRowPlusMargin)
{
    const auto& c = GetParam();
    Grid g;
    // An origin other than zero shows that placing a tile changes the height and leaves position
    // and width alone.
    g.grid.setBounds (10, 20, 1004, c.startHeight);

    for (size_t i = 0; i < c.positions.size(); ++i)
    {
        ASSERT_TRUE (ProductTilePlacer::place (g.tiles, &g.grid, g.tileImage, makeEntry ((int) i, c.positions[i]), nullptr));
        EXPECT_EQ (g.grid.getBounds(), juce::Rectangle<int> (10, 20, 1004, c.heightsAfterEach[i])) << "after tile " << i;
    }
}

// Rows 0, 1 and 2 need 308, 626 and 944 pixels. With the last tile first the height is 944 at
// once, and the smaller needs of later tiles must not shrink it.
INSTANTIATE_TEST_SUITE_P (Orders, GridGrowth, ::testing::Values (
    GrowthCase { "inOrder", 0, { 0, 1, 2, 3, 6 }, { 308, 308, 308, 626, 944 } },
    GrowthCase { "lastFirst", 0, { 6, 0, 3 }, { 944, 944, 944 } },
    GrowthCase { "tallerGridStays", 1200, { 0, 6 }, { 1200, 1200 } }),
    [] (const auto& p) { return std::string (p.param.label); });

TEST (TileGrid, PlacedTileCarriesImageCursorIdAndClickAction)
{
    Grid g;
    juce::String clicked;

    ASSERT_TRUE (ProductTilePlacer::place (g.tiles, &g.grid, g.tileImage, makeEntry (42, 4),
                                           [&clicked] (const juce::String& id) { clicked = id; }));

    ASSERT_EQ (g.tiles.size(), 1);
    auto* tile = g.tiles[0];
    EXPECT_EQ (tile->getParentComponent(), &g.grid);
    EXPECT_TRUE (tile->isVisible());
    EXPECT_EQ (tile->getName(), juce::String());
    EXPECT_EQ (tile->getComponentID(), "42");
    EXPECT_EQ (tile->getImage(), g.tileImage);
    EXPECT_EQ (tile->getImagePlacement(), juce::RectanglePlacement (juce::RectanglePlacement::centred));
    EXPECT_TRUE (tile->getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_FALSE (tile->hover);

    tile->mouseUp (testing_support::makeMouseEvent (*tile));
    EXPECT_EQ (clicked, "42");

    // Deleting the tiles takes them out of the grid.
    g.tiles.clear();
    EXPECT_EQ (g.grid.getNumChildComponents(), 0);
}

TEST (TileGrid, GoneGridTouchesNothing)
{
    juce::OwnedArray<ClickableImage> tiles;
    auto grid = std::make_unique<juce::Component>();
    // A SafePointer turns null when its component is deleted, which is how place can tell that the
    // grid is gone.
    juce::Component::SafePointer<juce::Component> gridPointer (grid.get());
    grid.reset();

    EXPECT_FALSE (ProductTilePlacer::place (tiles, gridPointer, {}, makeEntry (1, 0), nullptr));
    EXPECT_TRUE (tiles.isEmpty());
}

//==============================================================================
namespace
{
    class PlacingThread final : public juce::Thread
    {
    public:
        PlacingThread (Grid& g, FileListStruct e) : juce::Thread ("tile placer"), grid (g), entry (std::move (e)) {}
        // Stops the thread before the members that run() uses are destroyed.
        ~PlacingThread() override { stopThread (5000); }

        void run() override
        {
            started = true;
            // Blocks until the message lock is granted or the thread is told to exit; in the
            // second case the result is false.
            placed = ProductTilePlacer::place (grid.tiles, &grid.grid, grid.tileImage, entry, nullptr);
            finished = true;
        }

        Grid& grid;
        FileListStruct entry;
        std::atomic<bool> started { false }, finished { false }, placed { false };
    };
}

TEST (TileGrid, WorkerStoppedWhileTheMessageThreadIsBusyLeavesTheGridUntouched)
{
    Grid g;
    g.grid.setBounds (0, 0, 1004, 50);

    PlacingThread worker (g, makeEntry (3, 5));
    worker.startThread();

    // The message loop is not run from here on, so the worker cannot get the lock.
    ASSERT_TRUE (waitWithoutPumping ([&] { return worker.started.load(); }));
    // The started flag is set just before the call to place, so this pause gives the worker time
    // to reach the lock.
    juce::Thread::sleep (100);
    ASSERT_FALSE (worker.finished.load()) << "the worker should still be waiting for the lock";

    worker.signalThreadShouldExit();
    // This wait does not run the message loop either, so the worker can end only by giving up on
    // the lock.
    ASSERT_TRUE (worker.waitForThreadToExit (5000)) << "a stopped worker must not stay blocked";
    EXPECT_FALSE (worker.placed.load());
    EXPECT_TRUE (g.tiles.isEmpty());
    EXPECT_EQ (g.grid.getNumChildComponents(), 0);
    EXPECT_EQ (g.grid.getBounds(), juce::Rectangle<int> (0, 0, 1004, 50));

    // Running the loop afterwards would bring out any placement that had merely been postponed.
    testing_support::pump (200);
    EXPECT_TRUE (g.tiles.isEmpty());
    EXPECT_EQ (g.grid.getNumChildComponents(), 0);
}

TEST (TileGrid, WorkerPlacesItsTileOnceTheMessageLoopRuns)
{
    Grid g;
    // Declared after the grid, so the thread is stopped before the grid it refers to is destroyed.
    PlacingThread worker (g, makeEntry (3, 5));
    worker.startThread();

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return worker.finished.load(); }));
    EXPECT_TRUE (worker.placed.load());
    ASSERT_EQ (g.tiles.size(), 1);
    EXPECT_EQ (g.tiles[0]->getBounds(), juce::Rectangle<int> (668, 318, 324, 298));
    EXPECT_EQ (g.grid.getHeight(), 626);
}
