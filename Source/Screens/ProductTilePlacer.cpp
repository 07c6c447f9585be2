#include "ProductTilePlacer.h"

#include "Catalogue/ProductListBuilder.h"
#include "ProductTileFace.h"
#include "ProductTileRenderer.h"

namespace
{
    /** Takes the message-manager lock for the calling thread; the attempt gives up when
        that thread, or the pool job it runs, is asked to exit. */
    juce::MessageManagerLock lockMessageManager()
    {
        // A pool job can be asked to exit without its thread being asked, so the lock attempt has
        // to watch the job where there is one.
        if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
            return juce::MessageManagerLock (job);

        // On a thread that JUCE did not start this pointer is null, and the attempt then waits
        // with no exit request to watch.
        return juce::MessageManagerLock (juce::Thread::getCurrentThread());
    }

    /** place's work; the caller holds the message-manager lock. Without a tile image
        the tile gets a face drawn from the fitted picture and the entry's caption. */
    ClickableImage* placeLocked (juce::OwnedArray<ClickableImage>& tiles,
                                 juce::Component* gridComponent,
                                 const juce::Image& tileImage,
                                 const juce::Image* fittedPicture,
                                 const FileListStruct& entry,
                                 std::function<void (const juce::String&)> onClick)
    {
        if (gridComponent == nullptr)
            return nullptr;

        auto* tile = tiles.add (std::make_unique<ClickableImage>());

        if (fittedPicture != nullptr)
        {
            auto* face = new ProductTileFace (*fittedPicture, ProductTileRenderer::getCaptionText (entry),
                                              ProductTileRenderer::getCaptionColour (entry));
            face->setBounds (0, 0, ProductTileRenderer::tileWidth, ProductTileRenderer::tileHeight);
            tile->addAndMakeVisible (face);
            tile->setFace (std::unique_ptr<juce::Component> (face));
        }
        else
        {
            tile->setImage (tileImage);
        }

        tile->setBounds (ProductTilePlacer::getTileBounds (entry.gridPosition));
        tile->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        tile->setComponentID (juce::String (entry.index));
        tile->onClick = std::move (onClick);
        gridComponent->addAndMakeVisible (tile);

        const auto bounds = gridComponent->getBounds();
        gridComponent->setBounds (bounds.withHeight (juce::jmax (bounds.getHeight(),
                                                                 ProductTilePlacer::getRequiredGridHeight (entry.gridPosition))));
        return tile;
    }

    std::function<void (const juce::String&)> makeClickAction (const ProductTilePlacer::TileClickHandler& onTileClick,
                                                               const FileListStruct& entry)
    {
        if (onTileClick == nullptr)
            return {};

        return [onTileClick, caption = ProductTileRenderer::getCaptionText (entry)] (const juce::String& componentId)
        {
            onTileClick (componentId, caption);
        };
    }
}

juce::Rectangle<int> ProductTilePlacer::getTileBounds (int gridPosition)
{
    const auto cell = ProductListBuilder::getGridCell (gridPosition);

    // Cell (2, 1) lands at x 2 * 334 = 668 and y 1 * 318 = 318.
    return { cell.x * columnPitch, cell.y * rowPitch, ProductTileRenderer::tileWidth, ProductTileRenderer::tileHeight };
}

int ProductTilePlacer::getRequiredGridHeight (int gridPosition)
{
    return ProductListBuilder::getGridCell (gridPosition).y * rowPitch + ProductTileRenderer::tileHeight + gridBottomMargin;
}

bool ProductTilePlacer::place (juce::OwnedArray<ClickableImage>& tiles,
                               juce::Component::SafePointer<juce::Component> grid,
                               const juce::Image& tileImage,
                               const FileListStruct& entry,
                               std::function<void (const juce::String&)> onClick)
{
    const auto lock = lockMessageManager();

    if (! lock.lockWasGained())
        return false;

    return placeLocked (tiles, grid.getComponent(), tileImage, nullptr, entry, std::move (onClick)) != nullptr;
}

ClickableImage* ProductTilePlacer::placeTile (juce::OwnedArray<ClickableImage>& tiles,
                                              juce::Component& grid,
                                              const juce::Image& fittedPicture,
                                              const FileListStruct& entry,
                                              const TileClickHandler& onTileClick)
{
    JUCE_ASSERT_MESSAGE_THREAD
    return placeLocked (tiles, &grid, {}, &fittedPicture, entry, makeClickAction (onTileClick, entry));
}

AsyncImageDownloader::Callback ProductTilePlacer::makeTileCallback (FileListStruct entry,
                                                                    juce::OwnedArray<ClickableImage>& tiles,
                                                                    juce::Component::SafePointer<juce::Component> grid,
                                                                    TileClickHandler onTileClick)
{
    return [entry = std::move (entry), &tiles, grid, onTileClick = std::move (onTileClick)] (const juce::Image& picture) mutable
    {
        // The decoded picture goes as soon as the tile's own copy is made.
        const auto fitted = ProductTileRenderer::fitPicture (picture);

        const auto lock = lockMessageManager();

        if (! lock.lockWasGained())
            return;

        placeLocked (tiles, grid.getComponent(), {}, &fitted, entry, makeClickAction (onTileClick, entry));
    };
}
