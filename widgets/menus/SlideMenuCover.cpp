#include "SlideMenuCover.h"

void SlideMenuCover::paint (juce::Graphics& g)
{
    if (! showBlur)
    {
        g.fillAll (juce::Colour (veilColour));
        return;
    }

    if (blurImage.isValid())
        g.drawImageAt (blurImage, 0, 0);
}
