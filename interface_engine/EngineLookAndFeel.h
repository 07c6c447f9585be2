#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The engine's own look: JUCE's, but a tab bar of no depth does not measure its tabs'
    names. JUCE limits a tab's width to between two and eight times the bar's depth, so
    with no depth the answer is 0 whatever the name; measuring it anyway made the first
    typeface of the process while the interface was still being built.
*/
class EngineLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    EngineLookAndFeel() = default;

    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EngineLookAndFeel)
};
