/*
 * Draws one picture over the component's whole area and turns a release without pointer movement
 * into an onClick call.
 */
#include "SingleFrameImgButton.h"

#include "common/PointerMovement.h"

SingleFrameImgButton::SingleFrameImgButton (const juce::Image& picture)
    : image (picture)
{
}

SingleFrameImgButton::~SingleFrameImgButton() = default;

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& e)
{
    // onClick runs last, so no member is read after it returns.
    if (! PointerMovement::movedSincePress (e) && onClick != nullptr)
        onClick();
}

void SingleFrameImgButton::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
