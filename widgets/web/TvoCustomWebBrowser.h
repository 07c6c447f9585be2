#pragma once

#include "WebPageFolder.h"

#include <juce_gui_extra/juce_gui_extra.h>

/**
    The system web view showing pages from the program's resources.

    A page is read from the resources, its pictures are carried inside it as data
    addresses (see WebPageBuilder), and it is written to a new file in a folder that
    belongs to this view alone; the view is then sent that file's file:// address. The
    folder goes when the view does.

    During development, a page or picture that is not embedded is read from the source
    tree's resource folder, "../../Source/Resources/" from the working folder, and from
    nowhere else (see FolderFileReader).
*/
class TvoCustomWebBrowser : public juce::WebBrowserComponent
{
public:
    explicit TvoCustomWebBrowser (const juce::WebBrowserComponent::Options& options = juce::WebBrowserComponent::Options {});

    /** Removes this view's folder of pages, then the web view goes. */
    ~TvoCustomWebBrowser() override;

    /** Shows the named page: built with its pictures inlined, written to a new file named
        by a random UUID (32 lowercase hex digits) + ".html" in this view's folder, and
        sent to the view as a file:// address. A name that gives nothing shows an empty
        page; a page that could not be written is still sent. */
    void loadFromResources (const juce::String& name);

    /** The bytes of a named file: the embedded resource named by the part after the last
        "/" with "." turned into "_" and "-" removed; failing that, the file at name below
        the development resource folder (see developmentResourceFolder); otherwise
        nothing. */
    static juce::MemoryBlock fileToData (const juce::String& name);

    /** The shared parent of every view's folder: the temporary folder's
        "Tarvello/Fetchwright/WebBrowserContents/", ending with "/". */
    static juce::String getTempPath();

    /** "../../Source/Resources" from the current working folder. */
    static juce::File developmentResourceFolder();

    /** The largest development file read; larger ones are left alone. */
    static constexpr std::size_t maxDevelopmentFileSize = 64 * 1024 * 1024;

    /** This view's own folder of pages, or juce::File() when none could be made. */
    const juce::File& getPageFolder() const noexcept { return pageFolder.getFolder(); }

    /** The page file written by the last loadFromResources, or juce::File(). */
    const juce::File& getCurrentPage() const noexcept { return currentPage; }

private:
    WebPageFolder pageFolder;
    juce::File currentPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomWebBrowser)
};
