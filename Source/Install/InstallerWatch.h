#pragma once

#include "DownloadCleanUp.h"

/**
    Watches the launcher process that hands a package to the system, for the main
    component's one-second poll.

    The launcher is started on the download's thread and polled on the message thread,
    so the process is kept here under a lock. When the launcher has ended, a download
    that lies in the temporary folder is handed to the clean-up (which deletes it only
    at a later start, see DownloadCleanUp), and in unattended mode the poll reports that
    the program should quit.

    A new watch replaces the previous one: the previous launcher is let go without being
    stopped, and its download is handed to the clean-up at once; so does the end of the
    watch itself when the program closes.
*/
class InstallerWatch final
{
public:
    explicit InstallerWatch (DownloadCleanUp& cleanUp);

    /** Lets a launcher still running go on; it is not stopped. Its download is handed
        to the clean-up all the same, as when the launcher ends: the program is closing,
        and no later tick will. */
    ~InstallerWatch();

    /** Starts watching a launcher, from any thread. A null launcher (one that could not
        be started) counts as ended at the next tick.

        @param launcher            the process to watch
        @param download            the finished download the launcher was started for
        @param downloadIsTemporary whether the download may be deleted afterwards
                                   (DownloadCleanUp::isTemporaryDownload)
        @param autoProduct         the product named on the command line; the program
                                   quits after the launcher when it is not empty once
                                   trimmed of white space
    */
    void watch (std::unique_ptr<juce::ChildProcess> launcher,
                const juce::File& download,
                bool downloadIsTemporary,
                const juce::String& autoProduct);

    /** A download that was never handed to a launcher because the program began to
        close: it is handed to the clean-up when it is temporary, so that it does not
        stay in the temporary folder for good. Any thread. */
    void keepUnlaunched (const juce::File& download, bool downloadIsTemporary);

    /** What a tick found. */
    enum class Tick
    {
        idle,           ///< nothing is watched
        running,        ///< the launcher still runs (a stopped process counts as running)
        ended,          ///< the launcher has ended; the watch is over
        endedQuit       ///< as ended, and the program should quit now (unattended mode)
    };

    /** The poll: message thread, every second while a watch is on. */
    Tick tick();

    /** True between watch() and the tick that finds the launcher ended. */
    bool isWatching() const;

private:
    void finish();

    DownloadCleanUp& cleanUp;
    mutable juce::CriticalSection lock;
    std::unique_ptr<juce::ChildProcess> process;
    juce::File download;
    bool watching = false, temporary = false, quitAfter = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstallerWatch)
};
