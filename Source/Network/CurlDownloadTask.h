#pragma once

#include "HttpTransfer.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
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

    - No task (nullptr): the target name is not usable (DownloadFileName::isUsable) or is
      a folder, the temporary file could not be created, the server could not be reached,
      refused its certificate, redirected too often, or sent no headers in time.
    - A task whose statusCode() is not 200: nothing was written, the task has already
      finished with an error, and its listener is never called; the caller reports it.
    - Otherwise the task runs; deleting it cancels the transfer promptly, waits for the
      task thread, removes the temporary file and calls no listener.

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

    /** Starts downloading url (http or https, GET, parameters in the address) into
        targetLocation. Honours the options' listener and extra headers; a POST download
        is not supported and gives nullptr. */
    static std::unique_ptr<juce::URL::DownloadTask> downloadToFile (const juce::URL& url,
                                                                    const juce::File& targetLocation,
                                                                    const juce::URL::DownloadTaskOptions& options,
                                                                    int connectionTimeoutMs = defaultConnectionTimeoutMs);

    ~CurlDownloadTask() override;

    /** The temporary file the body is written into until it is complete. */
    juce::File getTemporaryFile() const      { return temporaryFile; }

private:
    CurlDownloadTask (const juce::String& address, const juce::File& target, const juce::File& temporary,
                      int fileDescriptor, const juce::URL::DownloadTaskOptions& options, int connectionTimeoutMs);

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
    juce::int64 written = 0;
    bool writeFailed = false;

    std::mutex phaseLock;
    std::condition_variable phaseChanged;
    Phase phase = Phase::connecting;

    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurlDownloadTask)
};
