#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What a product tile shows, drawn when it is painted: the picture at the size the
    tile shows it, the caption panel and the caption. A tile holds no picture of its
    whole face, so a large catalogue costs little more than its pictures, and a tile
    without one almost nothing.

    It fills its tile and takes no mouse events: the tile gets them all.
*/
class ProductTileFace final : public juce::Component
{
public:
    /** fitted is a picture made by ProductTileRenderer::fitPicture, or a null image. */
    ProductTileFace (const juce::Image& fitted, const juce::String& caption, juce::Colour captionColour);

    void paint (juce::Graphics& g) override;

    const juce::Image& getPicture() const noexcept { return picture; }
    const juce::String& getCaption() const noexcept { return caption; }

private:
    const juce::Image picture;
    const juce::String caption;
    const juce::Colour captionColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductTileFace)
};
