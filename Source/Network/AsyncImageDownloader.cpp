/*
 * Fetches one picture on a worker thread that the constructor starts, and hands the decoded result
 * to a callback. run passes the address through fetchPicture, then decodes a whole body or
 * substitutes a null image. The transfer lives on fetchPicture's stack, and the Cancellation's
 * lock guards the pointer through which the destructor can stop it from another thread.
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
    // Started in the body, when the members that run reads are all initialised.
    startThread (juce::Thread::Priority::normal);
}

AsyncImageDownloader::~AsyncImageDownloader()
{
    // The exit flag goes up before the cancel, so when the cancel ends the fetch, run already sees
    // the flag and skips the callback.
    signalThreadShouldExit();
    cancellation.cancel();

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

    const auto fetched = fetchPicture (imageURL, limits, cancellation);

    // A worker being stopped has no owner that wants a tile any more.
    if (threadShouldExit() || ! fetched.responded)
        return;

    image = fetched.whole ? PictureDecoder::decode (fetched.body) : juce::Image();

    if (callback != nullptr)
        callback (image);
}

void AsyncImageDownloader::Cancellation::cancel()
{
    // Held across the transfer's cancel too: fetchPicture needs this lock to withdraw the pointer,
    // so the transfer cannot be destroyed meanwhile.
    const juce::ScopedLock sl (lock);
    cancelled = true;

    if (activeTransfer != nullptr)
        activeTransfer->cancel();
}

bool AsyncImageDownloader::Cancellation::isCancelled() const
{
    const juce::ScopedLock sl (lock);
    return cancelled;
}

AsyncImageDownloader::Fetched AsyncImageDownloader::fetchPicture (const juce::String& imageURL, const Limits& limits,
                                                                  Cancellation& cancellation)
{
    Fetched fetched;

    if (! HttpTransfer::isHttpAddress (imageURL))
        return fetched;

    HttpTransfer transfer (imageURL, limits.timeoutMs);
    transfer.totalTimeoutMs = limits.timeoutMs;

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
        return status >= 200 && status < 300 && ! tooLarge;
    };

    transfer.onData = [&] (const char* data, size_t size)
    {
        // Covers bodies with no announced length. With a limit of 1000 and 900 bytes held, a piece
        // of 200 is refused before it is stored.
        if (fetched.body.getSize() + size > limits.maxBytes)
        {
            tooLarge = true;
            return false;
        }

        fetched.body.append (data, size);
        return true;
    };

    {
        // Checking the flag and publishing the pointer under one lock leaves no gap: a cancel
        // either came earlier and is seen here, or comes later and finds the transfer.
        const juce::ScopedLock sl (cancellation.lock);

        if (cancellation.cancelled)
            return fetched;

        cancellation.activeTransfer = &transfer;
    }

    const auto outcome = transfer.perform();

    {
        const juce::ScopedLock sl (cancellation.lock);
        cancellation.activeTransfer = nullptr;
    }

    // With 5000 bytes announced and 4000 received, whole stays false while responded stays true,
    // so run delivers a null image rather than nothing.
    fetched.whole = outcome == HttpTransfer::Outcome::complete
                    && status >= 200 && status < 300
                    && ! tooLarge
                    && (announced < 0 || (juce::int64) fetched.body.getSize() == announced);

    if (! fetched.whole)
        fetched.body.reset();

    return fetched;
}
