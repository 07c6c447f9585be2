/*
 * Checks AsyncHttpStringGet against servers on the local machine: which text its callback gets,
 * when, on which thread, and what happens once the worker is destroyed. A test sets up the
 * server's replies first, then makes an Outcomes record, then starts a worker that writes into it,
 * and runs the message loop until the awaited texts have come. The record is declared before its
 * worker, so it is destroyed after it and the callback has somewhere to write. Table-driven tests
 * cover reply kinds, redirect limits and body size or read time limits. Single tests cover late
 * replies, replacement, destruction during a request and certificate refusal.
 */
#include "Network/AsyncHttpStringGet.h"

#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "RedirectCases.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::pump;
using testing_support::pumpUntil;
using Reply = LoopbackHttpServer::Reply;

namespace
{
    /** The outcomes one worker delivered, when, and on which thread. */
    struct Outcomes
    {
        // Runs parallel to millisecondsAfterStart: each callback adds one entry to both, so the
        // same index describes the same delivery.
        juce::StringArray texts;
        juce::Array<double> millisecondsAfterStart;
        bool allOnMessageThread = true;
        // Taken when the record is built, which is just before the worker is made, so measured
        // times include the worker's own construction.
        double start = juce::Time::getMillisecondCounterHiRes();

        double elapsed() const { return juce::Time::getMillisecondCounterHiRes() - start; }

        /** Waits for this many outcomes, however long a busy machine takes to bring them. */
        bool waitFor (int count, int timeoutMs = 10000) const
        {
            // Uses >= so that a surplus outcome does not stall the wait; comparing the whole list
            // afterwards is what exposes it.
            return pumpUntil ([this, count] { return texts.size() >= count; }, timeoutMs);
        }

        /** Runs the loop until the given time after the start, or until more than count
            outcomes have come: time for a stray delivery to show. */
        void stayQuietUntil (double untilMs, int count) const
        {
            // The timeout is the time left plus 100 ms, so normally the condition ends the wait
            // and not the timeout. At 2000 ms with untilMs 2600 it is 600 + 100 = 700. Once the
            // moment has passed, jmax turns the negative remainder into 0.
            pumpUntil ([=] { return elapsed() >= untilMs || texts.size() > count; },
                       (int) juce::jmax (0.0, untilMs - elapsed()) + 100);
        }

        // The returned function holds a bare pointer to this record, so the record must neither
        // move nor die while a worker can still call it.
        std::function<void (const juce::String&)> recorder()
        {
            return [this] (const juce::String& text)
            {
                texts.add (text);
                millisecondsAfterStart.add (juce::Time::getMillisecondCounterHiRes() - start);
                allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
            };
        }
    };

    struct FetchCase
    {
        const char* name;
        // Runs in the test body before the worker exists, so the replies are in place when the
        // first request arrives.
        std::function<juce::String (LoopbackHttpServer&)> prepare;   // sets the server up, returns the address
        std::vector<std::string> expected;                          // UTF-8
    };

    // GoogleTest finds this by argument-dependent lookup and shows the case name in its messages
    // instead of a dump of the object's bytes.
    void PrintTo (const FetchCase& c, std::ostream* os) { *os << c.name; }

    // Turns the table's plain strings into JUCE ones only while a test runs.
    juce::StringArray toStrings (const std::vector<std::string>& texts)
    {
        juce::StringArray result;

        for (const auto& t : texts)
            result.add (juce::String::fromUTF8 (t.c_str()));

        return result;
    }

    // Text beyond ASCII, to show the body arrives as UTF-8 text unchanged.
    const char* const bodyUtf8 = "<Downloads BaseURL=\"http://example.invalid/\"><File Name=\"Gr\xc3\xbc\xc3\x9f" "e\"/></Downloads>";

