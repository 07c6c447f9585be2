#include "AsyncCatalogueParse.h"

#include <atomic>

/** What the posted outcome needs to reach its callback, or to find it gone. Shared
    with the posted message, which may be delivered after the object has gone. */
struct AsyncCatalogueParse::Delivery
{
    Callback callback;              // touched on the message thread only
    std::atomic<bool> cancelled { false };
};

class AsyncCatalogueParse::ParseThread final : public juce::Thread
{
public:
    ParseThread (const juce::String& replyToParse, std::shared_ptr<Delivery> deliveryToUse, Parser parserToUse)
        : juce::Thread ("Catalogue parse"),
          reply (replyToParse),
          delivery (std::move (deliveryToUse)),
          parser (std::move (parserToUse))
    {
    }

    void run() override
    {
        const CatalogueParser::StopCheck shouldStop = [this] { return threadShouldExit(); };
        auto outcome = std::make_shared<Outcome> (parser (reply, shouldStop));

        if (threadShouldExit() || delivery->cancelled)
            return;

        juce::MessageManager::callAsync ([d = delivery, outcome]
        {
            if (! d->cancelled && d->callback)
                d->callback (*outcome);
        });
    }

private:
    const juce::String reply;
    const std::shared_ptr<Delivery> delivery;
    const Parser parser;
};

AsyncCatalogueParse::Outcome AsyncCatalogueParse::parseWithCatalogueParser (const juce::String& reply,
                                                                           const CatalogueParser::StopCheck& shouldStop)
{
    Outcome outcome;
    outcome.parsed = CatalogueParser::parse (reply, outcome.document, shouldStop);
    return outcome;
}

AsyncCatalogueParse::AsyncCatalogueParse (const juce::String& reply, Callback callback)
    : AsyncCatalogueParse (reply, std::move (callback), parseWithCatalogueParser)
{
}

AsyncCatalogueParse::AsyncCatalogueParse (const juce::String& reply, Callback callback, Parser parser)
    : delivery (std::make_shared<Delivery>())
{
    delivery->callback = std::move (callback);
    thread = std::make_unique<ParseThread> (reply, delivery, std::move (parser));
    thread->startThread();
}

AsyncCatalogueParse::~AsyncCatalogueParse()
{
    delivery->cancelled = true;
    delivery->callback = nullptr;

    // Joined, never killed: the parser checks the request at every element, so this
    // wait is short, and a killed thread could leave the allocator's locks held.
    thread->signalThreadShouldExit();
    thread->waitForThreadToExit (-1);
}

bool AsyncCatalogueParse::isParsing() const
{
    return thread->isThreadRunning();
}
