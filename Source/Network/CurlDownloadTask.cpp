#include "CurlDownloadTask.h"

#include "DownloadFileName.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    /** Creates a new hidden file beside the target, never opening one that exists (nor
        following a symbolic link planted under its name). Returns -1 on failure. */
    int createTemporaryFile (const juce::File& target, juce::File& created)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto candidate = target.getSiblingFile ("." + target.getFileName() + "."
                                                          + juce::String::toHexString (random.nextInt64())
                                                          + ".part");
            const auto descriptor = ::open (candidate.getFullPathName().toRawUTF8(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0)
            {
                created = candidate;
                return descriptor;
            }

            if (errno != EEXIST)
                return -1;
        }

        return -1;
    }

    bool writeAll (int descriptor, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto done = ::write (descriptor, data, size);

            if (done < 0 && errno == EINTR)
                continue;

            if (done <= 0)
                return false;

            data += done;
            size -= (size_t) done;
        }

        return true;
    }
}

//==============================================================================
std::unique_ptr<juce::URL::DownloadTask> CurlDownloadTask::downloadToFile (const juce::URL& url,
                                                                           const juce::File& targetLocation,
                                                                           const juce::URL::DownloadTaskOptions& options,
                                                                           int connectionTimeoutMs)
{
    const auto address = url.toString (true);

    if (options.usePost
        || ! HttpTransfer::isHttpAddress (address)
        || targetLocation == juce::File()
        || ! DownloadFileName::isUsable (targetLocation.getFileName())
        || targetLocation.isDirectory()
        || ! targetLocation.getParentDirectory().isDirectory())
        return nullptr;

    juce::File temporary;
    const auto descriptor = createTemporaryFile (targetLocation, temporary);

    if (descriptor < 0)
        return nullptr;

    std::unique_ptr<CurlDownloadTask> task (new CurlDownloadTask (address, targetLocation, temporary, descriptor,
                                                                  options, connectionTimeoutMs));

    switch (task->waitForResponse (connectionTimeoutMs))
    {
        case Phase::connecting:
            // A server that accepts and never answers would otherwise hold the caller for good.
            task->cancelAndWait();
            return nullptr;

        case Phase::ended:
            return nullptr;

        case Phase::responded:
            break;
    }

    if (task->statusCode() != 200)
    {
        // The task thread stops at the headers; once it has, the task is finished.
        task->thread.join();
    }

    return task;
}

CurlDownloadTask::CurlDownloadTask (const juce::String& address, const juce::File& target, const juce::File& temporary,
                                    int descriptor, const juce::URL::DownloadTaskOptions& options, int connectionTimeoutMs)
    : temporaryFile (temporary),
      fileDescriptor (descriptor),
      listener (options.listener),
      transfer (address, connectionTimeoutMs, receiveBufferSize)
{
    targetLocation = target;
    transfer.extraHeaders = juce::StringArray::fromLines (options.extraHeaders);
    transfer.onResponse = [this] (int status, juce::int64 length) { return onResponse (status, length); };
    transfer.onData = [this] (const char* data, size_t size) { return onData (data, size); };

    thread = std::thread ([this] { run(); });
}

CurlDownloadTask::~CurlDownloadTask()
{
    cancelAndWait();
}

CurlDownloadTask::Phase CurlDownloadTask::waitForResponse (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (phaseLock);
    phaseChanged.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                           [this] { return phase != Phase::connecting; });
    return phase;
}

void CurlDownloadTask::cancelAndWait()
{
    transfer.cancel();

    if (thread.joinable())
        thread.join();
}

bool CurlDownloadTask::onResponse (int status, juce::int64 length)
{
    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        httpCode = status;
        contentLength = length;
        phase = Phase::responded;
    }

    phaseChanged.notify_all();

    // An error page is never saved as the file.
    if (status != 200)
        return false;

    if (listener != nullptr)
        listener->progress (this, 0, length);

    return true;
}

bool CurlDownloadTask::onData (const char* data, size_t size)
{
    if (! writeAll (fileDescriptor, data, size))
    {
        writeFailed = true;
        return false;
    }

    written += (juce::int64) size;
    downloaded = written;

    if (listener != nullptr)
        listener->progress (this, written, contentLength);

    return true;
}

void CurlDownloadTask::run()
{
    juce::Thread::setCurrentThreadName ("CurlDownloadTask");

    const auto outcome = transfer.perform();

    // close() reports write errors that the file system deferred.
    if (::close (fileDescriptor) != 0)
        writeFailed = true;

    bool responded = false;

    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        responded = phase == Phase::responded;
    }

    const auto accepted = responded && httpCode == 200;
    auto success = accepted
                && outcome == HttpTransfer::Outcome::complete
                && ! writeFailed
                && (contentLength < 0 || written == contentLength)
                && ! transfer.wasCancelled();

    // The target is replaced in one step, and only by a complete file.
    if (success)
        success = ::rename (temporaryFile.getFullPathName().toRawUTF8(),
                            targetLocation.getFullPathName().toRawUTF8()) == 0;

    if (! success)
        ::unlink (temporaryFile.getFullPathName().toRawUTF8());

    error = ! success;
    finished = true;

    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        phase = responded ? Phase::responded : Phase::ended;
    }

    phaseChanged.notify_all();

    if (accepted && listener != nullptr && ! transfer.wasCancelled())
        listener->finished (this, success);
}
