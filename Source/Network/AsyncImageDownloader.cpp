#include "AsyncImageDownloader.h"

namespace
{
    constexpr int maxRedirects = 5;
}

AsyncImageDownloader::AsyncImageDownloader (const juce::String& url, Callback callbackToUse)
    : juce::Thread ("AsyncImageDownloader___" + url),
      callback (std::move (callbackToUse)),
      imageURL (url)
{
    startThread (juce::Thread::Priority::normal);
}

AsyncImageDownloader::~AsyncImageDownloader()
{
    signalThreadShouldExit();

    if (waitForThreadToExit (stopTimeoutMs))
        return;

    // Only now is the request cancelled: WebInputStream::cancel is safe once the stream
    // is connecting or reading, but not while connect is still setting the request up,
    // which it has normally long finished after 100 ms.
    {
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    // Waited for, never killed: see the class comment.
    waitForThreadToExit (-1);
}

bool AsyncImageDownloader::isPictureAddress (const juce::String& url)
{
    return url.startsWithIgnoreCase ("http");
}

juce::Image AsyncImageDownloader::decode (const juce::MemoryBlock& data)
{
    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

void AsyncImageDownloader::run()
{
    if (! isPictureAddress (imageURL))
        return;

    juce::MemoryBlock data;

    if (! readEntireResource (data))
        return;

    // A worker being stopped may hold a cut-off body; its owner no longer wants a tile.
    if (threadShouldExit())
        return;

    image = decode (data);

    if (callback != nullptr)
        callback (image);
}

bool AsyncImageDownloader::readEntireResource (juce::MemoryBlock& destData)
{
    // The stream is built here rather than by URL::readEntireBinaryStream so that the
    // destructor can cancel a connection that hangs.
    juce::WebInputStream stream (juce::URL (imageURL), false);
    stream.withNumRedirectsToFollow (maxRedirects);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return false;

        activeStream = &stream;
    }

    const juce::ScopeGuard forgetStream { [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    } };

    const auto connected = stream.connect (nullptr);

    bool opened = false;

    {
        // A cancel clears the stream's handle: do not look at it meanwhile.
        const juce::ScopedLock sl (streamLock);
        opened = connected && ! stream.isError();
    }

    if (! opened)
        return false;

    stream.readIntoMemoryBlock (destData);
    return true;
}
