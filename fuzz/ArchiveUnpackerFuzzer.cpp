// Archive unpacking: any bytes, taken as a downloaded archive and unpacked into a fresh
// folder beside it, write nothing outside that folder and leave no link in it that
// leads out; a failed unpack leaves the folder as empty as it found it. The seeds are the
// tests' archives: ordinary ones, links, hostile names, damaged data, shared data.

#include "FuzzSupport.h"

#include "Install/ArchiveUnpacker.h"
#include "LinksLeadingOut.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** A folder of its own for this process: downloads/ for the archive and its
        folder, outside/ with a file an attack would like to overwrite. */
    struct Sandbox
    {
        Sandbox()
        {
            downloads.createDirectory();
            outside.createDirectory();
            victim.replaceWithText ("original");
        }

        ~Sandbox() { root.deleteRecursively (false); }

        /** Everything the sandbox holds outside the archive's folder, as it stands. */
        juce::StringArray outsideTheFolder (const juce::File& folder) const
        {
            juce::StringArray items;

            for (const auto& top : { root, downloads, outside })
            {
                for (const auto& e : juce::RangedDirectoryIterator (top, false, "*", juce::File::findFilesAndDirectories))
                {
                    const auto f = e.getFile();

                    if (f != folder && f != downloads && f != outside)
                        items.add (f.getFullPathName() + (f.isSymbolicLink() ? " link" : f.isDirectory() ? " folder" : " = " + f.loadFileAsString()));
                }
            }

            items.sort (false);
            return items;
        }

        juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("fetchwright-fuzz-" + juce::String (::getpid()));
        juce::File downloads = root.getChildFile ("downloads");
        juce::File outside = root.getChildFile ("outside");
        juce::File victim = outside.getChildFile ("victim.txt");
        juce::File archive = downloads.getChildFile ("Tool.zip");
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Sandbox sandbox;

    sandbox.archive.replaceWithData (data, size);

    juce::File folder;
    fuzz_support::require (ArchiveUnpacker::makeFreshTargetFolder (sandbox.archive, folder).wasOk(),
                           "a fresh folder can be made beside the archive");

    const auto before = sandbox.outsideTheFolder (folder);
    juce::StringArray topLevel;
    const auto result = ArchiveUnpacker::unpack (sandbox.archive, folder, nullptr, &topLevel);

    fuzz_support::require (sandbox.outsideTheFolder (folder) == before, "nothing is written outside the archive's folder");
    fuzz_support::require (sandbox.victim.loadFileAsString() == "original", "the file outside keeps its content");
    fuzz_support::require (! folder.isSymbolicLink() && folder.isDirectory(), "the folder stays a folder");
    fuzz_support::require (testing_support::linksLeadingOut (folder).isEmpty(), "no link in the folder leads out of it");

    // (JUCE writes no file for no bytes.)
    fuzz_support::require (size == 0 || sandbox.archive.existsAsFile(), "the archive stays");

    if (result.failed())
    {
        // Hidden items count too: a temporary file left over would be one.
        fuzz_support::require (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0,
                               "a failed unpack leaves nothing behind");
        fuzz_support::require (topLevel.isEmpty(), "a failed unpack names nothing");
    }

    for (const auto& name : topLevel)
        fuzz_support::require (name.isNotEmpty() && ! name.containsChar ('/') && name != "." && name != "..",
                               "a top-level item is a plain name in the folder");

    // Links are removed, never followed.
    folder.deleteRecursively (false);
    return 0;
}