    std::vector<FetchCase> fetchCases()
    {
        // Made inside each case: JUCE objects kept in static test tables outlive JUCE's leak check.
        const std::string text = bodyUtf8;
        // Both lambdas read a namespace-scope constant and so capture nothing. The [=] cases below
        // copy them into the static table, and the assertion proves that those copies carry no
        // JUCE object along.
        const auto chunk = [] { return juce::String::fromUTF8 (bodyUtf8); };
        const auto bytes = [] { return juce::MemoryBlock (bodyUtf8, strlen (bodyUtf8)); };
        static_assert (std::is_empty_v<decltype (chunk)> && std::is_empty_v<decltype (bytes)>);

        // Three kinds of ending are told apart: a 200 gives its body, even an empty one, as a
        // single text; an HTTP error gives "Error" and the status, not the error page; and a
        // transfer that fails or cannot start gives "Error TIMEOUT".
        return {
            { "BodyOfA200", [=] (auto& s) { s.setReply ("/c", Reply::text (chunk())); return s.getUrl ("/c?lang=en"); }, { text } },
            { "EmptyBody", [] (auto& s) { s.setReply ("/c", Reply::text ({})); return s.getUrl ("/c"); }, { "" } },
            { "NotFound", [] (auto& s) { s.setReply ("/c", Reply::htmlError (404)); return s.getUrl ("/c"); }, { "Error 404" } },
            { "ServerError", [] (auto& s) { s.setReply ("/c", Reply::htmlError (500)); return s.getUrl ("/c"); }, { "Error 500" } },
            { "NoContentLength", [=] (auto& s) { s.setReply ("/c", Reply::withoutLength (bytes())); return s.getUrl ("/c"); }, { text } },
            { "RedirectChain", [=] (auto& s)
                {
                    // The chain /a, /b, /c, /d mixes status codes and both forms of target, a bare
                    // path and a full address. Only /d holds the text, so it arrives only if every
                    // hop was followed.
                    s.setReply ("/a", Reply::redirect ("/b", 301));
                    s.setReply ("/b", Reply::redirect (s.getUrl ("/c"), 302));
                    s.setReply ("/c", Reply::redirect ("/d", 307));
                    s.setReply ("/d", Reply::text (chunk()));
                    return s.getUrl ("/a");
                }, { text } },
            { "EndlessRedirects", [] (auto& s) { s.setReply ("/loop", Reply::redirect ("/loop")); return s.getUrl ("/loop"); }, { "Error TIMEOUT" } },
            { "BodyShorterThanAnnounced", [=] (auto& s) { s.setReply ("/c", Reply::announcingMore (bytes(), 100000)); return s.getUrl ("/c"); }, { "Error TIMEOUT" } },
            { "ResetMidBody", [] (auto& s) { s.setReply ("/c", Reply::resetAfter (LoopbackHttpServer::makeBody (200000), 1000)); return s.getUrl ("/c"); }, { "Error TIMEOUT" } },
            { "ConnectionRefused", [] (auto& s) { return s.getRefusedUrl ("/c"); }, { "Error TIMEOUT" } },
            { "FtpAddress", [] (auto& s) { return "ftp://127.0.0.1:" + juce::String (s.getPort()) + "/c"; }, { "Error TIMEOUT" } },
            { "EmptyAddress", [] (auto&) { return juce::String(); }, { "Error TIMEOUT" } },
            { "CapitalScheme", [=] (auto& s) { s.setReply ("/c", Reply::text (chunk())); return s.getUrl ("/c").replace ("http://", "HTTP://"); }, { text } },
        };
    }

    class FetchOutcome : public ::testing::TestWithParam<FetchCase> {};
}

