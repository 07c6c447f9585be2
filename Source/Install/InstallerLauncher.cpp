#include "InstallerLauncher.h"

#include "ArchiveUnpacker.h"
#include "Platform/Platform.h"

#include <unistd.h>

InstallerLauncher::Kind InstallerLauncher::classify (const juce::File& download)
{
    const auto path = download.getFullPathName();

    // Only the bare ending counts, so "/d/A.mpkg" is a package here, while findArchivePackage,
    // which wants ".pkg", would pass it over.
    if (path.endsWithIgnoreCase ("pkg"))
        return Kind::package;

    if (path.endsWithIgnoreCase ("zip"))
        return Kind::archive;

    return Kind::other;
}

juce::String InstallerLauncher::describeUnpackingFailure (const juce::Result& unpacking)
{
    auto reason = unpacking.getErrorMessage().trim();

    if (! reason.endsWithChar ('.'))
        reason << '.';

    return "ERROR: The archive could not be unpacked: " + reason + " Nothing was installed and the archive was kept.";
}

juce::File InstallerLauncher::findArchivePackage (const juce::File& folder, const juce::StringArray& topLevelItems)
{
    for (const auto& name : topLevelItems)
    {
        const auto item = folder.getChildFile (name);

        // A link that leads to a folder or to nothing fails existsAsFile, and the search goes on.
        if (item.hasFileExtension ("pkg") && item.existsAsFile())
            return item;
    }

    return {};
}

InstallerLauncher::Outcome InstallerLauncher::handleDownload (const juce::File& download,
                                                              bool runInstaller,
                                                              const juce::String& autoProduct)
{
    LaunchGate alwaysOpen;
    return handleDownload (download, runInstaller, autoProduct, alwaysOpen);
}

InstallerLauncher::Outcome InstallerLauncher::handleDownload (const juce::File& download,
                                                              bool runInstaller,
                                                              const juce::String& autoProduct,
                                                              LaunchGate& gate)
{
    Outcome outcome;

    // Each hand-over either happens before the gate closes or not at all.
    const auto handOver = [&outcome, &gate] (Action action, const std::function<void()>& fn)
    {
        outcome.action = gate.runIfOpen (fn) ? action : Action::stoppedForShutdown;
    };

    const auto startInstaller = [&outcome, &handOver] (const juce::File& package)
    {
        handOver (Action::startedInstaller, [&outcome, package]
        {
            outcome.package = package;
            outcome.launcher = Platform::startInstaller (package);
        });
    };

    if (! runInstaller)
    {
        handOver (Action::revealedDownload, [&download] { Platform::revealInFileManager (download); });
        return outcome;
    }

    switch (classify (download))
    {
        case Kind::package:
            startInstaller (download);
            break;

        case Kind::archive:
        {
            juce::StringArray topLevelItems;
            outcome.unpacking = ArchiveUnpacker::makeFreshTargetFolder (download, outcome.folder);
            const auto madeFolder = outcome.unpacking.wasOk();

            if (madeFolder)
                outcome.unpacking = ArchiveUnpacker::unpack (download, outcome.folder,
                                                             [&gate] { return gate.isClosed(); },
                                                             &topLevelItems);

            const auto& folder = outcome.folder;

            if (outcome.unpacking.failed())
            {
                // Nothing from a damaged or hostile archive is run or shown; the archive
                // stays for a look. The failed unpack has taken away what it wrote, so
                // the folder made for it goes too: rmdir takes only an empty folder and
                // never follows a link, and a name that making the folder failed on is
                // not ours to remove.
                if (madeFolder)
                    ::rmdir (folder.getFullPathName().toRawUTF8());

                outcome.action = gate.isClosed() ? Action::stoppedForShutdown : Action::unpackingFailed;
                break;
            }

            download.deleteFile();

            if (const auto package = findArchivePackage (folder, topLevelItems); package != juce::File())
                startInstaller (package);
            else
                handOver (Action::revealedFolder, [&folder] { Platform::revealInFileManager (folder); });

            break;
        }

        case Kind::other:
            handOver (Action::openedDocument, [&download]
            {
                if (download.exists())
                    Platform::openDocument (download);
            });

            outcome.quitNow = outcome.action == Action::openedDocument && autoProduct.isNotEmpty();
            break;
    }

    return outcome;
}
