#pragma once

#include "HttpTransfer.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

/**
    Downloads and decodes one product picture on a thread of its own.

    The thread starts as soon as the object is created and runs once: it fetches the
    resource with a plain GET on the program's own libcurl transfer (parameters in the
    address, up to 5 redirects), decodes it with PictureDecoder (PNG and JPEG only) and
    hands the result to the callback on the worker thread.

    The picture is null, and the tile is drawn without one, when the body is no picture
    the decoder accepts, or did not arrive whole: a status other than 2xx, fewer bytes
    than announced, a transfer that broke off, more than Limits::maxBytes, or a fetch
    still running at Limits::timeoutMs. Only a body that arrived whole is decoded.

    Nothing is delivered when the address is empty or does not begin with "http"
    (ignoring case), when no response arrived (no connection, none in time), or when
    the object is being destroyed.

    Destruction asks the thread to stop and cancels its transfer at once, then waits for
    the thread rather than killing it, because a killed thread can leave the
    message-manager lock or libcurl's locks held. Everything the thread can block on
    (the connection, a read, the message-manager lock) gives up once it has been asked
    to stop or cancelled, so that wait is short.
*/
class AsyncImageDownloader final : public juce::Thread
{
public:
    /** Receives the decoded picture, or a null image, on the worker thread. */
    using Callback = std::function<void (const juce::Image&)>;

    /** What one picture fetch may take. */
    struct Limits
    {
        /** The largest body read; a longer one is dropped as soon as it is seen. Far
            above any tile picture, small enough that a worker per product is harmless. */
        size_t maxBytes = 8 * 1024 * 1024;

        /** The whole fetch, connection, redirects and body, ends by then. */
        int timeoutMs = 30000;
    };

    /** Names the thread "AsyncImageDownloader___" followed by the address and starts it
        at normal priority. An empty callback is allowed: the picture is then only
        stored in image. */
    AsyncImageDownloader (const juce::String& url, Callback callbackToUse);

    /** The same with other limits than the defaults. */
    AsyncImageDownloader (const juce::String& url, Callback callbackToUse, Limits limitsToUse);

    /** Asks the thread to stop, cancels its transfer and waits for it to end. */
    ~AsyncImageDownloader() override;

    void run() override;

    //==============================================================================
    /** True for an address the downloader fetches: not empty and beginning with "http",
        ignoring case. */
    static bool isPictureAddress (const juce::String& url);

    //==============================================================================
    /** The point at which one picture fetch can be stopped from another thread, at any
        moment, also before its transfer has started. */
    class Cancellation final
    {
    public:
        Cancellation() = default;

        /** Ends the fetch's transfer at once; a fetch not yet started does not start. */
        void cancel();

        bool isCancelled() const;

    private:
        friend class AsyncImageDownloader;

        juce::CriticalSection lock;
        HttpTransfer* activeTransfer = nullptr; // guarded by lock
        bool cancelled = false;                 // guarded by lock

        JUCE_DECLARE_NON_COPYABLE (Cancellation)
    };

    /** What one fetch gave: whether any response came, and the whole body when it
        arrived whole and within the limits (empty otherwise). */
    struct Fetched
    {
        bool responded = false;
        bool whole = false;
        juce::MemoryBlock body;
    };

    /** The fetch that run() does, on the calling thread: a plain GET within the limits,
        which ends at once when the cancellation is cancelled. */
    static Fetched fetchPicture (const juce::String& url, const Limits& limits, Cancellation& cancellation);

    Callback callback;
    juce::String imageURL;

    /** The last decoded picture; null until run has decoded one. Written by the worker
        thread: read it only once the thread has ended. */
    juce::Image image;

private:
    const Limits limits;
    Cancellation cancellation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncImageDownloader)
};