TEST_P (FetchOutcome, IsDeliveredOnceOnTheMessageThread)
{
    LoopbackHttpServer server;
    const auto address = GetParam().prepare (server);

    Outcomes outcomes;
    AsyncHttpStringGet worker (address, outcomes.recorder(), 2);
    const auto expected = toStrings (GetParam().expected);

    // Stops here if nothing came, since the quiet period below is reckoned from the last delivery.
    // A body at 50 ms gives max(2600, 1150) = 2600, past the give-up tick; a timeout at 2000 ms
    // gives 3100, past the tick after it.
    ASSERT_TRUE (outcomes.waitFor (expected.size())) << "nothing arrived";

    // Then nothing more: not the give-up tick, which a delivered body must have stopped,
    // nor a second "Error TIMEOUT" a tick later.
    outcomes.stayQuietUntil (juce::jmax (2600.0, outcomes.millisecondsAfterStart.getLast() + 1100.0), expected.size());

    EXPECT_EQ (outcomes.texts, expected);
    EXPECT_TRUE (outcomes.allOnMessageThread);

    // The give-up comes with the second one-second tick, not before and not a tick later.
    // JUCE's timer thread counts a new timer's first second from its own last wake-up,
    // up to 100 ms before the timer started, so the first tick can come that much early.
    if (outcomes.texts == juce::StringArray { "Error TIMEOUT" })
    {
        // Two ticks are nominally 2000 ms; 100 ms early makes 1900, and 50 ms of slack gives 1850.
        // The upper bound is the earliest moment of a third tick, 3000 - 100 = 2900.
        EXPECT_GE (outcomes.millisecondsAfterStart[0], 1850.0);
        EXPECT_LT (outcomes.millisecondsAfterStart[0], 2900.0);
    }
}

// The last argument builds the test name suffix, so case names must be unique and contain only
// characters GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P (ServerBehaviours, FetchOutcome, ::testing::ValuesIn (fetchCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (AsyncHttpStringGet, SendsTheRequestWithItsQueryAndNothingForOtherSchemes)
{
    LoopbackHttpServer server;
    server.setReply ("/", Reply::text ("counted"));

    Outcomes outcomes;
    AsyncHttpStringGet counter (server.getUrl ("/?a=dl&b=42"), outcomes.recorder(), 2);
    // Aims at the same port as the counter worker, so a request sent for this scheme would land in
    // the same list.
    AsyncHttpStringGet ftp ("ftp://127.0.0.1:" + juce::String (server.getPort()) + "/", [] (const juce::String&) {}, 2);

    ASSERT_TRUE (pumpUntil ([&] { return outcomes.texts.size() == 1; }));
    // Compares the whole list, so a repeated request, a lost query or a stray one from the other
    // worker fails alike.
    EXPECT_EQ (server.getRequests(), juce::StringArray { "/?a=dl&b=42" });
}

TEST (AsyncHttpStringGet, AReplyAfterTheTimeoutIsStillDelivered)
{
    LoopbackHttpServer server;
    server.setReply ("/late", Reply::delayed (2500, juce::MemoryBlock ("late list", 9)));

    Outcomes outcomes;
    AsyncHttpStringGet worker (server.getUrl ("/late"), outcomes.recorder(), 2);

    ASSERT_TRUE (pumpUntil ([&] { return outcomes.texts.size() == 2; }, 6000));
    // Leaves time for a third outcome to show before the lists are compared.
    pump (300);

    EXPECT_EQ (outcomes.texts, (juce::StringArray { "Error TIMEOUT", "late list" }));
    EXPECT_GE (outcomes.millisecondsAfterStart[0], 1850.0);     // the early first tick, as above
    EXPECT_LT (outcomes.millisecondsAfterStart[0], 2500.0);
    // The server holds the reply back for 2500 ms after a request that cannot precede the start,
    // so an earlier second text could not be the reply.
    EXPECT_GE (outcomes.millisecondsAfterStart[1], 2500.0);
    EXPECT_TRUE (outcomes.allOnMessageThread);
}

