/*
 * Sorts a finished download by the end of its path and passes it, or the package found in it, to
 * another program. handleDownload fills one Outcome as it goes, and each Platform call sits in a
 * callback run by the gate, so the reported action tells whether that call was reached. An archive
 * goes through a fresh folder, unpacking and deletion before the search for a package.
 */
#include "InstallerLauncher.h"

#include "ArchiveUnpacker.h"
#include "Platform/Platform.h"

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
        // The callback has run or been dropped when runIfOpen returns, so it may capture locals by
        // reference.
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

            if (outcome.unpacking.wasOk())
                outcome.unpacking = ArchiveUnpacker::unpack (download, outcome.folder,
                                                             [&gate] { return gate.isClosed(); },
                                                             &topLevelItems);

            const auto& folder = outcome.folder;

            // Also taken when a closing gate stopped the unpack; the gate then drops the reveal
            // and the action becomes stoppedForShutdown.
            if (outcome.unpacking.failed())
            {
                // Nothing from a damaged or hostile archive is run; the archive stays for a look.
                handOver (Action::unpackingFailed, [&folder] { Platform::revealInFileManager (folder); });
                break;
            }

            // Reached only once unpack has checked every entry, since a failure breaks out above.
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
                // A missing file is skipped, yet the action is still openedDocument because the
                // callback ran.
                if (download.exists())
                    Platform::openDocument (download);
            });

            // Stays false when the gate was closed. Nothing is trimmed here, so a product of one
            // blank counts.
            outcome.quitNow = outcome.action == Action::openedDocument && autoProduct.isNotEmpty();
            break;
    }

    return outcome;
}
