#include "ProductTileFace.h"

#include "ProductTileRenderer.h"

ProductTileFace::ProductTileFace (const juce::Image& fitted, const juce::String& captionText, juce::Colour colour)
    : picture (fitted), caption (captionText), captionColour (colour)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

void ProductTileFace::paint (juce::Graphics& g)
{
    ProductTileRenderer::drawTile (g, picture, caption, captionColour);
}
