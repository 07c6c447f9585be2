#pragma once

#include "ClickableLabelWithProgressBar.h"
#include "Network/CurlDownloadTask.h"
#include "TvoDialogWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

/**
    The download overlay: a dark layer over the whole interface with a progress bar
    that shows the file's name, the kilobytes received, the total and the speed once a
    second. A click on the bar offers to stop the download, and a download that hears
    nothing from its transfer for sixteen ticks in a row is aborted.

    The owner creates one overlay per download, sets the glue members (dialog, onClose,
    onCompleted) and calls Start with the component to cover:

    @code
    downloader = std::make_unique<TvoFileDownloader> (url, juce::File (path), entry.name + " - ");
    downloader->dialog = dialog.get();
    downloader->onClose = [this] { sendActionMessage ("CloseDownloader"); };
    downloader->onCompleted = [this] (TvoFileDownloader& source) { DownloadCompleted (source); };
    downloader->Start (*ui);
    @endcode

    Each report calls onClose on the thread that makes it (a stall reports "ABORTED"
    and then "KO"; a failing status reports "KO" and then fails the start), and the
    owner answers with FadeOut on the message thread. The owner must delete the overlay
    before anything its completion work uses.

    Threads: the transfer runs on the task's own thread, which calls progress and
    finished, and with them onFinished, onClose and onCompleted. Everything else,
    including the creation and destruction of the overlay, belongs to the message
    thread. The task thread never waits for the message thread except through
    callOnMessageThread, which gives up when the message thread is busy deleting the
    task, so destroying an overlay while its completion work runs cannot deadlock; it
    waits until that work has returned.

    The transfer replaces the target only with a complete file, so an earlier file of
    the same name survives every failure and stop: the overlay itself never deletes it.
*/
class TvoFileDownloader final : public juce::Component,
                                public juce::URL::DownloadTaskListener,
                                public juce::Timer,
                                public juce::Thread
{
public:
    /** An overlay that will download url into targetFile; title is put before the
        progress text (the entry's name followed by " - "). Nothing starts yet. */
    TvoFileDownloader (const juce::URL& url, const juce::File& targetFile, const juce::String& title);

    /** Stops the timer and the transfer (waiting for the task thread, and so for any
        completion work still running on it); the target is left as it is. */
    ~TvoFileDownloader() override;

    //==============================================================================
    /** Where a file with this address is saved in downloadFolder: the folder, "/" and
        the address's last path segment without its query. Returns an empty string when
        the segment is not a usable file name or the folder is not an absolute path, so
        that nothing can name the folder itself or a place outside it. */
    static juce::String makeTargetPath (const juce::String& downloadFolder, const juce::URL& url);

    //==============================================================================
    /** The whole start, on the message thread: covers parent (adding the overlay to it
        as a child above the others), fades in over 200 ms and runs DoStartDownload.
        When that fails, calls onClose and opens the dialog's "DOWNLOAD ERROR" notice
        with the error text. Returns the result of DoStartDownload. */
    juce::String Start (juce::Component& parent);

    /** Starts the transfer and the timer, on the message thread (it waits there while
        the transfer connects, at most connectionTimeoutMs). Returns "OK", "ERROR: "
        followed by describeFailure's text for what kept it from starting (the server
        only when nothing on this side is to blame), or "ERROR: Server returned Status "
        followed by the code; a failing status is also reported as the outcome "KO".
        The result is kept in status. */
    juce::String DoStartDownload();

    /** Ends a running download at once, reporting "ABORTED". Does nothing without a
        task or when the task has finished. Message thread. */
    void StopDownload();

    /** Asks "Stop download?" in the dialog and stops on OK. Run by a click on the bar. */
    void PromptStop();

    /** Fades the overlay out over 200 ms and hides it: the owner's answer to onClose,
        on the message thread. */
    void FadeOut();

    /** For completion work on the task thread: runs fn while the message thread is held
        (under the message-manager lock), so that fn may read and change components,
        and returns true. Returns false without running fn when the message thread is
        deleting this overlay's task meanwhile (the overlay replaced or destroyed). On
        the message thread, runs fn at once. */
    bool callOnMessageThread (const std::function<void()>& fn);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Starts the download on this object's own thread while holding the message
        thread; the program does not use it. */
    void run() override;

    /** From the task thread: the bytes received so far and the announced length (-1
        when the server gives none). Resets the stall count. */
    void progress (juce::URL::DownloadTask* task, juce::int64 bytesDownloaded, juce::int64 totalLength) override;

    /** The end of the transfer: the bar is filled and reads "File downloaded." or
        "Aborted.", and the outcome "OK" or "KO" is reported. Called by the task thread,
        or on the message thread for a failing status and a stall. */
    void finished (juce::URL::DownloadTask* task, bool success) override;

    /** One tick a second: the stall rule, the speed, the text and the fill. */
    void timerCallback() override;

    //==============================================================================
    static constexpr juce::uint32 backgroundColour = 0xE0000000;
    static constexpr int barWidth = 800;
    static constexpr int barHeight = 60;
    static constexpr int tickMilliseconds = 1000;
    static constexpr int fadeMilliseconds = 200;

    //==============================================================================
    /** Run with every outcome, "OK", "KO" or "ABORTED", on the thread that reports it.
        The constructor sets it to the standard handler (handleOutcome); replace it only
        to add to that. */
    std::function<void (const juce::String&)> onFinished;

    /** The owner's "close me" (post "CloseDownloader"): called from any thread, so it
        may only post. */
    std::function<void()> onClose;

    /** The completion work after "OK", run on the task thread right after onClose.
        It may do file work and post messages; it reaches components and the owner's
        state only through source.callOnMessageThread, and gives up when that returns
        false. */
    std::function<void (TvoFileDownloader& source)> onCompleted;

    /** The program's dialog, for the error notices and the stop prompt; may be null. */
    juce::Component::SafePointer<TvoDialogWindow> dialog;

    /** The bound on connecting and waiting for the response headers. */
    int connectionTimeoutMs = CurlDownloadTask::defaultConnectionTimeoutMs;

    /** Writes the file's pieces; empty means ::write. A test stands a failing one in. */
    CurlDownloadTask::FileWriter fileWriter;

    /** The dialog's words for why a download failed: what failed on this side, or the
        server. */
    static juce::String describeFailure (CurlDownloadTask::Failure failure);

    /** True for a failure on this side (the folder, the disk, the name, the address). */
    static bool isLocalFailure (CurlDownloadTask::Failure failure);

    /** The standard outcome handler: onClose, then onCompleted for "OK" or the "ERROR!"
        notice for "KO" (which names a local failure when the transfer ended on one). */
    void handleOutcome (const juce::String& outcome);

    //==============================================================================
    const juce::URL& getUrl() const noexcept                { return url; }
    const juce::File& getTargetFile() const noexcept        { return targetFile; }
    const juce::String& getTitle() const noexcept           { return title; }
    ClickableLabelWithProgressBar& getLabel() noexcept      { return *label; }

    /** True while a task exists (message thread). */
    bool hasTask() const noexcept                           { return task != nullptr; }

    /** The result of the last start (message thread). */
    juce::String status;

    /** Ticks since the last progress notification; at stallLimit the next tick aborts. */
    std::atomic<int> stallTicks { 0 };
    int stallLimit = 15;

    /** The minimum rate: a download that has received fewer than minimumWindowBytes
        over the last minimumRateWindowTicks ticks (counted from the start, so the first
        window ends that many ticks after it) is aborted as stalled. By default fewer than
        60 KB in 60 s, an average below 1 KB/s. */
    static constexpr int defaultMinimumRateWindowTicks = 60;
    static constexpr juce::int64 defaultMinimumWindowBytes = 60 * 1024;
    int minimumRateWindowTicks = defaultMinimumRateWindowTicks;
    juce::int64 minimumWindowBytes = defaultMinimumWindowBytes;

    std::atomic<juce::int64> bytesDownloaded { 0 };
    std::atomic<juce::int64> totalBytes { 0 };

    /** Message thread only: bytesDownloaded at the previous tick, and the bytes of the
        last tick. */
    juce::int64 lastBytes = 0;
    juce::int64 bytesPerTick = 0;

    /** Message thread only: bytesDownloaded at the start and at each tick since, the
        last minimumRateWindowTicks + 1 of them. */
    std::deque<juce::int64> recentBytes;

private:
    /** The stall rules' end: stops the transfer and reports "ABORTED", then "KO". */
    void abortAsStalled();

    /** True when the tick that has just seen these bytes ends a window below the
        minimum rate. */
    bool isBelowMinimumRate (juce::int64 bytes);

    /** StopDownload's work; true when the download was really stopped here. */
    bool abortDownload();

    /** Deletes the task, first releasing a completion wait in callOnMessageThread.
        Returns true when the task had not finished (so it was really stopped). */
    bool releaseTask();

    /** Opens the dialog now on the message thread, or posts the opening from another
        thread: a plain thread waiting for the message-manager lock could wait for a
        message thread that is waiting for it. */
    void openDialog (int mode, const juce::String& dialogTitle, const juce::String& text);

    /** Runs fn on the message thread: now when called there, else posted, dropped when
        the overlay has gone by then. */
    void onMessageThread (std::function<void (TvoFileDownloader&)> fn);

    std::unique_ptr<ClickableLabelWithProgressBar> label;
    const juce::URL url;
    const juce::File targetFile;
    const juce::String title;
    std::unique_ptr<juce::URL::DownloadTask> task;

    /** Why the transfer ended without the file, from the task; set by finished() before
        the outcome is reported. */
    std::atomic<CurlDownloadTask::Failure> endFailure { CurlDownloadTask::Failure::none };

    /** Set by finished(); the task's own isFinished() is written by its thread. */
    std::atomic<bool> taskFinished { false };

    /** Set while the message thread deletes the task; the completion work then stops
        waiting for the message thread. */
    std::atomic<bool> releasingTask { false };
    juce::MessageManager::Lock messageThreadLock;

    /** Created on the message thread; copies of it travel with posted work. */
    const juce::Component::SafePointer<TvoFileDownloader> self;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoFileDownloader)
};
