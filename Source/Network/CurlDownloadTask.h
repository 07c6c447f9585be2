#pragma once

#include "HttpTransfer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/**
    A file download on libcurl, in place of juce::URL::downloadToFile.

    downloadToFile() connects and waits for the response headers on the calling thread,
    at most connectionTimeoutMs, then leaves the body to the task's own thread. That
    thread writes each piece straight into a temporary file beside the target, calls the
    listener's progress() after each piece (and once with 0 when the body starts), and at
    the end calls finished(). Only a complete body (status 200, as long as announced)
    replaces the target, in one rename; any other end removes the temporary file and
    leaves an earlier file of the target's name exactly as it was.

    - No task (nullptr): the target name is not usable (DownloadFileName::isUsable), too
      long, a folder's or another user's file in a shared folder, the download folder is
      missing or no folder, the temporary file could not be
      created, the server could not be reached, refused its certificate, redirected too
      often, or sent no headers in time. The failure out-parameter says which.
    - A task whose statusCode() is not 200: nothing was written, the task has already
      finished with an error, and its listener is never called; the caller reports it.
    - Otherwise the task runs; deleting it cancels the transfer promptly, waits for the
      task thread, removes the temporary file and calls no listener.

    The temporary file's name is hidden and unique and fits any legal target name: the
    target's name in it is shortened as far as the folder's name limit asks.

    isFinished(), hadError() and getLengthDownloaded() are written by the task thread
    (as in JUCE's own task); a listener that needs them on another thread should keep
    what progress() and finished() tell it instead.
*/
class CurlDownloadTask final : public juce::URL::DownloadTask
{
public:
    /** The wait for the connection and the response headers. */
    static constexpr int defaultConnectionTimeoutMs = 10000;

    /** libcurl's receive buffer, the largest piece written at once. */
    static constexpr size_t receiveBufferSize = 1024 * 1024;

    /** Why a download did not start, or ended without the file: a local cause where
        this side can tell one, else the server's side. */
    enum class Failure
    {
        none,
        invalidAddress,   ///< not an http or https address, or a POST
        invalidName,      ///< the target's name is not usable
        nameTooLong,      ///< longer than the download folder's file system allows
        targetIsFolder,   ///< a folder has the target's name
        folderMissing,    ///< the download folder does not exist
        folderIsAFile,    ///< the download folder's path names something that is not a folder
        someoneElsesFile, ///< a shared (sticky) folder holds a file of the target's name that another user owns
        cannotWrite,      ///< the folder or the file refused writing (permissions, read-only)
        diskFull,         ///< no space left on the disk, or the quota is used up
        writeError,       ///< any other local error writing the file
        server            ///< no connection, no answer in time, or the body broke off
    };

    /** The failure for a local file operation's errno. */
    static Failure classifyFileError (int errorNumber);

    /** True when the target cannot be replaced because it is another user's: its folder
        is sticky, as a shared temporary folder is, and neither the target nor the folder
        belongs to this process's user, who has no right to override that. The folder
        may be writable all the same. */
    static bool isSomeoneElsesFile (const juce::File& target);

    /** Writes to the temporary file, as ::write does (bytes written, or -1 with errno
        set). Empty means ::write; a test stands a failing one in. */
    using FileWriter = std::function<ssize_t (int fileDescriptor, const void* data, size_t size)>;

    /** Starts downloading url (http or https, GET, parameters in the address) into
        targetLocation. Honours the options' listener and extra headers; a POST download
        is not supported and gives nullptr. Without a task, failure (when given) says why. */
    static std::unique_ptr<juce::URL::DownloadTask> downloadToFile (const juce::URL& url,
                                                                    const juce::File& targetLocation,
                                                                    const juce::URL::DownloadTaskOptions& options,
                                                                    int connectionTimeoutMs = defaultConnectionTimeoutMs,
                                                                    Failure* failure = nullptr,
                                                                    FileWriter writer = {});

    /** The name of the temporary file for a target name: hidden, with the unique part,
        and no longer than nameLimit bytes (the target's name is shortened, never cut
        inside a character). */
    static juce::String makeTemporaryName (const juce::String& targetName, const juce::String& unique, int nameLimit);

    ~CurlDownloadTask() override;

    /** The temporary file the body is written into until it is complete. */
    juce::File getTemporaryFile() const      { return temporaryFile; }

    /** Why the task ended without the file; set by the task thread before it calls
        finished(), so a listener may read it there. */
    Failure getFailure() const noexcept      { return failure.load(); }

private:
    CurlDownloadTask (const juce::String& address, const juce::File& target, const juce::File& temporary,
                      int fileDescriptor, const juce::URL::DownloadTaskOptions& options, int connectionTimeoutMs,
                      FileWriter writer);

    enum class Phase { connecting, responded, ended };

    /** Waits until the headers are in or the transfer has ended, at most timeoutMs. */
    Phase waitForResponse (int timeoutMs);
    void cancelAndWait();
    void run();
    bool onResponse (int status, juce::int64 length);
    bool onData (const char* data, size_t size);

    juce::File temporaryFile;
    int fileDescriptor;
    juce::URL::DownloadTaskListener* const listener;
    HttpTransfer transfer;
    FileWriter writer;
    juce::int64 written = 0;
    int writeError = 0;   ///< errno of the failed write, 0 while none failed
    std::atomic<Failure> failure { Failure::none };

    std::mutex phaseLock;
    std::condition_variable phaseChanged;
    Phase phase = Phase::connecting;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurlDownloadTask)
};
