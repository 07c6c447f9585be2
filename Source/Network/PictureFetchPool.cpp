/*
 * Downloads pictures on a fixed set of worker threads that take requests from one queue, oldest
 * first. A worker fetches, decodes and prepares a picture, then posts its delivery to the message
 * thread. One lock guards the queue, the running count and the current generation, and is not held
 * during a download or decode. Each request carries the generation it was queued under, so
 * cancelAll() disowns old work by clearing that generation's flag and starting another.
 */
#include "PictureFetchPool.h"

#include "PictureDecoder.h"

namespace
{
    // One decode at a time in the whole program: a decode can take up to 64 MiB.
    std::mutex& decodeLock()
    {
        static std::mutex lock;
        return lock;
    }
}

/** What the fetches of one catalogue share: whether their results are still wanted, and
    what their prepared pictures hold. Posted deliveries keep it alive. */
struct PictureFetchPool::Generation
{
    std::atomic<bool> wanted { true };
    // Not lowered when a delivered picture is later released; the count starts again from zero
    // only with a new generation.
    std::atomic<size_t> bytesKept { 0 };
};

struct PictureFetchPool::Request
{
    juce::String url;
    Prepare prepare;
    Deliver deliver;
    std::shared_ptr<Generation> generation;
};

class PictureFetchPool::Worker final : public juce::Thread
{
public:
    explicit Worker (PictureFetchPool& ownerPool)
        : juce::Thread ("Picture fetch"), owner (ownerPool)
    {
    }

    void run() override
    {
        while (auto request = owner.takeNext (*this))
        {
            owner.run (*request, *cancellation);
            owner.finished (*this);
        }
    }

    // Both guarded by the pool's lock.
    std::shared_ptr<AsyncImageDownloader::Cancellation> cancellation;
    bool busy = false;

private:
    PictureFetchPool& owner;
};

PictureFetchPool::PictureFetchPool (int threads, AsyncImageDownloader::Limits limitsToUse, size_t budgetBytes)
    : numThreads (juce::jmax (1, threads)),
      limits (limitsToUse),
      budget (budgetBytes),
      generation (std::make_shared<Generation>())
{
    for (int i = 0; i < numThreads; ++i)
        workers.add (std::make_unique<Worker> (*this))->startThread();
}

PictureFetchPool::~PictureFetchPool()
{
    cancelAll();

    {
        const std::lock_guard<std::mutex> l (lock);
        // Set under the lock, so that a worker about to sleep cannot miss the wake-up and leave
        // stopThread (-1) waiting forever.
        stopping = true;
    }

    queueChanged.notify_all();

    for (auto* worker : workers)
        worker->stopThread (-1);
}

void PictureFetchPool::fetch (const juce::String& url, Prepare prepare, Deliver deliver)
{
    if (! AsyncImageDownloader::isPictureAddress (url))
        return;

    {
        const std::lock_guard<std::mutex> l (lock);
        queue.push_back (std::make_shared<Request> (Request { url, std::move (prepare), std::move (deliver), generation }));
    }

    queueChanged.notify_one();
}

// Must not be called from a prepare function: that runs on a worker counted in running, so the
// wait below would never end.
void PictureFetchPool::cancelAll()
{
    std::unique_lock<std::mutex> l (lock);

    generation->wanted = false;
    generation = std::make_shared<Generation>();
    queue.clear();

    for (auto* worker : workers)
        if (worker->busy && worker->cancellation != nullptr)
            worker->cancellation->cancel();

    // Running fetches leave as soon as their transfer or decode has ended. Waited for,
    // never killed: a killed worker could leave libcurl's locks held.
    workerIdle.wait (l, [this] { return running == 0; });
}

int PictureFetchPool::getNumJobs() const
{
    const std::lock_guard<std::mutex> l (lock);
    return (int) queue.size() + running;
}

std::shared_ptr<PictureFetchPool::Request> PictureFetchPool::takeNext (Worker& worker)
{
    std::unique_lock<std::mutex> l (lock);
    queueChanged.wait (l, [this] { return stopping || ! queue.empty(); });

    if (stopping)
        return nullptr;

    auto request = std::move (queue.front());
    queue.pop_front();

    // Done under the same lock as the pop, so cancelAll() finds a request either queued or
    // running, never in between.
    worker.cancellation = std::make_shared<AsyncImageDownloader::Cancellation>();
    worker.busy = true;
    ++running;
    return request;
}

void PictureFetchPool::finished (Worker& worker)
{
    {
        const std::lock_guard<std::mutex> l (lock);
        worker.busy = false;
        worker.cancellation.reset();
        --running;
    }

    workerIdle.notify_all();
}

void PictureFetchPool::run (Request& request, AsyncImageDownloader::Cancellation& cancellation)
{
    const auto& current = request.generation;
    const auto stillWanted = [&] { return current->wanted && ! cancellation.isCancelled(); };

    if (! stillWanted())
        return;

    const auto fetched = AsyncImageDownloader::fetchPicture (request.url, limits, cancellation);

    // Without a response nothing is delivered; a response that is not whole still delivers a null
    // image.
    if (! stillWanted() || ! fetched.responded)
        return;

    juce::Image prepared;

    if (fetched.whole)
    {
        juce::Image decoded;

        {
            const std::lock_guard<std::mutex> l (decodeLock());

            if (! stillWanted())
                return;

            decoded = PictureDecoder::decode (fetched.body);
        }

        // A picture the decoder refused reaches prepare as a null image.
        prepared = request.prepare != nullptr ? request.prepare (decoded) : decoded;
    }

    if (prepared.isValid())
    {
        const auto bytes = (size_t) prepared.getWidth() * (size_t) prepared.getHeight() * 4;

        // fetch_add returns the total before this picture. With a budget of 1,000,000 and 944,784
        // kept, a 324 x 243 picture (314,928 bytes) would make 1,259,712, so its share is taken
        // back and a null image is delivered.
        if (current->bytesKept.fetch_add (bytes) + bytes > budget)
        {
            current->bytesKept -= bytes;
            prepared = {};
        }
    }

    if (! stillWanted())
        return;

    juce::MessageManager::callAsync ([g = current, d = request.deliver, prepared]
    {
        // Tested again because cancelAll() may have run while the delivery was waiting in the
        // message queue.
        if (g->wanted && d != nullptr)
            d (prepared);
    });
}
