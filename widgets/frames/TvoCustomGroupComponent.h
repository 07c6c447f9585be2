#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A titled frame around a group of widgets. Style 0 is the framework's group outline;
    style 1 (Filled) is a rounded panel in the outline colour, style 2 (Framed) a double
    rounded outline; both of these have a 20 pixel title bar in a colour contrasting with
    the title text colour, and draw the title fully opaque.
*/
class TvoCustomGroupComponent final : public juce::GroupComponent
{
public:
    using juce::GroupComponent::GroupComponent;

    ~TvoCustomGroupComponent() override;

    void paint (juce::Graphics& g) override;

    /** 0 Classic (the framework's look), 1 Filled, 2 Framed. */
    int style = 0;

    static constexpr int titleBarHeight = 20;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomGroupComponent)
};
