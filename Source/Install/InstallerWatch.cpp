#include "InstallerWatch.h"

InstallerWatch::InstallerWatch (DownloadCleanUp& c)
    : cleanUp (c)
{
}

InstallerWatch::~InstallerWatch()
{
    const juce::ScopedLock sl (lock);

    if (watching)
        finish();

    // ChildProcess's destructor leaves the process running.
    process.reset();
}

void InstallerWatch::keepUnlaunched (const juce::File& downloadFile, bool downloadIsTemporary)
{
    if (downloadIsTemporary && downloadFile.existsAsFile())
        cleanUp.schedule (downloadFile);
}

void InstallerWatch::watch (std::unique_ptr<juce::ChildProcess> launcher,
                            const juce::File& downloadFile,
                            bool downloadIsTemporary,
                            const juce::String& autoProduct)
{
    const juce::ScopedLock sl (lock);

    // Must come before the fields below are overwritten, as finish() reads the previous download
    // and its temporary flag.
    if (watching)
        finish();

    process = std::move (launcher);
    download = downloadFile;
    temporary = downloadIsTemporary;
    quitAfter = autoProduct.trim().isNotEmpty();
    watching = true;
}

InstallerWatch::Tick InstallerWatch::tick()
{
    const juce::ScopedLock sl (lock);

    if (! watching)
        return Tick::idle;

    if (process != nullptr && process->isRunning())
        return Tick::running;

    // Clears watching, so the end is reported once and the next tick is idle.
    finish();
    return quitAfter ? Tick::endedQuit : Tick::ended;
}

bool InstallerWatch::isWatching() const
{
    const juce::ScopedLock sl (lock);
    return watching;
}

// Callers hold the lock.
void InstallerWatch::finish()
{
    watching = false;

    if (temporary && download.existsAsFile())
        cleanUp.schedule (download);
}
