#include "DownloadCleanUp.h"

#include "common/XmlInputGuard.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

struct DownloadCleanUp::Record
{
    juce::String path;
    juce::int64 size = 0;
    juce::int64 modified = 0;
    juce::int64 recorded = 0;
};

namespace
{
    /** Holds an exclusive lock on a file beside the record while it lives, so that
        instances of the program running side by side do not lose each other's records.
        Each lock opens its own descriptor, so threads of one process exclude each other too. */
    class RecordLock final
    {
    public:
        explicit RecordLock (const juce::File& record)
        {
            record.getParentDirectory().createDirectory();
            const auto path = record.getFullPathName() + ".lock";
            fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

            if (fd >= 0)
                while (::flock (fd, LOCK_EX) != 0 && errno == EINTR) {}
        }

        ~RecordLock()
        {
            if (fd >= 0)
                ::close (fd);
        }

    private:
        int fd = -1;

        JUCE_DECLARE_NON_COPYABLE (RecordLock)
    };
}

//==============================================================================
DownloadCleanUp::DownloadCleanUp (juce::File record, juce::File temporary, juce::RelativeTime grace)
    : recordFile (std::move (record)),
      temporaryFolder (std::move (temporary)),
      gracePeriod (grace)
{
}

bool DownloadCleanUp::isTemporaryDownload (const juce::String& downloadFolder, const juce::String& downloadedFilePath)
{
    return downloadedFilePath.isNotEmpty()
        && downloadFolder == Platform::getTemporaryFolder().getFullPathName();
}

bool DownloadCleanUp::isDeletable (const juce::File& file) const
{
    return ! file.isSymbolicLink()
        && file.existsAsFile()
        && file.getParentDirectory().getFullPathName() == temporaryFolder.getFullPathName();
}

bool DownloadCleanUp::schedule (const juce::File& download, juce::Time now)
{
    if (! isDeletable (download))
        return false;

    const RecordLock lock (recordFile);
    auto records = load();

    for (int i = records.size(); --i >= 0;)
        if (records.getReference (i).path == download.getFullPathName())
            records.remove (i);

    records.add ({ download.getFullPathName(),
                   download.getSize(),
                   download.getLastModificationTime().toMilliseconds(),
                   now.toMilliseconds() });

    return store (records);
}

int DownloadCleanUp::removeDue (juce::Time now)
{
    const RecordLock lock (recordFile);
    const auto records = load();
    juce::Array<Record> kept;
    int deleted = 0;

    for (const auto& r : records)
    {
        const juce::File file (r.path);

        // A file that is no longer the one recorded is someone else's now.
        if (! isDeletable (file)
            || file.getSize() != r.size
            || file.getLastModificationTime().toMilliseconds() != r.modified)
            continue;

        if (now < juce::Time (r.recorded) + gracePeriod)
            kept.add (r);
        else if (file.deleteFile())
            ++deleted;
        else
            kept.add (r);
    }

    if (kept.size() != records.size() || deleted > 0)
        store (kept);

    return deleted;
}

juce::Array<juce::File> DownloadCleanUp::getPending() const
{
    const RecordLock lock (recordFile);
    juce::Array<juce::File> files;

    for (const auto& r : load())
        files.add (juce::File (r.path));

    return files;
}

//==============================================================================
juce::Array<DownloadCleanUp::Record> DownloadCleanUp::load() const
{
    juce::Array<Record> records;

    // Read with a size limit and through the guard: a damaged or hostile record is
    // an empty one, never a hang or a crash at start.
    const auto text = XmlInputGuard::loadText (recordFile, maximumRecordSize);
    const auto xml = text.has_value() ? XmlInputGuard::parse (*text) : nullptr;

    // getTagName rather than hasTagName, which asserts when only the case differs.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PENDINGDELETIONS"))
        return records;

    for (const auto* e : xml->getChildWithTagNameIterator ("FILE"))
    {
        const auto path = e->getStringAttribute ("path");

        if (juce::File::isAbsolutePath (path))
            records.add ({ path,
                           e->getStringAttribute ("size").getLargeIntValue(),
                           e->getStringAttribute ("modified").getLargeIntValue(),
                           e->getStringAttribute ("recorded").getLargeIntValue() });
    }

    return records;
}

bool DownloadCleanUp::store (const juce::Array<Record>& records) const
{
    juce::XmlElement xml ("PENDINGDELETIONS");

    for (const auto& r : records)
    {
        auto* e = xml.createNewChildElement ("FILE");
        e->setAttribute ("path", r.path);
        e->setAttribute ("size", juce::String (r.size));
        e->setAttribute ("modified", juce::String (r.modified));
        e->setAttribute ("recorded", juce::String (r.recorded));
    }

    // Written to a temporary file and moved into place, so a crash leaves the old record.
    return recordFile.replaceWithText (xml.toString());
}