TEST (AsyncHttpStringGet, ReplacingTheWorkerDropsTheOldCallback)
{
    LoopbackHttpServer server;
    server.setReply ("/slow", Reply::delayed (300, juce::MemoryBlock ("old", 3)));
    server.setReply ("/fast", Reply::text ("posted"));
    server.setReply ("/new", Reply::text ("new"));

    // One record for each worker, so a stray text can be traced to the worker that delivered it.
    Outcomes old, posted, current;
    std::unique_ptr<AsyncHttpStringGet> request;

    // The reply is still on its way when the worker is replaced ...
    request = std::make_unique<AsyncHttpStringGet> (server.getUrl ("/slow"), old.recorder(), 2);
    // Without this wait the worker might be replaced before its request went out, and the case of
    // a reply under way would go untested.
    ASSERT_TRUE (server.waitForRequests (1));

    // ... or already posted to the message thread but not yet delivered.
    request = std::make_unique<AsyncHttpStringGet> (server.getUrl ("/fast"), posted.recorder(), 2);
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    // Sleeps instead of pumping on purpose: the message loop must stand still so that the posted
    // reply stays in the queue undelivered.
    while (request->isRequestRunning() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);

    // Tells a finished request from a loop that merely ran into its five-second deadline.
    ASSERT_FALSE (request->isRequestRunning());

    // The new worker is fully built before the assignment destroys the old one, so the two overlap
    // briefly.
    request = std::make_unique<AsyncHttpStringGet> (server.getUrl ("/new"), current.recorder(), 2);
    // This is the first run of the message loop since the fast reply was posted, so a leftover
    // delivery would surface from here on.
    ASSERT_TRUE (current.waitFor (1));

    // The slow reply has been sent, and the replaced workers' give-up time has passed.
    EXPECT_TRUE (server.waitUntilIdle (5000));
    old.stayQuietUntil (2600.0, 0);

    EXPECT_TRUE (old.texts.isEmpty());
    EXPECT_TRUE (posted.texts.isEmpty());
    EXPECT_EQ (current.texts, juce::StringArray { "new" });
}

TEST (AsyncHttpStringGet, AWorkerStuckInItsRequestIsLetGoWithoutHarm)
{
    LoopbackHttpServer server;
    server.setReply ("/silent", Reply::silent());

    Outcomes outcomes;
    auto worker = std::make_unique<AsyncHttpStringGet> (server.getUrl ("/silent"), outcomes.recorder(), 2);
    // Together with the next check, makes sure the request is really waiting on the mute server
    // when the worker is destroyed.
    ASSERT_TRUE (server.waitForRequests (1));
    ASSERT_TRUE (worker->isRequestRunning());

    const auto before = juce::Time::getMillisecondCounterHiRes();
    worker.reset();
    // The server sends no answer at all, so a destructor that waited for the reply would overrun
    // this limit.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 1000.0);

    // The request thread ends on its own and leaves the server.
    EXPECT_TRUE (server.waitUntilIdle (3000));

    // Runs past the second tick, when a timer that outlived its worker would report a timeout.
    pump (2500);
    EXPECT_TRUE (outcomes.texts.isEmpty());
}

TEST (AsyncHttpStringGet, WorkersReplacedWhileRepliesRaceInNeverCallBackAfterTheyAreGone)
{
    LoopbackHttpServer server;
    server.setReply ("/r", Reply::text ("reply"));

    constexpr int rounds = 150;
    // One flag per round, set once that round's worker is gone. The flags and counters are
    // declared before the worker, so they outlive the callbacks that refer to them.
    std::vector<bool> destroyed (rounds, false);
    int lateCallbacks = 0, deliveries = 0;
    std::unique_ptr<AsyncHttpStringGet> request;
    // The fixed seed repeats the same series of waits in each run, though thread timing still
    // varies.
    juce::Random random (1234);

    for (int i = 0; i < rounds; ++i)
    {
        // Keeps the old worker alive while its successor is built, then destroys it explicitly, so
        // the flag can be set right after its destructor returns.
        auto previous = std::move (request);
        request = std::make_unique<AsyncHttpStringGet> (server.getUrl ("/r"), [&, i] (const juce::String&)
        {
            ++deliveries;
            lateCallbacks += destroyed[(size_t) i] ? 1 : 0;
        }, 2);

        if (previous != nullptr)
        {
            previous.reset();
            // In round 0 there is no previous worker, so i is at least 1 here and the index cannot
            // wrap below zero.
            destroyed[(size_t) i - 1] = true;
        }

        // Replacement at every stage: before the request, while it runs, after it posted.
        const auto wait = random.nextInt (4);

        // Sleeping 1 to 3 ms lets a reply be posted while the loop stands still; the pump of 0 to
        // 2 ms after it may or may not deliver it before the next replacement.
        if (wait > 0)
            juce::Thread::sleep (wait);

        pump (random.nextInt (3));
    }

    pump (300);
    request.reset();

    EXPECT_EQ (lateCallbacks, 0);
    // Guards against an empty success: with no deliveries at all, the zero above would prove
    // nothing.
    EXPECT_GT (deliveries, 0);
    EXPECT_TRUE (server.waitUntilIdle (3000));
}

