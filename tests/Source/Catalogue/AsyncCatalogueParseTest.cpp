#include "Catalogue/AsyncCatalogueParse.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
    /** A parser that waits until the test lets it go, and notes where it ran. */
    struct HeldParser
    {
        // The three members are shared pointers, and make() copies them into the parser, so a
        // parser still running after the test has left its scope has valid objects to use.
        std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent>();
        std::shared_ptr<std::atomic<bool>> started = std::make_shared<std::atomic<bool>> (false);
        std::shared_ptr<std::atomic<bool>> ranOnMessageThread = std::make_shared<std::atomic<bool>> (false);

        AsyncCatalogueParse::Parser make() const
        {
            return [release = release, started = started, onMessageThread = ranOnMessageThread] (const juce::String& reply,
                                                                                                const CatalogueParser::StopCheck& shouldStop)
            {
                *onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                *started = true;

                for (int waited = 0; waited < 20000 && ! shouldStop() && ! release->wait (10); waited += 10) {}

                return AsyncCatalogueParse::parseWithCatalogueParser (reply, shouldStop);
            };
        }
    };
}

TEST (AsyncCatalogueParse, ParsesOffTheMessageThreadAndDeliversOnIt)
{
    const HeldParser parser;
    int calls = 0;
    bool deliveredOnMessageThread = false;
    juce::String result;
    int entries = -1;
    bool keptDocument = false;

    AsyncCatalogueParse parse ("<Downloads><File/><File/></Downloads>", [&] (AsyncCatalogueParse::Outcome& outcome)
    {
        ++calls;
        deliveredOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        result = outcome.parsed.result;
        entries = outcome.parsed.files.size();
        keptDocument = outcome.document != nullptr;
    }, parser.make());

    // The message loop runs on while the parse is held.
    ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return parser.started->load(); }));
    // A message posted now is handled although the parse is still held, which shows that the loop
    // is not blocked. The outcome must not have arrived by then.
    bool messageHandled = false;
    juce::MessageManager::callAsync ([&] { messageHandled = true; });
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return messageHandled; }));
    EXPECT_EQ (calls, 0);

    parser.release->signal();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return calls == 1; }));
    EXPECT_FALSE (parser.ranOnMessageThread->load());
    EXPECT_TRUE (deliveredOnMessageThread);
    EXPECT_EQ (result, "OK");
    EXPECT_EQ (entries, 2);
    EXPECT_TRUE (keptDocument);

    // Pumps on for a moment so that a second delivery would be counted.
    testing_support::pump (100);
    EXPECT_EQ (calls, 1);
}

TEST (AsyncCatalogueParse, RefusedRepliesKeepNoDocument)
{
    // The optional shows whether the callback ran at all, and keptDocument starts as true so that
    // only the callback can make it false.
    std::optional<juce::String> result;
    bool keptDocument = true;

    AsyncCatalogueParse parse ("<Downloads><?x?>a</Downloads>", [&] (AsyncCatalogueParse::Outcome& outcome)
    {
        result = outcome.parsed.result;
        keptDocument = outcome.document != nullptr;
    });

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return result.has_value(); }));
    EXPECT_EQ (*result, "KO");
    EXPECT_FALSE (keptDocument);
}

TEST (AsyncCatalogueParse, AnOutcomeNotYetDeliveredIsDroppedWithTheObject)
{
    // The object is deleted once while its parser is still held and once when the parser has been
    // released and given time to finish.
    for (const bool parsedBeforeDeletion : { false, true })
    {
        const HeldParser parser;
        // The counter is shared with the callback, so a late call would be counted and not write
        // to a variable that is gone.
        auto calls = std::make_shared<int> (0);

        auto parse = std::make_unique<AsyncCatalogueParse> ("<Downloads/>", [calls] (AsyncCatalogueParse::Outcome&) { ++*calls; },
                                                            parser.make());
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return parser.started->load(); }));

        if (parsedBeforeDeletion)
        {
            // Finished and posted, but not yet delivered.
            parser.release->signal();
            // Sleeping does not pump messages, so an outcome posted in this time stays in the
            // queue.
            juce::Thread::sleep (50);
        }

        parse.reset();
        // Lets the held parser go in the first round; in the second it was released before. The
        // pumping after it gives a stray delivery the chance to show up.
        parser.release->signal();
        testing_support::pump (300);
        EXPECT_EQ (*calls, 0) << parsedBeforeDeletion;
    }
}

TEST (AsyncCatalogueParse, DestroyingItMidParseStopsTheParseAndEndsItsThread)
{
    // A catalogue of 50,000 entries whose parse is slowed at every element, so that it
    // is surely under way when the object goes.
    juce::MemoryOutputStream catalogue;
    catalogue << "<Downloads>";

    for (int i = 0; i < 50000; ++i)
        catalogue << "<File CAT=\"1\"><n" << i << ">P</n" << i << "></File>";

    catalogue << "</Downloads>";

    auto started = std::make_shared<std::atomic<bool>> (false);
    auto returned = std::make_shared<std::atomic<bool>> (false);
    auto stopped = std::make_shared<std::atomic<bool>> (false);
    auto calls = std::make_shared<int> (0);

    auto parse = std::make_unique<AsyncCatalogueParse> (catalogue.toString(), [calls] (AsyncCatalogueParse::Outcome&) { ++*calls; },
        [started, returned, stopped] (const juce::String& reply, const CatalogueParser::StopCheck& shouldStop)
        {
            *started = true;
            auto outcome = AsyncCatalogueParse::parseWithCatalogueParser (reply, [&shouldStop]
            {
                juce::Thread::sleep (1);
                return shouldStop();
            });
            *stopped = outcome.parsed.stopped;
            *returned = true;
            return outcome;
        });

    ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return started->load(); }));
    juce::Thread::sleep (50);
    ASSERT_TRUE (parse->isParsing());

    // On a thread with a deadline, so that a join that never ends fails the test.
    auto owner = std::make_shared<std::unique_ptr<AsyncCatalogueParse>> (std::move (parse));
    ASSERT_TRUE (testing_support::finishesWithin ([owner] { owner->reset(); }, 5000));

    // The parse ended before the object had gone: nothing of it runs on.
    EXPECT_TRUE (returned->load());
    EXPECT_TRUE (stopped->load());

    testing_support::pump (200);
    EXPECT_EQ (*calls, 0);
}
