/*
 * Starts a transfer, watches its pace and turns its end into one of the outcome words "OK", "KO"
 * or "ABORTED". DoStartDownload resets the counters, creates the task and starts the timer; from
 * then on the task's thread stores byte counts in atomics, and timerCallback reads them to draw
 * the label and to detect a stall. Endings reach onFinished, which by default leads to
 * handleOutcome and from there to the owner's callbacks and the dialog. A running task is stopped
 * through releaseTask, which has to free a completion callback waiting for the message thread
 * before it can delete the task.
 */
#include "TvoFileDownloader.h"

#include "Network/DownloadFileName.h"

namespace
{
    const juce::String statusError = "ERROR: Server returned Status ";
    const juce::String notAvailableNotice = "Unfortunately the file you're trying to download is not available on the server. "
                                            "Please contact the help desk.";
}

juce::String TvoFileDownloader::describeFailure (CurlDownloadTask::Failure failure)
{
    using Failure = CurlDownloadTask::Failure;

    switch (failure)
    {
        case Failure::invalidAddress:   return "The file's address is not valid.";
        case Failure::invalidName:      return "Invalid file name.";
        case Failure::nameTooLong:      return "The file name is too long for the download folder.";
        case Failure::targetIsFolder:   return "A folder with the file's name is in the download folder.";
        case Failure::folderMissing:    return "The download folder does not exist.";
        case Failure::folderIsAFile:    return "The download folder is a file, not a folder.";
        case Failure::someoneElsesFile: return "A file with the file's name in the download folder belongs to someone else.";
        case Failure::cannotWrite:      return "Cannot write to the download folder.";
        case Failure::diskFull:         return "The disk is full.";
        case Failure::writeError:       return "The file could not be written to the download folder.";
        // These two name no cause on this side, so they leave the switch and share the server text
        // below.
        case Failure::none:
        case Failure::server:           break;
    }

    return "Server is unreachable. Please try later.";
}

bool TvoFileDownloader::isLocalFailure (CurlDownloadTask::Failure failure)
{
    return failure != CurlDownloadTask::Failure::none && failure != CurlDownloadTask::Failure::server;
}

TvoFileDownloader::TvoFileDownloader (const juce::URL& fileUrl, const juce::File& target, const juce::String& titleText)
    : juce::Thread ("TvoFileDownloader"),
      label (std::make_unique<ClickableLabelWithProgressBar>()),
      url (fileUrl),
      targetFile (target),
      title (titleText),
      self (this)
{
    addAndMakeVisible (*label);

    label->onClick = [this] (const juce::MouseEvent&) { PromptStop(); };
    onFinished = [this] (const juce::String& outcome) { handleOutcome (outcome); };
}

TvoFileDownloader::~TvoFileDownloader()
{
    stopTimer();

    // run() holds the message thread for its whole start, so by the time this runs it
    // has nothing left to do but return.
    if (isThreadRunning())
        stopThread (100);

    // Done here rather than left to the member destructors: self, releasingTask and
    // messageThreadLock are declared after task, so they would be destroyed first while the task's
    // thread could still be using them.
    releaseTask();
}

//==============================================================================
juce::String TvoFileDownloader::makeTargetPath (const juce::String& downloadFolder, const juce::URL& fileUrl)
{
    const auto name = DownloadFileName::fromUrl (fileUrl);

    if (name.isEmpty() || ! juce::File::isAbsolutePath (downloadFolder))
        return {};

    return downloadFolder + "/" + name;
}

//==============================================================================
juce::String TvoFileDownloader::Start (juce::Component& parent)
{
    setBounds (parent.getLocalBounds());
    parent.addChildComponent (this);
    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);

    const auto result = DoStartDownload();

    // Both kinds of failed start begin with this prefix. A failing status has already gone through
    // finished, so for it onClose runs a second time here and this dialog replaces the "KO"
    // notice.
    if (result.startsWith ("ERROR"))
    {
        if (onClose)
            onClose();

        openDialog (TvoDialogWindow::errorNotice, "DOWNLOAD ERROR", result);
    }

    return result;
}

