#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The sliding drawer of a TvoSlideMenu: a filled panel with a darker title header.
    It is the parent of the menu's item labels.
*/
class SlideMenuPanel : public juce::Component
{
public:
    SlideMenuPanel() = default;

    /** Fills the drawer, darkens the header band (headerHeight + 5 pixels high) and
        writes the title in white along its top. */
    void paint (juce::Graphics& g) override;

    /** Height of the title header in pixels. */
    int headerHeight = 30;

    /** The drawer's fill; the header is this darkened by 0.4. */
    juce::Colour colour { 0x00000000 };

    /** The header text. */
    juce::String title;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideMenuPanel)
};
