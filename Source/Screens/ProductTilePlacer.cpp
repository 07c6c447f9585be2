/*
 * Turns delivered pictures into tiles and inserts them into the grid. The callback from
 * makeTileCallback scales the picture without a lock, then takes the message-manager lock once for
 * both the caption and placeLocked; place takes the lock itself and ends in the same placeLocked.
 * The grid pointer is resolved only with the lock held, because the grid may be deleted while a
 * worker is still drawing or waiting.
 */
#include "ProductTilePlacer.h"

#include "Catalogue/ProductListBuilder.h"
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

    /** place's work; the caller holds the message-manager lock. */
    bool placeLocked (juce::OwnedArray<ClickableImage>& tiles,
                      juce::Component::SafePointer<juce::Component>& grid,
                      const juce::Image& tileImage,
                      const FileListStruct& entry,
                      std::function<void (const juce::String&)> onClick)
    {
        auto* gridComponent = grid.getComponent();

        if (gridComponent == nullptr)
            return false;

        // The array owns the tile; the grid only holds it as a child and does not delete it.
        auto* tile = tiles.add (std::make_unique<ClickableImage>());
        tile->setImage (tileImage);
        tile->setBounds (ProductTilePlacer::getTileBounds (entry.gridPosition));
        tile->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        tile->setComponentID (juce::String (entry.index));
        tile->onClick = std::move (onClick);
        gridComponent->addAndMakeVisible (tile);

        const auto bounds = gridComponent->getBounds();
        // Tiles arrive in any order, so the larger height wins: a cell with y 2 needs 2 * 318 +
        // 298 + 10 = 944, and a later one with y 0 needs only 308 and leaves 944 standing.
        gridComponent->setBounds (bounds.withHeight (juce::jmax (bounds.getHeight(),
                                                                 ProductTilePlacer::getRequiredGridHeight (entry.gridPosition))));
        return true;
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

    return placeLocked (tiles, grid, tileImage, entry, std::move (onClick));
}

AsyncImageDownloader::Callback ProductTilePlacer::makeTileCallback (FileListStruct entry,
                                                                    juce::OwnedArray<ClickableImage>& tiles,
                                                                    juce::Component::SafePointer<juce::Component> grid,
                                                                    TileClickHandler onTileClick)
{
    // The lambda is mutable because placeLocked takes the captured grid pointer by non-const
    // reference.
    return [entry = std::move (entry), &tiles, grid, onTileClick = std::move (onTileClick)] (const juce::Image& picture) mutable
    {
        auto tileImage = ProductTileRenderer::renderPicture (picture);

        // Taken only after the scaling, so that slow work does not hold up the message thread; it
        // is then held until the tile is in the grid.
        const auto lock = lockMessageManager();

        if (! lock.lockWasGained())
            return;

        ProductTileRenderer::drawCaption (tileImage, entry);

        std::function<void (const juce::String&)> onClick;

        // Without a handler onClick stays empty, which the tile checks for on a click. The caption
        // is copied into the click action, so it does not depend on the entry later.
        if (onTileClick != nullptr)
            onClick = [onTileClick, caption = ProductTileRenderer::getCaptionText (entry)] (const juce::String& componentId)
            {
                onTileClick (componentId, caption);
            };

        placeLocked (tiles, grid, tileImage, entry, std::move (onClick));
    };
}