juce::String TvoFileDownloader::DoStartDownload()
{
    // A second start on the same overlay ends the first transfer without a report.
    releaseTask();

    bytesDownloaded = 0;
    totalBytes = 0;
    lastBytes = 0;
    bytesPerTick = 0;
    stallTicks = 0;
    // The zero stands for the start of the transfer, so the first full window is measured from
    // there.
    recentBytes.assign (1, 0);
    // Cleared before the task is created, because its thread may report the end at any time after
    // that and a later reset would erase it.
    taskFinished = false;
    endFailure = CurlDownloadTask::Failure::none;

    auto failure = CurlDownloadTask::Failure::none;
    task = CurlDownloadTask::downloadToFile (url, targetFile,
                                             juce::URL::DownloadTaskOptions().withListener (this),
                                             connectionTimeoutMs, &failure, fileWriter);

    if (task == nullptr)
        return status = "ERROR: " + describeFailure (failure);

    const auto code = task->statusCode();

    // Only a positive code other than 200 fails the start: 404 gives "ERROR: Server returned
    // Status 404", while 0 or less carries on as a started transfer.
    if (code > 0 && code != 200)
    {
        // Such a task has already ended without writing anything or calling us.
        task.reset();
        finished (nullptr, false);
        return status = statusError + juce::String (code);
    }

    // A very short transfer may already have finished by now. Its posted stopTimer still runs
    // after this call, because the message thread is occupied until the start returns.
    startTimer (tickMilliseconds);
    return status = "OK";
}

void TvoFileDownloader::StopDownload()
{
    abortDownload();
}

bool TvoFileDownloader::abortDownload()
{
    // Without this check, a late click on OK in the stop prompt would report "ABORTED" after the
    // real outcome.
    if (task == nullptr || taskFinished.load())
        return false;

    // The transfer may have ended while it was being stopped: its own outcome stands.
    if (! releaseTask())
        return false;

    stopTimer();
    label->progress = 0.0;
    label->setTextAsync ("Aborted.");

    if (onFinished)
        onFinished ("ABORTED");

    return true;
}

bool TvoFileDownloader::releaseTask()
{
    if (task == nullptr)
        return false;

    // Deleting the task waits for its thread, which may be in the completion work
    // waiting for this (message) thread: let it go first.
    releasingTask = true;
    // The flag has to be set before this call: the woken waiter loops back and tests it, and would
    // start waiting again if it were still false.
    messageThreadLock.abort();
    task.reset();
    releasingTask = false;

    // Read only after the deletion, when the task's thread can no longer change it.
    return ! taskFinished.load();
}

void TvoFileDownloader::PromptStop()
{
    if (dialog == nullptr)
        return;

    // The prompt does not pause the transfer, and the overlay may be gone before the answer comes,
    // so the callback holds a safe pointer instead of this.
    dialog->Open (TvoDialogWindow::confirmation, "Stop download?", "Click OK if you wish to stop this download now.",
                  [safeThis = self] (bool stop)
                  {
                      if (auto* downloader = safeThis.getComponent(); downloader != nullptr && stop)
                          downloader->StopDownload();
                  });
}

void TvoFileDownloader::FadeOut()
{
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
}

bool TvoFileDownloader::callOnMessageThread (const std::function<void()>& fn)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    // This thread may already touch components, so fn runs without taking the lock.
    if (messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager())
    {
        fn();
        return true;
    }

    // tryEnter returns early after an abort that was meant for an earlier wait, so only
    // the flag decides.
    for (;;)
    {
        if (releasingTask.load())
            return false;

        if (messageThreadLock.tryEnter())
            break;
    }

    fn();
    messageThreadLock.exit();
    return true;
}

//==============================================================================
void TvoFileDownloader::handleOutcome (const juce::String& outcome)
{
    if (onClose)
        onClose();

    // "ABORTED" matches neither branch, so a stop by the user ends with onClose and no dialog.
    if (outcome == "OK")
    {
        if (onCompleted)
            onCompleted (*this);
    }
    else if (outcome == "KO")
    {
        // A failure on this side is not the server's: say what failed.
        const auto failure = endFailure.load();
        // A failing status or a stall leaves endFailure at none, which selects the server notice.
        // A full disk instead gives "The disk is full." followed by the sentence about the stopped
        // download.
        openDialog (TvoDialogWindow::notice, "ERROR!",
                    isLocalFailure (failure) ? describeFailure (failure) + " The download was stopped; no file was replaced."
                                             : notAvailableNotice);
    }
}

void TvoFileDownloader::openDialog (int mode, const juce::String& dialogTitle, const juce::String& text)
{
    onMessageThread ([mode, dialogTitle, text] (TvoFileDownloader& downloader)
    {
        // The null callback also replaces that of a stop prompt still open, so OK on this notice
        // no longer stops anything.
        if (downloader.dialog != nullptr)
            downloader.dialog->Open (mode, dialogTitle, text, nullptr);
    });
}

