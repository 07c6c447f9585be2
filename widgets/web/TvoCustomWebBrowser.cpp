#include "TvoCustomWebBrowser.h"

#include "WebPageBuilder.h"
#include "common/FolderFileReader.h"

#include "ResourceTable.h"

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace
{
    const juce::StringArray& pageFolderLevels()
    {
        static const juce::StringArray levels { "Tarvello", "Fetchwright", "WebBrowserContents" };
        return levels;
    }
}

TvoCustomWebBrowser::TvoCustomWebBrowser (const juce::WebBrowserComponent::Options& options)
    : juce::WebBrowserComponent (options),
      pageFolder (juce::File::getSpecialLocation (juce::File::tempDirectory), pageFolderLevels())
{
   #if JUCE_LINUX
    // JUCE unloads WebKitGTK and GTK when it shuts down, while threads those libraries
    // started in this process may still be running their code: the process then crashed
    // on its way out. They stay loaded until the process ends.
    static const bool pinned = []
    {
        for (const auto* library : { "libwebkit2gtk-4.0.so", "libgtk-3.so" })
            dlopen (library, RTLD_LAZY | RTLD_NODELETE);

        return true;
    }();
    juce::ignoreUnused (pinned);
   #endif
}

// pageFolder, a member, goes before the web view that the base class holds.
TvoCustomWebBrowser::~TvoCustomWebBrowser() = default;

juce::String TvoCustomWebBrowser::getTempPath()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()
         + "/" + pageFolderLevels().joinIntoString ("/") + "/";
}

juce::File TvoCustomWebBrowser::developmentResourceFolder()
{
    return juce::File::getCurrentWorkingDirectory().getChildFile ("../../Source/Resources");
}

juce::MemoryBlock TvoCustomWebBrowser::fileToData (const juce::String& name)
{
    const auto resourceName = name.fromLastOccurrenceOf ("/", false, false)
                                  .replace (".", "_")
                                  .removeCharacters ("-");
    int size = 0;

    if (resourceName.isNotEmpty())
        if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size); data != nullptr && size > 0)
            return { data, (size_t) size };

    juce::MemoryBlock fromSources;
    FolderFileReader::read (developmentResourceFolder(), name, maxDevelopmentFileSize, fromSources);
    return fromSources;
}

void TvoCustomWebBrowser::loadFromResources (const juce::String& name)
{
    const auto page = WebPageBuilder::buildPage (name, &TvoCustomWebBrowser::fileToData);
    const auto folder = pageFolder.prepare();

    if (folder != juce::File())
    {
        currentPage = folder.getChildFile (juce::Uuid().toString() + ".html");
        WebPageBuilder::writePage (currentPage, page);
    }
    else
    {
        currentPage = juce::File();
    }

    // WebKit takes addresses, not paths: a bare path shows an error page.
    goToURL (currentPage != juce::File() ? juce::URL (currentPage).toString (false) : juce::String ("about:blank"));
}
