#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The layer of a TvoSlideMenu behind its drawer: it darkens whatever lies below it,
    or shows a blurred picture of it.
*/
class SlideMenuCover : public juce::Component
{
public:
    SlideMenuCover() = default;

    /** With showBlur: blurImage at (0, 0), unscaled (nothing while it is null).
        Without: a translucent black veil. */
    void paint (juce::Graphics& g) override;

    /** The colour of the veil drawn when showBlur is not set. */
    static constexpr juce::uint32 veilColour = 0xA0000000;

    /** The blurred picture of the background. */
    juce::Image blurImage;

    /** Show blurImage instead of the veil. */
    bool showBlur = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideMenuCover)
};
