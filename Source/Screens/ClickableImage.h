#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A product tile of the grid: the rendered tile picture, a "CLICK TO" / "DOWNLOAD"
    overlay while the mouse is over it, and a click action that receives the tile's
    component ID (the catalogue entry's index in decimal).

    A mouse-up after a drag (the grid is scrolled by dragging) or after holding the
    button long enough for JUCE to count it as a drag is not a click.
*/
class ClickableImage final : public juce::ImageComponent
{
public:
    /** An empty name, the picture centred, no click action, not hovered. */
    ClickableImage();
    ~ClickableImage() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** Calls onClick with the component ID unless the mouse was dragged since the press. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** Draws the hover overlay while hover is set. */
    void paintOverChildren (juce::Graphics& g) override;

    //==============================================================================
    /** The click action; receives the component ID. May be empty. */
    std::function<void (const juce::String&)> onClick;

    /** The mouse is over the tile. */
    bool hover = false;

    /** Takes a child that draws the tile in place of an image (already added as a
        child, filling the tile); the tile owns it. */
    void setFace (std::unique_ptr<juce::Component> newFace) { face = std::move (newFace); }

    /** The child that draws the tile, or nullptr when the tile shows an image. */
    juce::Component* getFace() const noexcept { return face.get(); }

    static constexpr juce::uint32 overlayColour = 0x80FFFEFD;
    static constexpr juce::uint32 overlayTextColour = 0xFF202020;
    static constexpr float overlayFontHeight = 40.0f;

private:
    std::unique_ptr<juce::Component> face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableImage)
};