TEST (AsyncHttpStringGet, RefusesAServerWithAnUntrustedCertificate)
{
    LoopbackTlsServer tls;
    ASSERT_TRUE (tls.isRunning()) << tls.getProblem();

    Outcomes outcomes;
    AsyncHttpStringGet worker (tls.getUrl ("/"), outcomes.recorder(), 2);

    // A body accepted over the untrusted connection would come long before the give-up.
    ASSERT_TRUE (outcomes.waitFor (1));
    // A refused certificate has no text of its own; it ends like any other failed connection.
    EXPECT_EQ (outcomes.texts, juce::StringArray { "Error TIMEOUT" });
}

//==============================================================================
namespace
{
    class TextRedirectLimit : public ::testing::TestWithParam<redirect_cases::RedirectCase> {};
}

TEST_P (TextRedirectLimit, StopsAfterTheLimitWithAtMostOneRequestMore)
{
    const auto& c = GetParam();
    LoopbackHttpServer server;
    const auto address = redirect_cases::prepare (server, c);

    // Only cases meant to get through find a file at the end of their redirects.
    if (c.reachesTheFile())
        server.setReply (redirect_cases::filePath, Reply::text ("the list"));

    Outcomes outcomes;
    AsyncHttpStringGet worker (address, outcomes.recorder(), 2);

    // The request ends by itself; a loop followed for ever would keep it running.
    ASSERT_TRUE (pumpUntil ([&] { return ! worker.isRequestRunning() && ! outcomes.texts.isEmpty(); }, 10000))
        << server.getRequests().size() << " requests";
    ASSERT_TRUE (server.waitUntilIdle());

    // Counted once the server is idle and again after a pause, so a request sent after the give-up
    // shows as a difference.
    const auto requests = server.getRequests().size();
    pump (200);

    EXPECT_EQ (server.getRequests().size(), requests) << "no request goes out after the give-up";
    EXPECT_EQ (requests, c.expectedRequests()) << server.getRequests().joinIntoString (" ");
    EXPECT_EQ (outcomes.texts, c.reachesTheFile() ? juce::StringArray { "the list" } : juce::StringArray { "Error TIMEOUT" });
}

