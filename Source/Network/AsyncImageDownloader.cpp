/*
 * Runs one picture fetch on a worker thread: the constructor starts run(), which has fetch()
 * collect the body in memory through an HttpTransfer, decodes it and calls the callback on that
 * same thread. The destructor stops the worker from another thread, so the pointer to the running
 * transfer is shared under transferLock. The exit flag must be raised before that lock is taken.
 */
#include "AsyncImageDownloader.h"

#include "PictureDecoder.h"

AsyncImageDownloader::AsyncImageDownloader (const juce::String& url, Callback callbackToUse)
    : AsyncImageDownloader (url, std::move (callbackToUse), Limits())
{
}

AsyncImageDownloader::AsyncImageDownloader (const juce::String& url, Callback callbackToUse, Limits limitsToUse)
    : juce::Thread ("AsyncImageDownloader___" + url),
      callback (std::move (callbackToUse)),
      imageURL (url),
      limits (limitsToUse)
{
    startThread (juce::Thread::Priority::normal);
}

AsyncImageDownloader::~AsyncImageDownloader()
{
    signalThreadShouldExit();

    {
        // A transfer can be cancelled at any moment, also before it has started.
        const juce::ScopedLock sl (transferLock);

        if (activeTransfer != nullptr)
            activeTransfer->cancel();
    }

    // Waited for, never killed: see the class comment.
    waitForThreadToExit (-1);
}

bool AsyncImageDownloader::isPictureAddress (const juce::String& url)
{
    return url.startsWithIgnoreCase ("http");
}

void AsyncImageDownloader::run()
{
    if (! isPictureAddress (imageURL))
        return;

    const auto fetched = fetch();

    // A worker being stopped has no owner that wants a tile any more.
    if (threadShouldExit() || ! fetched.responded)
        return;

    image = fetched.whole ? PictureDecoder::decode (fetched.body) : juce::Image();

    if (callback != nullptr)
        callback (image);
}

AsyncImageDownloader::Fetched AsyncImageDownloader::fetch()
{
    Fetched fetched;

    if (! HttpTransfer::isHttpAddress (imageURL))
        return fetched;

    HttpTransfer transfer (imageURL, limits.timeoutMs);
    transfer.totalTimeoutMs = limits.timeoutMs;

    // These locals are filled by the callbacks during perform(), which blocks this thread, so
    // capturing them by reference holds.
    int status = 0;
    juce::int64 announced = -1;
    bool tooLarge = false;

    transfer.onResponse = [&] (int statusCode, juce::int64 contentLength)
    {
        fetched.responded = true;
        status = statusCode;
        announced = contentLength;

        // An error page is never a picture, and a body announced too long is not read.
        tooLarge = contentLength > (juce::int64) limits.maxBytes;
        // Refusing here still leaves responded true, so run() delivers a null image rather than
        // nothing.
        return status >= 200 && status < 300 && ! tooLarge;
    };

    transfer.onData = [&] (const char* data, size_t size)
    {
        if (fetched.body.getSize() + size > limits.maxBytes)
        {
            tooLarge = true;
            return false;
        }

        fetched.body.append (data, size);
        return true;
    };

    {
        const juce::ScopedLock sl (transferLock);

        // Checked under the lock that publishes the pointer: either the destructor finds the
        // transfer to cancel, or this sees its exit flag.
        if (threadShouldExit())
            return fetched;

        activeTransfer = &transfer;
    }

    const auto outcome = transfer.perform();

    {
        const juce::ScopedLock sl (transferLock);
        // Withdrawn before transfer goes out of scope, or the destructor could cancel a dead
        // object.
        activeTransfer = nullptr;
    }

    // With 5000 bytes announced and 4200 received this is false; an unknown length (-1) skips the
    // comparison.
    fetched.whole = outcome == HttpTransfer::Outcome::complete
                    && status >= 200 && status < 300
                    && ! tooLarge
                    && (announced < 0 || (juce::int64) fetched.body.getSize() == announced);

    if (! fetched.whole)
        fetched.body.reset();

    return fetched;
}
