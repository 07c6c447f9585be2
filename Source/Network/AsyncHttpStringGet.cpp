#include "AsyncHttpStringGet.h"

#include "HttpTransfer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

//==============================================================================
/** The part of a request that its thread shares with the worker. The thread keeps its
    own reference, so a worker destroyed while the thread is still busy leaves nothing
    behind that the thread could touch. */
struct AsyncHttpStringGet::Request
{
    Request (AsyncHttpStringGet& worker, const juce::String& address, size_t maxBody, int readLimitMs)
        : transfer (address, giveUpSeconds * 1000),
          maxBodyBytes (maxBody),
          owner (&worker)
    {
        transfer.totalTimeoutMs = juce::jmax (1, readLimitMs);
    }

    static void run (std::shared_ptr<Request> self)
    {
        juce::Thread::setCurrentThreadName ("AsyncHttpGet");
        self->fetch();

        {
            const std::lock_guard<std::mutex> lock (self->doneLock);
            self->done = true;
        }

        self->doneChanged.notify_all();
    }

    void fetch()
    {
        int status = 0;
        juce::MemoryOutputStream body;

        transfer.onResponse = [this, &status] (int code, juce::int64 length)
        {
            status = code;

            // An error page is not read, only its status reported; nor is a body that
            // announces more than may be read.
            return code == 200 && (length < 0 || (juce::uint64) length <= maxBodyBytes);
        };

        transfer.onData = [this, &body] (const char* data, size_t size)
        {
            return body.getDataSize() + size <= maxBodyBytes && body.write (data, size);
        };

        const auto outcome = transfer.perform();

        if (outcome == HttpTransfer::Outcome::complete && status == 200)
            deliver (juce::String::createStringFromData (body.getData(), (int) body.getDataSize()));
        else if (outcome == HttpTransfer::Outcome::stopped && status != 200)
            deliver ("Error " + juce::String (status));

        // Anything else (no connection, a body that broke off or went on too long, a
        // cancelled request) sends nothing: the timer has the last word.
    }

    void deliver (const juce::String& message)
    {
        // Holding the lock while posting means the worker cannot be half destroyed
        // meanwhile; a message posted just before it goes is dropped by JUCE, which
        // delivers nothing for a deleted broadcaster.
        const std::lock_guard<std::mutex> lock (ownerLock);

        if (owner != nullptr)
            owner->sendActionMessage (message);
    }

    void abandon()
    {
        {
            const std::lock_guard<std::mutex> lock (ownerLock);
            owner = nullptr;
        }

        transfer.cancel();
    }

    bool waitUntilDone (int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (doneLock);
        return doneChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return done; });
    }

    bool isDone()
    {
        const std::lock_guard<std::mutex> lock (doneLock);
        return done;
    }

    HttpTransfer transfer;
    const size_t maxBodyBytes;

    std::mutex ownerLock;
    AsyncHttpStringGet* owner;

    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool done = false;
};

//==============================================================================
AsyncHttpStringGet::AsyncHttpStringGet (const juce::String& urlToGet,
                                        std::function<void (const juce::String&)> callbackToUse,
                                        int /*timeoutSeconds: the system always uses giveUpSeconds*/,
                                        size_t maxBodyBytes, int readLimitMs)
    : callback (std::move (callbackToUse)),
      url (urlToGet)
{
    addActionListener (this);

    if (url.startsWithIgnoreCase ("http"))
    {
        request = std::make_shared<Request> (*this, juce::URL (url).toString (true), maxBodyBytes, readLimitMs);
        std::thread (&Request::run, request).detach();
    }

    startTimer (1000);
}

AsyncHttpStringGet::~AsyncHttpStringGet()
{
    stopTimer();

    if (request != nullptr)
    {
        request->abandon();

        // Never killed: a thread that has not ended by now finishes on its own.
        request->waitUntilDone (100);
    }

    removeActionListener (this);
}

bool AsyncHttpStringGet::isRequestRunning() const
{
    return request != nullptr && ! request->isDone();
}

void AsyncHttpStringGet::actionListenerCallback (const juce::String& message)
{
    stopTimer();

    // A copy: the callback may destroy this worker, e.g. by starting the next request.
    if (auto handler = callback)
        handler (message);
}

void AsyncHttpStringGet::timerCallback()
{
    if (++tickCount < timeoutSeconds)
        return;

    stopTimer();

    if (auto handler = callback)
        handler ("Error TIMEOUT");
}
