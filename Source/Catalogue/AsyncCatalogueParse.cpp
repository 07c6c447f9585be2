#include "AsyncCatalogueParse.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <thread>

struct AsyncCatalogueParse::Job
{
    Callback callback;              // touched on the message thread only
    std::atomic<bool> cancelled { false };
};

AsyncCatalogueParse::Outcome AsyncCatalogueParse::parseWithCatalogueParser (const juce::String& reply)
{
    Outcome outcome;
    outcome.parsed = CatalogueParser::parse (reply, outcome.document);
    return outcome;
}

AsyncCatalogueParse::AsyncCatalogueParse (const juce::String& reply, Callback callback)
    : AsyncCatalogueParse (reply, std::move (callback), parseWithCatalogueParser)
{
}

AsyncCatalogueParse::AsyncCatalogueParse (const juce::String& reply, Callback callback, Parser parser)
    : job (std::make_shared<Job>())
{
    job->callback = std::move (callback);

    // Detached: the thread owns its share of the job and its own copy of the reply, so
    // nothing it touches goes away while it runs, and nobody has to wait for it.
    std::thread ([job = job, reply, parser = std::move (parser)]
    {
        auto outcome = std::make_shared<Outcome> (parser (reply));

        if (job->cancelled)
            return;

        juce::MessageManager::callAsync ([job, outcome]
        {
            if (! job->cancelled && job->callback)
                job->callback (*outcome);
        });
    }).detach();
}

AsyncCatalogueParse::~AsyncCatalogueParse()
{
    job->cancelled = true;
    job->callback = nullptr;
}
