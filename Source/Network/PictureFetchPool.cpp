#include "PictureFetchPool.h"

#include "PictureDecoder.h"

namespace
{
    // One decode at a time in the whole program: a decode can take up to 64 MiB.
    juce::CriticalSection& decodeLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }
}

/** What the fetches of one catalogue share: whether their results are still wanted, and
    what their prepared pictures hold. Posted deliveries keep it alive. */
struct PictureFetchPool::Generation
{
    std::atomic<bool> wanted { true };
    std::atomic<size_t> bytesKept { 0 };
};

class PictureFetchPool::Job final : public juce::ThreadPoolJob
{
public:
    Job (PictureFetchPool& ownerPool, const juce::String& address, Prepare prepareToUse, Deliver deliverToUse)
        : juce::ThreadPoolJob ("Picture " + address),
          owner (ownerPool),
          url (address),
          prepare (std::move (prepareToUse)),
          deliver (std::move (deliverToUse)),
          generation (ownerPool.generation)
    {
    }

    ~Job() override
    {
        owner.forget (this);
    }

    void cancel()
    {
        signalJobShouldExit();
        cancellation.cancel();
    }

    JobStatus runJob() override
    {
        if (! stillWanted())
            return jobHasFinished;

        const auto fetched = AsyncImageDownloader::fetchPicture (url, owner.limits, cancellation);

        if (! stillWanted() || ! fetched.responded)
            return jobHasFinished;

        juce::Image prepared;

        if (fetched.whole)
        {
            juce::Image decoded;

            {
                const juce::ScopedLock sl (decodeLock());

                if (! stillWanted())
                    return jobHasFinished;

                decoded = PictureDecoder::decode (fetched.body);
            }

            prepared = prepare != nullptr ? prepare (decoded) : decoded;
        }

        if (prepared.isValid())
        {
            const auto bytes = (size_t) prepared.getWidth() * (size_t) prepared.getHeight() * 4;

            if (generation->bytesKept.fetch_add (bytes) + bytes > owner.budget)
            {
                generation->bytesKept -= bytes;
                prepared = {};
            }
        }

        if (! stillWanted())
            return jobHasFinished;

        juce::MessageManager::callAsync ([g = generation, d = deliver, prepared]
        {
            if (g->wanted && d != nullptr)
                d (prepared);
        });

        return jobHasFinished;
    }

private:
    bool stillWanted() const
    {
        return generation->wanted && ! shouldExit() && ! cancellation.isCancelled();
    }

    PictureFetchPool& owner;
    const juce::String url;
    const Prepare prepare;
    const Deliver deliver;
    const std::shared_ptr<Generation> generation;
    AsyncImageDownloader::Cancellation cancellation;
};

PictureFetchPool::PictureFetchPool (int threads, AsyncImageDownloader::Limits limitsToUse, size_t budgetBytes)
    : numThreads (juce::jmax (1, threads)),
      limits (limitsToUse),
      budget (budgetBytes),
      generation (std::make_shared<Generation>()),
      pool (numThreads)
{
}

PictureFetchPool::~PictureFetchPool()
{
    cancelAll();
}

void PictureFetchPool::fetch (const juce::String& url, Prepare prepare, Deliver deliver)
{
    if (! AsyncImageDownloader::isPictureAddress (url))
        return;

    auto* job = new Job (*this, url, std::move (prepare), std::move (deliver));

    {
        const juce::ScopedLock sl (jobsLock);
        jobs.add (job);
    }

    // The pool owns the job from here and deletes it when it has run or been removed.
    pool.addJob (job, true);
}

void PictureFetchPool::cancelAll()
{
    generation->wanted = false;
    generation = std::make_shared<Generation>();

    {
        // Under the lock no job can finish deleting itself, so each one stays valid.
        const juce::ScopedLock sl (jobsLock);

        for (auto* job : jobs)
            job->cancel();
    }

    // Queued jobs go at once; running ones leave as soon as their transfer or decode has
    // ended. Waited for, never killed: a killed worker could leave libcurl's locks held.
    pool.removeAllJobs (true, -1);
}

int PictureFetchPool::getNumJobs() const
{
    const juce::ScopedLock sl (jobsLock);
    return jobs.size();
}

void PictureFetchPool::forget (Job* job)
{
    const juce::ScopedLock sl (jobsLock);
    jobs.removeFirstMatchingValue (job);
}
