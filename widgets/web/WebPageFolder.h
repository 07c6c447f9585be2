#pragma once

#include <juce_core/juce_core.h>

/**
    A folder of pages that belongs to one web view: made fresh below a shared parent,
    readable and writable by its owner only, and removed with everything in it when the
    object is destroyed. Other views, and other instances of the program, each have their
    own, so removing one never takes another's pages.

    The levels of the parent below base (the maker's folders under the temporary folder)
    are created owner-only when missing and must each be a real folder, not a symbolic
    link, owned by this user and writable by no one else: otherwise another user of a
    shared temporary folder could lead the pages, and their removal, elsewhere. When they
    are not, no folder is made and isValid() is false.
*/
class WebPageFolder final
{
public:
    /** Makes a fresh folder below base/levels[0]/levels[1]/... */
    WebPageFolder (const juce::File& base, const juce::StringArray& levels);

    /** Removes the folder with its contents, then each level of the parent that is left
        empty, deepest first. */
    ~WebPageFolder();

    /** The folder, made again (as a fresh folder) if something removed it meanwhile;
        juce::File() when none could be made. */
    juce::File prepare();

    /** The folder, or juce::File() when none could be made. */
    const juce::File& getFolder() const noexcept { return folder; }

    bool isValid() const noexcept { return folder != juce::File(); }

private:
    juce::File makeFolder() const;
    void removeFolder();

    juce::File base;
    juce::StringArray levels;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebPageFolder)
};
