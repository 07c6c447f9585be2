/*
 * Drives PictureFetchPool against a LoopbackHttpServer and checks its thread limit, its memory
 * budget and how it ends. A fetch takes an address, a function that prepares the decoded picture
 * and one that receives the result on the message thread. Tests that expect results pump the
 * message loop; those that stop a pool mid-transfer wait without pumping, so that a delivery
 * cannot slip in first, and then ask the server whether its connections are gone.
 */
#include "LoopbackHttpServer.h"
#include "Network/PictureFetchPool.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    /** The threads of this process that fetch pictures: the pool's workers and any
        thread they start (a thread takes its name from the one that starts it). */
    int countFetchThreads()
    {
        return testing_support::countThreadsNamed ("Picture fetch");
    }

    class PictureFetchPoolTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const auto png = tile_tests::encodePng (tile_tests::makeSolidPicture (40, 30, juce::Colours::blue));
            server.setReply ("/picture.png", LoopbackHttpServer::Reply::ok (png));

            // A whole picture that takes seconds to arrive.
            server.setReply ("/slow.png", LoopbackHttpServer::Reply::trickle (png, 16, 50));
        }

        // Belongs to the fixture, so it outlives the pools, which are local to the test bodies.
        LoopbackHttpServer server;
    };
}

TEST_F (PictureFetchPoolTest, ManyPicturesShareTheFixedThreadsAndArriveOnTheMessageThread)
{
    int delivered = 0, valid = 0;
    bool allOnMessageThread = true;

    {
        // The inner scope destroys the pool before the counters, which the callbacks hold by
        // reference.
        PictureFetchPool pool;

        for (int i = 0; i < 300; ++i)
            pool.fetch (server.getUrl ("/picture.png?" + juce::String (i)),
                        [] (const juce::Image& decoded) { return decoded.rescaled (20, 15); },
                        [&] (const juce::Image& prepared)
                        {
                            // Plain variables are enough because the callbacks run on the thread
                            // that pumps and reads them; the flag below checks just that.
                            ++delivered;
                            // The server's picture is 40 wide, so a width of 20 proves that the
                            // prepared picture arrived and not the decoded one.
                            valid += prepared.getWidth() == 20 ? 1 : 0;
                            allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
                        });

        int mostThreads = 0;
        ASSERT_TRUE (testing_support::pumpUntil ([&]
        {
            // Sampled whenever the condition is checked, while the pictures are still loading; the
            // peak is compared once all have arrived.
            mostThreads = juce::jmax (mostThreads, countFetchThreads());
            return delivered == 300;
        }, 20000));

        EXPECT_LE (mostThreads, PictureFetchPool::defaultThreads);
    }

    EXPECT_EQ (valid, 300);
    EXPECT_TRUE (allOnMessageThread);
}

// At 4 bytes a pixel a prepared picture takes 20 * 15 * 4 = 1200 bytes, so the budget of 3600
// holds three. The other five fetches must still call back, with an invalid image, or a caller
// would wait for ever.
TEST_F (PictureFetchPoolTest, PicturesBeyondTheBudgetArriveWithoutAPicture)
{
    int delivered = 0, valid = 0;

    // Room for three prepared pictures of 20 x 15.
    PictureFetchPool pool (PictureFetchPool::defaultThreads, {}, 3 * 20 * 15 * 4);

    for (int i = 0; i < 8; ++i)
        pool.fetch (server.getUrl ("/picture.png"),
                    [] (const juce::Image& decoded) { return decoded.rescaled (20, 15); },
                    [&] (const juce::Image& prepared) { ++delivered; valid += prepared.isValid() ? 1 : 0; });

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return delivered == 8; }, 20000));
    EXPECT_EQ (valid, 3);
}

TEST_F (PictureFetchPoolTest, DestroyingThePoolMidLoadEndsEveryTransferAtOnceAndDeliversNothing)
{
    for (const bool cancelOnly : { false, true })
    {
        // Shared with the callbacks, so a late delivery would still find a live counter.
        auto delivered = std::make_shared<int> (0);
        auto pool = std::make_unique<PictureFetchPool>();

        // Far more fetches than threads, so that stopping has to deal with waiting jobs as well as
        // running transfers.
        for (int i = 0; i < 2000; ++i)
            pool->fetch (server.getUrl ("/slow.png?" + juce::String (i)), nullptr, [delivered] (const juce::Image&) { ++*delivered; });

        // Once the server sees one connection per worker, all workers are in the middle of a slow
        // reply. Not pumping keeps the message thread from delivering anything meanwhile.
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return server.getActiveConnections() == PictureFetchPool::defaultThreads; }, 10000));

        const auto start = juce::Time::getMillisecondCounterHiRes();

        if (cancelOnly)
            pool->cancelAll();
        else
            pool.reset();

        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        RecordProperty (cancelOnly ? "cancelMilliseconds" : "destroyMilliseconds", juce::String (elapsed, 1).toStdString());

        // A hang guard only; the figure itself is recorded above.
        EXPECT_LT (elapsed, 3000.0);

        // The pool is null after the reset; just the cancelled one is still there to be asked.
        if (pool != nullptr)
        {
            EXPECT_EQ (pool->getNumJobs(), 0);
        }

        // Every transfer has ended: the server holds no connection, without a time-out.
        EXPECT_TRUE (server.waitUntilIdle (2000));

        // A callback posted despite the stop would sit in the message queue, so the loop has to
        // run before the count means anything.
        testing_support::pump (200);
        EXPECT_EQ (*delivered, 0);
    }
}

TEST_F (PictureFetchPoolTest, ADestroyedFetchEndsItsTransferMidBody)
{
    // This body has no end, so the connection can close only because the client gives it up.
    server.setReply ("/endless", LoopbackHttpServer::Reply::endlessChunks (16 * 1024, 5));

    for (int run = 0; run < 5; ++run)
    {
        auto pool = std::make_unique<PictureFetchPool> (1);
        pool->fetch (server.getUrl ("/endless"), nullptr, nullptr);
        // Waits for body bytes, not just a connection, so that the pool is destroyed while its
        // worker is reading the body.
        ASSERT_TRUE (testing_support::waitWithoutPumping ([&] { return server.getBodyBytesSent() > 0 && server.getActiveConnections() == 1; }, 5000));

        pool.reset();
        EXPECT_TRUE (server.waitUntilIdle (2000)) << run;
    }
}
