#pragma once

#include <juce_core/juce_core.h>

/** One installed product, as read from an application bundle's property list. */
struct AppInfo
{
    juce::String name;
    juce::String version;
    juce::String identifier;
};
