/*
 * Returns a zero tab width for non-positive depth, before JUCE measures text.
 */
#include "EngineLookAndFeel.h"

int EngineLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    if (tabDepth <= 0)
        return 0;

    return juce::LookAndFeel_V4::getTabButtonBestWidth (button, tabDepth);
}