INSTANTIATE_TEST_SUITE_P (Cases, TextRedirectLimit, ::testing::ValuesIn (redirect_cases::all()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
    struct BoundCase
    {
        const char* name;
        // A factory and not a ready Reply, so the static table holds no JUCE data and a large body
        // is built only when its case runs.
        std::function<Reply()> reply;
        size_t maxBodyBytes;
        int readLimitMs;
        bool delivered;   // the body itself; otherwise only "Error TIMEOUT"
    };

    void PrintTo (const BoundCase& c, std::ostream* os) { *os << c.name; }

    // Taken from the class itself, so the boundary cases follow when a limit is changed.
    constexpr auto catalogueCap = AsyncHttpStringGet::catalogueBodyLimit;
    constexpr auto counterCap = AsyncHttpStringGet::counterBodyLimit;
    constexpr auto lateLimit = AsyncHttpStringGet::lateReplyLimitMs;

    std::vector<BoundCase> boundCases()
    {
        // Every character is a one-byte x, so the number of characters equals the number of body
        // bytes.
        const auto textOf = [] (size_t size) { return Reply::text (juce::String::repeatedString ("x", (int) size)); };

        // Each cap is tested exactly at the limit and one byte above it. Replies without a length,
        // or without an end, show that the bound holds on what is received and not just on an
        // announced size. The last two cases pass a shorter read limit, so time ends them.
        return {
            { "CatalogueAtTheCap", [=] { return textOf (catalogueCap); }, catalogueCap, lateLimit, true },
            { "CatalogueOneByteOver", [=] { return textOf (catalogueCap + 1); }, catalogueCap, lateLimit, false },
            { "CatalogueOverWithoutLength", [] { auto r = Reply::generated ((juce::int64) catalogueCap + 1); r.sendLength = false; return r; },
              catalogueCap, lateLimit, false },
            { "CatalogueEndlessChunks", [] { return Reply::endlessChunks (64 * 1024); }, catalogueCap, lateLimit, false },
            { "CounterAtTheCap", [=] { return textOf (counterCap); }, counterCap, 2000, true },
            { "CounterOneByteOver", [=] { return textOf (counterCap + 1); }, counterCap, 2000, false },
            { "CounterEndlessChunks", [] { return Reply::endlessChunks (1024); }, counterCap, 2000, false },
            { "EndlessTrickleIsCutAtTheReadLimit", [] { return Reply::endlessChunks (100, 50); }, catalogueCap, 3000, false },
            { "SilentServerIsLeftAtTheReadLimit", [] { return Reply::silent(); }, catalogueCap, 3000, false },
        };
    }

    class ReadBound : public ::testing::TestWithParam<BoundCase> {};
}

TEST_P (ReadBound, EndsTheReadWithoutGrowingAndDeliversOnlyWhatFits)
{
    const auto& c = GetParam();
    LoopbackHttpServer server;
    server.setReply ("/c", c.reply());

    Outcomes outcomes;
    AsyncHttpStringGet worker (server.getUrl ("/c"), outcomes.recorder(), 2, c.maxBodyBytes, c.readLimitMs);

    // The request ends by itself, and the server sees the client leave.
    ASSERT_TRUE (pumpUntil ([&] { return ! worker.isRequestRunning() && ! outcomes.texts.isEmpty(); }, c.readLimitMs + 8000))
        << server.getBodyBytesSent() << " bytes sent";
    EXPECT_TRUE (server.waitUntilIdle (3000));

    if (c.delivered)
    {
        ASSERT_EQ (outcomes.texts.size(), 1);
        // Comparing lengths is enough to show that nothing was cut off, and spares a failure
        // message the size of the cap.
        EXPECT_EQ ((size_t) outcomes.texts[0].length(), c.maxBodyBytes);
    }
    else
    {
        // Waits out the rest of 2600 ms from the start, so a second text after the timeout would
        // show. At 2000 ms that is 600 more; a request that ended at 3100 ms gives a negative
        // rest, which becomes 0.
        pump (juce::jmax (0, 2600 - (int) (juce::Time::getMillisecondCounterHiRes() - outcomes.start)));
        EXPECT_EQ (outcomes.texts, juce::StringArray { "Error TIMEOUT" });
    }

    // What the server got rid of is the cap, the socket buffers and little else.
    EXPECT_LT (server.getBodyBytesSent(), (juce::int64) (c.maxBodyBytes + 64 * 1024 * 1024));
}

INSTANTIATE_TEST_SUITE_P (Cases, ReadBound, ::testing::ValuesIn (boundCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (AsyncHttpStringGet, ABodyStillArrivingAtTheTimeoutIsDeliveredWhenItCompletes)
{
    LoopbackHttpServer server;
    server.setReply ("/late", Reply::trickle (juce::MemoryBlock ("late list", 9), 3, 1200));

    Outcomes outcomes;
    AsyncHttpStringGet worker (server.getUrl ("/late"), outcomes.recorder(), 2);
    // Expects the timeout first and then the complete body; a partial text delivered at the
    // give-up would break the comparison that follows.
    ASSERT_TRUE (pumpUntil ([&] { return outcomes.texts.size() == 2; }, 10000));
    EXPECT_EQ (outcomes.texts, (juce::StringArray { "Error TIMEOUT", "late list" }));
}
