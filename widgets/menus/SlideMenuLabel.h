#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A selectable item of a TvoSlideMenu. Its component name and text are the item text,
    its component ID the item id in decimal; the shortcut is drawn at its right.
*/
class SlideMenuLabel : public juce::Label
{
public:
    SlideMenuLabel (const juce::String& text, int id, const juce::String& shortcut);

    /** Draws the shortcut, right-justified along the top, over the label's own text. */
    void paintOverChildren (juce::Graphics& g) override;

    /** Shown at the item's right; empty draws nothing. */
    juce::String shortcut;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideMenuLabel)
};
