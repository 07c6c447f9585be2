#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

/**
    Downloads and decodes one product picture on a thread of its own.

    The thread starts as soon as the object is created and runs once: it reads the whole
    resource with a plain GET (parameters in the address, JUCE's default connection
    time-out, up to 5 redirects, the HTTP status not looked at), decodes it with JUCE's
    image formats and hands the result, null when the data is no picture, to the
    callback on the worker thread.

    Nothing is delivered when the address is empty or does not begin with "http"
    (ignoring case), when no connection could be opened, or when the object is being
    destroyed.

    Destruction stops the thread: it is asked to stop and given 100 ms; a thread still
    running then has its request cancelled and is waited for rather than killed,
    because a killed thread can leave the message-manager lock or libcurl's locks held.
    Everything the thread can block on (the connection, a read, the message-manager
    lock) gives up once it has been asked to stop or cancelled, so that wait is short.
*/
class AsyncImageDownloader final : public juce::Thread
{
public:
    /** Receives the decoded picture, or a null image, on the worker thread. */
    using Callback = std::function<void (const juce::Image&)>;

    /** Names the thread "AsyncImageDownloader___" followed by the address and starts it
        at normal priority. An empty callback is allowed: the picture is then only
        stored in image. */
    AsyncImageDownloader (const juce::String& url, Callback callbackToUse);

    /** Asks the thread to stop, cancels its request if it has not ended within 100 ms,
        and waits for it to end. */
    ~AsyncImageDownloader() override;

    void run() override;

    //==============================================================================
    /** True for an address the downloader fetches: not empty and beginning with "http",
        ignoring case. */
    static bool isPictureAddress (const juce::String& url);

    /** Decodes PNG, JPEG or GIF data; fewer than 5 bytes or unknown data give a null
        image. */
    static juce::Image decode (const juce::MemoryBlock& data);

    /** How long the destructor waits before it stops counting on the thread ending by
        itself. */
    static constexpr int stopTimeoutMs = 100;

    //==============================================================================
    Callback callback;
    juce::String imageURL;

    /** The last decoded picture; null until run has decoded one. Written by the worker
        thread: read it only once the thread has ended. */
    juce::Image image;

private:
    /** Reads the whole resource; false when no stream could be opened. */
    bool readEntireResource (juce::MemoryBlock& destData);

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr; // guarded by streamLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncImageDownloader)
};
