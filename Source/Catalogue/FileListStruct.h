#pragma once

#include <juce_core/juce_core.h>

/**
    One entry of the product catalogue: a downloadable file with its picture, version
    and size, as the catalogue server lists it.

    The entry's index (its place among the catalogue's File elements) is its identity
    everywhere: the extra-file item id, the tile's component ID and the argument of a
    download. Grid position, update flag and installed version are filled in by
    ProductListBuilder for the entries of the product grid.
*/
struct FileListStruct
{
    int index = 0;
    int gridPosition = 0;
    bool updateAvailable = false;
    juce::String installedVersion;

    juce::String DIDN;
    juce::String PIDN;
    juce::String PID;
    juce::String CAT;
    juce::String ImageURL;
    juce::String name;
    juce::String FileURL;
    juce::String VersionString;
    juce::String SizeString;

    bool Installer = false;
    bool Windows = false;
    bool Mac = false;
    bool Linux = false;
    bool Hardware = false;
};
