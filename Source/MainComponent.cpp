#include "MainComponent.h"

MainComponent::MainComponent()
{
    setSize (defaultWidth, defaultHeight);
}

MainComponent::~MainComponent() = default;

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFFF0F0F0));
}

juce::String MainComponent::getInterfaceProductName() const
{
    return {};
}
