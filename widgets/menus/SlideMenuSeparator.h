#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A separator of a TvoSlideMenu with an optional centred caption: named "-", with the
    component ID "-2", so that it never passes for an item.
*/
class SlideMenuSeparator : public juce::Label
{
public:
    /** @param text        the item text; its leading "-" characters are dropped, the rest
                           is the caption
        @param lineColour  colour of the line and of the caption
    */
    SlideMenuSeparator (const juce::String& text, juce::Colour lineColour);

    /** A line across the full width, 0.1 x the height thick: through the middle without a
        caption, along the bottom edge below one. */
    void paintOverChildren (juce::Graphics& g) override;

    juce::Colour lineColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideMenuSeparator)
};
