#pragma once

#include "Platform/Platform.h"

#include <juce_core/juce_core.h>

/**
    Removes downloads that were written to the temporary folder once their installer
    is done with them.

    The launcher that hands a package to the system ends as soon as it has passed the
    package on; the program it starts may open the package only later. Deleting the
    package when the launcher ends could take it away from an installer that has not
    read it yet, so a finished download is only recorded here, and deleted at a later
    start of the program once a grace period (an hour by default) has passed since it
    was recorded. A recorded download is deleted only while it is still the same file:
    a regular file directly in the temporary folder with the recorded size and
    modification time. A file that has changed, moved or gone is forgotten, not deleted.

    The record is a small XML file in the program's settings folder, shared by every
    running instance of the program under a file lock.
*/
class DownloadCleanUp final
{
public:
    /** @param recordFile       where the pending deletions are kept
        @param temporaryFolder  the only folder whose files may be deleted
        @param gracePeriod      how long a recorded download is kept at least
    */
    DownloadCleanUp (juce::File recordFile,
                     juce::File temporaryFolder = Platform::getTemporaryFolder(),
                     juce::RelativeTime gracePeriod = juce::RelativeTime::hours (1.0));

    /** True when the download counts as temporary: the download folder is, as exact
        text, the full path of the temporary folder (Platform::getTemporaryFolder), and
        the file's path is not
        empty. A folder the user chose never counts, nor does the temporary folder
        written with a trailing "/" or reached through a link. */
    static bool isTemporaryDownload (const juce::String& downloadFolder, const juce::String& downloadedFilePath);

    /** Records a download for deletion at a later start. Files that do not lie directly
        in the temporary folder, and missing ones, are not recorded. Any thread.
        Returns true when the file was recorded. */
    bool schedule (const juce::File& download, juce::Time now = juce::Time::getCurrentTime());

    /** Deletes the recorded downloads whose grace period has passed and that are still
        the files recorded; keeps the records of the others that are still due. Meant for
        the program's start. Any thread. Returns the number of files deleted. */
    int removeDue (juce::Time now = juce::Time::getCurrentTime());

    /** The files recorded and not yet deleted or forgotten. */
    juce::Array<juce::File> getPending() const;

    /** The record file's name in the settings folder. */
    static constexpr const char* recordFileName = "PendingDeletions.xml";

    /** A larger record is read as an empty one. */
    static constexpr juce::int64 maximumRecordSize = 1024 * 1024;

private:
    struct Record;

    juce::Array<Record> load() const;
    bool store (const juce::Array<Record>& records) const;
    bool isDeletable (const juce::File& file) const;

    juce::File recordFile, temporaryFolder;
    juce::RelativeTime gracePeriod;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadCleanUp)
};
