#pragma once

#include "LaunchGate.h"

#include <juce_core/juce_core.h>

/**
    What happens to a finished download: it is shown in the file manager, or its
    installer is started.

    With the "RUN INSTALLER" switch off the file is revealed, whatever it is. With the
    switch on:
    - a package (a path ending in "pkg", ignoring case, no dot needed) is handed to the
      system's installer launcher;
    - an archive (ending in "zip" the same way) is unpacked into a folder made for it
      beside it ("_INSTALLER", or "_INSTALLER 2" and so on when that name is taken, see
      ArchiveUnpacker::makeFreshTargetFolder) and then deleted, and the first package
      that the archive held directly in that folder, in the archive's order, is handed
      to the launcher; with none, the folder is revealed. An archive that cannot be
      unpacked completely is kept, nothing from it is opened or shown, and the folder
      made for it is removed again (the unpack has taken away what it wrote): the
      owner tells the user why, with describeUnpackingFailure;
    - any other file is opened with its default application; in unattended mode the
      outcome then asks for the program to quit at once.

    Every hand-over to another program goes through the gate: once the program has
    begun to close, nothing is handed over any more, and an unpack under way stops
    (the archive is kept).

    Runs on the download's thread; it never touches a component.
*/
class InstallerLauncher final
{
public:
    InstallerLauncher() = delete;

    /** How a download's path is treated. */
    enum class Kind
    {
        package,
        archive,
        other
    };

    static Kind classify (const juce::File& download);

    /** What was done. */
    enum class Action
    {
        revealedDownload,       ///< the switch was off: the file was shown in the file manager
        startedInstaller,       ///< a package was handed to the launcher (watch `launcher`)
        revealedFolder,         ///< an archive held no package at its top level: its folder was shown
        unpackingFailed,        ///< an archive could not be unpacked: kept, its empty folder removed, nothing shown
        openedDocument,         ///< another file, opened with its default application (or missing)
        stoppedForShutdown      ///< the program began to close: nothing was handed over
    };

    struct Outcome
    {
        Action action = Action::revealedDownload;

        /** The package handed to the launcher, for startedInstaller. */
        juce::File package;

        /** For an archive, the folder it was unpacked into, or meant to be; after a
            failed unpack the folder made for it is gone (unless something else has
            been put into it meanwhile). */
        juce::File folder;

        /** The running launcher, for startedInstaller; null when it could not be started.
            The poll must watch it all the same: a launcher that never ran counts as ended. */
        std::unique_ptr<juce::ChildProcess> launcher;

        /** For unpackingFailed, why. */
        juce::Result unpacking = juce::Result::ok();

        /** True when the program should quit now (unattended mode, another file). */
        bool quitNow = false;

        /** True when the launcher's end is to be watched. */
        bool shouldWatch() const noexcept { return action == Action::startedInstaller; }
    };

    /** Deals with a finished download.

        @param download     the downloaded file
        @param runInstaller the state of the "RUN INSTALLER" switch
        @param autoProduct  the product named on the command line; not empty (as it
                            stands, untrimmed) means unattended mode
        @param gate         closed when the program begins to close
    */
    static Outcome handleDownload (const juce::File& download, bool runInstaller, const juce::String& autoProduct,
                                   LaunchGate& gate);

    /** The same with a gate that never closes. */
    static Outcome handleDownload (const juce::File& download, bool runInstaller, const juce::String& autoProduct);

    /** The dialog's words for an archive that could not be unpacked, naming why
        (the unpack's error message). */
    static juce::String describeUnpackingFailure (const juce::Result& unpacking);

    /** The package an archive held directly in its folder: the first of the items it
        unpacked there (ArchiveUnpacker::unpack's topLevelItems, in the archive's order)
        whose extension is "pkg", ignoring case, and that is a file (a link to a file
        counts; hidden files count). A non-existent file when there is none. Whatever
        else the folder may hold is never chosen. */
    static juce::File findArchivePackage (const juce::File& folder, const juce::StringArray& topLevelItems);
};
