#pragma once

#include "AsyncImageDownloader.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

/**
    Fetches and decodes the product pictures of a catalogue on a small fixed set of
    threads, however many entries the catalogue has, and hands each result to the
    message thread.

    Each fetch is the one AsyncImageDownloader makes (a plain GET within Limits,
    PictureDecoder for PNG and JPEG). On its worker, prepare turns the decoded picture
    into what is kept (the picture at the size the tile shows it) and the decoded one is
    dropped at once; deliver then gets that on the message thread, through a posted
    message rather than the message-manager lock, so no worker ever waits for the
    message thread. Nothing is delivered when no response came, as with the downloader.
    Fetches run in the order they were asked for.

    What a catalogue can cost is bounded: one picture is decoded at a time (a decode is
    at most PictureDecoder::maxSide squared), and the prepared pictures of one catalogue
    hold at most pictureBudgetBytes; a picture beyond that is delivered as a null image
    (its tile shows no picture).

    cancelAll, and the destructor, drop the queued fetches, end the running transfers at
    once and wait for the workers to leave their fetches; no delivery is made afterwards.
    Use the object on the message thread.
*/
class PictureFetchPool final
{
public:
    /** On the worker: what is kept of a decoded picture (may be a null image). */
    using Prepare = std::function<juce::Image (const juce::Image& decoded)>;

    /** On the message thread: the prepared picture. */
    using Deliver = std::function<void (const juce::Image& prepared)>;

    static constexpr int defaultThreads = 6;
    static constexpr size_t pictureBudgetBytes = 96 * 1024 * 1024;

    explicit PictureFetchPool (int numThreads = defaultThreads,
                               AsyncImageDownloader::Limits limits = {},
                               size_t budgetBytes = pictureBudgetBytes);
    ~PictureFetchPool();

    /** Queues the fetch of one picture. An address that is not http(s) is never fetched. */
    void fetch (const juce::String& url, Prepare prepare, Deliver deliver);

    /** Drops every fetch queued or running; nothing of them is delivered afterwards. */
    void cancelAll();

    /** The fetches queued or running. */
    int getNumJobs() const;

    int getNumThreads() const noexcept { return numThreads; }

private:
    class Worker;
    struct Generation;
    struct Request;

    std::shared_ptr<Request> takeNext (Worker& worker);
    void finished (Worker& worker);
    void run (Request& request, AsyncImageDownloader::Cancellation& cancellation);

    const int numThreads;
    const AsyncImageDownloader::Limits limits;
    const size_t budget;

    mutable std::mutex lock;
    std::condition_variable queueChanged, workerIdle;
    std::deque<std::shared_ptr<Request>> queue;   // guarded by lock
    std::shared_ptr<Generation> generation;       // guarded by lock
    int running = 0;                              // guarded by lock
    bool stopping = false;                        // guarded by lock
    juce::OwnedArray<Worker> workers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureFetchPool)
};
