#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The window's content: 1024 x 768. It will host the interface engine, the product
    grid and the program's dialogs; for now it stands as a plain surface.
*/
class MainComponent final : public juce::Component
{
public:
    MainComponent();
    ~MainComponent() override;

    void paint (juce::Graphics& g) override;

    /** The product name of the interface description this component shows, or an empty
        string when it holds no interface engine. */
    juce::String getInterfaceProductName() const;

    /** One installed product, as read from an application bundle's property list. */
    struct AppInfo
    {
        juce::String name;
        juce::String version;
        juce::String identifier;
    };

    static constexpr int defaultWidth = 1024;
    static constexpr int defaultHeight = 768;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
