#include "InstallerLauncher.h"

#include "ArchiveUnpacker.h"
#include "Platform/Platform.h"

InstallerLauncher::Kind InstallerLauncher::classify (const juce::File& download)
{
    const auto path = download.getFullPathName();

    if (path.endsWithIgnoreCase ("pkg"))
        return Kind::package;

    if (path.endsWithIgnoreCase ("zip"))
        return Kind::archive;

    return Kind::other;
}

juce::File InstallerLauncher::findTopLevelPackage (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().hasFileExtension ("pkg"))
            return entry.getFile();

    return {};
}

InstallerLauncher::Outcome InstallerLauncher::handleDownload (const juce::File& download,
                                                              bool runInstaller,
                                                              const juce::String& autoProduct)
{
    Outcome outcome;

    const auto startInstaller = [&outcome] (const juce::File& package)
    {
        outcome.action = Action::startedInstaller;
        outcome.package = package;
        outcome.launcher = Platform::startInstaller (package);
    };

    if (! runInstaller)
    {
        Platform::revealInFileManager (download);
        outcome.action = Action::revealedDownload;
        return outcome;
    }

    switch (classify (download))
    {
        case Kind::package:
            startInstaller (download);
            break;

        case Kind::archive:
        {
            const auto folder = ArchiveUnpacker::getTargetFolder (download);
            outcome.unpacking = ArchiveUnpacker::unpack (download, folder);

            if (outcome.unpacking.failed())
            {
                // Nothing from a damaged or hostile archive is run; the archive stays for a look.
                outcome.action = Action::unpackingFailed;
                Platform::revealInFileManager (folder);
                break;
            }

            download.deleteFile();

            if (const auto package = findTopLevelPackage (folder); package != juce::File())
            {
                startInstaller (package);
            }
            else
            {
                outcome.action = Action::revealedFolder;
                Platform::revealInFileManager (folder);
            }

            break;
        }

        case Kind::other:
            outcome.action = Action::openedDocument;

            if (download.exists())
                Platform::openDocument (download);

            outcome.quitNow = autoProduct.isNotEmpty();
            break;
    }

    return outcome;
}