void TvoFileDownloader::onMessageThread (std::function<void (TvoFileDownloader&)> fn)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        fn (*this);
        return;
    }

    // The overlay is deleted on the message thread too, so it cannot vanish between the pointer
    // test and the call.
    juce::MessageManager::callAsync ([safeThis = self, fn = std::move (fn)]
    {
        if (auto* downloader = safeThis.getComponent())
            fn (*downloader);
    });
}

//==============================================================================
void TvoFileDownloader::run()
{
    // Passing this thread lets the wait end when stopThread asks it to exit; otherwise the
    // destructor, blocking the message thread, would hold up the very lock being waited for.
    const juce::MessageManagerLock lock (this);

    if (lock.lockWasGained())
        DoStartDownload();
}

void TvoFileDownloader::progress (juce::URL::DownloadTask*, juce::int64 bytes, juce::int64 totalLength)
{
    // Any notification counts as a sign of life, even one with no new bytes; a slow trickle is
    // left to the minimum-rate rule.
    stallTicks = 0;
    bytesDownloaded = bytes;
    totalBytes = totalLength;
}

void TvoFileDownloader::finished (juce::URL::DownloadTask* endedTask, bool success)
{
    // The calls made for a failing status or a stall pass null, so the cast fails and endFailure
    // keeps its value.
    if (auto* curlTask = dynamic_cast<CurlDownloadTask*> (endedTask))
        endFailure = curlTask->getFailure();

    taskFinished = true;

    // The bar belongs to the message thread; a tick that is running now is followed by
    // this, and later ticks see taskFinished.
    onMessageThread ([success] (TvoFileDownloader& downloader)
    {
        downloader.stopTimer();
        downloader.label->progress = 1.0;
        downloader.label->setTextAsync (success ? "File downloaded." : "Aborted.");
    });

    // Runs on the calling thread without waiting for the posted label update, so the owner may
    // hear of the end before the bar shows it.
    if (onFinished)
        onFinished (success ? "OK" : "KO");
}

void TvoFileDownloader::timerCallback()
{
    if (task == nullptr || taskFinished.load())
        return;

    // fetch_add returns the count before this tick: with a limit of 15, the first fifteen silent
    // ticks see 0 to 14 and the sixteenth sees 15 and aborts.
    if (stallTicks.fetch_add (1) >= stallLimit)
    {
        abortAsStalled();
        return;
    }

    const auto bytes = bytesDownloaded.load();

    if (isBelowMinimumRate (bytes))
    {
        abortAsStalled();
        return;
    }
    const auto total = totalBytes.load();

    bytesPerTick = juce::jmax ((juce::int64) 0, bytes - lastBytes);
    lastBytes = bytes;

    // Whole kilobytes, rounded toward zero; 64-bit all the way, so no size overflows.
    label->progress = total > 0 ? juce::jlimit (0.0, 1.0, (double) bytes / (double) total) : 0.0;
    // A tick lasts one second, so the bytes per tick serve as the speed: 2000 bytes show as 1
    // KB/s. An unknown length of -1 divides to 0 and shows as "/ 0 KB" with an empty bar.
    label->setTextAsync (title + "Downloading... " + juce::String (bytes / 1024) + " / " + juce::String (total / 1024)
                         + " KB (" + juce::String (bytesPerTick / 1024) + " KB/s)");
}

bool TvoFileDownloader::isBelowMinimumRate (juce::int64 bytes)
{
    // Zero or a negative window turns the rule off, and no samples are stored.
    if (minimumRateWindowTicks <= 0)
        return false;

    recentBytes.push_back (bytes);

    if ((int) recentBytes.size() <= minimumRateWindowTicks)
        return false;

    // A loop rather than a single pop, because the window is a public field and may shrink during
    // a transfer.
    while ((int) recentBytes.size() > minimumRateWindowTicks + 1)
        recentBytes.pop_front();

    // With the defaults the front sample is 60 ticks old and the bound is 61440 bytes: going from
    // 100000 to 161439 is a gain of 61439 and aborts, while 161440 passes.
    return bytes - recentBytes.front() < minimumWindowBytes;
}

void TvoFileDownloader::abortAsStalled()
{
    stopTimer();

    // When the transfer ended by itself during the stop, abortDownload returns false and the "KO"
    // is skipped, leaving the transfer's own outcome as the only report.
    if (abortDownload())
        finished (nullptr, false);
}

//==============================================================================
void TvoFileDownloader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void TvoFileDownloader::resized()
{
    // In an overlay of 1000 x 700 the bar sits at x 100, y 320.
    label->setBounds (getLocalBounds().withSizeKeepingCentre (barWidth, barHeight));
}
