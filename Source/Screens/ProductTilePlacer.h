#pragma once

#include "Catalogue/FileListStruct.h"
#include "ClickableImage.h"
#include "Network/AsyncImageDownloader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Puts product tiles into the product grid from the tiles' worker threads.

    Tiles sit three to a row, 324 x 298 each, 10 pixels apart across and 20 pixels
    apart down, at the place the entry's grid position gives, in whatever order their
    pictures arrive; the grid grows to hold them and never shrinks here.

    Everything that touches components happens under the message-manager lock for the
    calling thread (on the message thread itself no lock is needed). A thread asked to
    stop while it waits for the lock does not get it, and then nothing is touched; nor
    is anything when the grid has been deleted.
*/
class ProductTilePlacer final
{
public:
    ProductTilePlacer() = delete;

    /** A tile's click action: the tile's component ID (the entry's index in decimal) and
        the caption text the tile shows. Runs on the message thread. */
    using TileClickHandler = std::function<void (const juce::String& componentId, const juce::String& caption)>;

    /** The bounds of the tile at a grid position, in the grid's coordinates. */
    static juce::Rectangle<int> getTileBounds (int gridPosition);

    /** The height the grid needs at least to hold the tile at a grid position: the
        tile's row and 10 pixels below it. */
    static int getRequiredGridHeight (int gridPosition);

    /** Creates a tile showing the image, appends it to tiles, places it in the grid at
        the entry's grid position with the pointing-hand cursor, the entry's index as
        component ID and the click action, and grows the grid's height when needed (its
        position and width stay).

        Callable from any thread. Returns false, having touched nothing, when the calling
        thread was asked to stop before it got the message-manager lock or when the grid
        no longer exists. tiles must outlive every thread that may call this, and is
        only touched under the lock.
    */
    static bool place (juce::OwnedArray<ClickableImage>& tiles,
                       juce::Component::SafePointer<juce::Component> grid,
                       const juce::Image& tileImage,
                       const FileListStruct& entry,
                       std::function<void (const juce::String&)> onClick);

    /** On the message thread: creates a tile for the entry whose face shows the picture
        made by ProductTileRenderer::fitPicture (null: the caption panel only) and the
        entry's caption, drawn when the tile is painted, and places it as place does.
        The tile's click calls onTileClick with the component ID and the caption text. */
    static ClickableImage* placeTile (juce::OwnedArray<ClickableImage>& tiles,
                                      juce::Component& grid,
                                      const juce::Image& fittedPicture,
                                      const FileListStruct& entry,
                                      const TileClickHandler& onTileClick);

    /** The whole tile job for one entry, as an AsyncImageDownloader callback: fits the
        delivered picture to the tile on the worker, then, under the lock, places a tile
        as placeTile does.

        The entry is copied; tiles must outlive the downloader that runs the callback.
    */
    static AsyncImageDownloader::Callback makeTileCallback (FileListStruct entry,
                                                            juce::OwnedArray<ClickableImage>& tiles,
                                                            juce::Component::SafePointer<juce::Component> grid,
                                                            TileClickHandler onTileClick);

    static constexpr int columnPitch = 334;
    static constexpr int rowPitch = 318;
    static constexpr int gridBottomMargin = 10;
};
