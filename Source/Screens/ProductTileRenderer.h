#pragma once

#include "Catalogue/FileListStruct.h"

#include <juce_graphics/juce_graphics.h>

/**
    Draws the picture of a product tile: the product's picture fitted into the top part
    and a caption panel below with name, version, size and, for installers, the install
    status in colour.

    Touches no component, so the picture part runs on the tile's worker thread. The
    caption is drawn separately: JUCE lays text out with typefaces that load their
    glyphs on first use without a lock of their own, so text is only drawn on the
    message thread or under the message-manager lock.
*/
class ProductTileRenderer final
{
public:
    ProductTileRenderer() = delete;

    static constexpr int tileWidth = 324;
    static constexpr int tileHeight = 298;

    /** Where the picture is fitted. */
    static constexpr int pictureAreaHeight = 243;

    static constexpr juce::uint32 panelColour = 0xF0FFFEFD;
    static constexpr float panelCornerSize = 5.0f;
    static constexpr float captionFontHeight = 16.0f;

    /** The caption panel. */
    static juce::Rectangle<float> getPanelBounds() { return { 3.0f, 248.0f, 318.0f, 50.0f }; }

    /** The caption's lines start at this x and are centred within a span of the tile's
        width, so they sit 10 pixels right of the tile's centre line. */
    static constexpr int captionStartX = 10;
    static constexpr int captionBaselineY = 264;

    /** Name, " v.", version, " - ", size; then, for an installer, a line
        "(NOT INSTALLED)" when no version is installed and a line "(UPDATE AVAILABLE)"
        when an update is on offer, in that order. */
    static juce::String getCaptionText (const FileListStruct& entry);

    /** Black; for an installer red when no version is installed, green when an update
        is on offer (green winning when both hold). */
    static juce::Colour getCaptionColour (const FileListStruct& entry);

    /** Where a picture of the given size lands: scaled to fit the picture area, keeping
        its aspect ratio (enlarged when smaller), centred both ways. */
    static juce::Rectangle<float> getPictureBounds (int pictureWidth, int pictureHeight);

    /** The tile picture, tileWidth x tileHeight ARGB, transparent where nothing is
        drawn: renderPicture, then drawCaption. A null picture leaves the picture area
        empty. Call it on the message thread or under the message-manager lock. */
    static juce::Image render (const FileListStruct& entry, const juce::Image& picture);

    /** The tile without its caption text: the fitted picture and the caption panel.
        Safe on any thread. */
    static juce::Image renderPicture (const juce::Image& picture);

    /** Draws the caption text onto a tile made by renderPicture. Call it on the message
        thread or under the message-manager lock. */
    static void drawCaption (juce::Image& tile, const FileListStruct& entry);

    /** The picture scaled to the size at which the tile shows it (getPictureBounds,
        rounded to whole pixels), so that a tile keeps no more than it draws; a null
        picture gives a null image. Safe on any thread. */
    static juce::Image fitPicture (const juce::Image& picture);

    /** Where a picture made by fitPicture is drawn: its size, centred in the picture area. */
    static juce::Point<int> getFittedPicturePosition (const juce::Image& fitted);

    /** Draws a whole tile, as render does, from a picture made by fitPicture (null: none),
        the caption text and its colour. Call it on the message thread. */
    static void drawTile (juce::Graphics& g, const juce::Image& fitted, const juce::String& caption, juce::Colour captionColour);
};
