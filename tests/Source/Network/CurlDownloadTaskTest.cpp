/*
 * Runs real downloads against local HTTP and TLS servers and checks what CurlDownloadTask returns,
 * tells its listener and leaves on disk. In most tests a server is given its replies, an earlier
 * file is put at the target, downloadToFile is called, and a RecordingListener gathers the
 * callbacks until finished() arrives. The folder is then read back, which shows whether the old
 * file was replaced as a whole or kept, with nothing beside it. The listener is shared between the
 * test thread and whichever thread calls it, so its fields are locked while a task may still be
 * running, and it has to outlive the task.
 */
#include "Network/CurlDownloadTask.h"

#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"
#include "RedirectCases.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

using Reply = LoopbackHttpServer::Reply;

namespace
{
    const juce::String earlierContent = "the earlier, good installer";

    /** Records what a task tells its listener, from whatever thread. */
    struct RecordingListener final : juce::URL::DownloadTaskListener
    {
        // Keeps only the latest figures plus flags that stay set, so a single bad call anywhere in
        // the transfer still shows at the end.
        void progress (juce::URL::DownloadTask*, juce::int64 bytes, juce::int64 total) override
        {
            const std::lock_guard<std::mutex> l (lock);
            // This has to come before lastBytes is overwritten. Equal counts are accepted, and the
            // starting value of -1 lets a first report of 0 bytes pass.
            monotonic = monotonic && bytes >= lastBytes;
            lastBytes = bytes;
            lastTotal = total;
            ++progressCalls;
            onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        void finished (juce::URL::DownloadTask*, bool success) override
        {
            {
                const std::lock_guard<std::mutex> l (lock);
                // Outcomes are appended rather than stored as one flag, so a second call to
                // finished() would show as an extra entry when the list is compared.
                outcomes.add (success ? "OK" : "KO");
                onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
            }

            // Notifying after the lock is released spares the woken thread from blocking on it
            // straight away.
            changed.notify_all();
        }

        // Returns false on a timeout. The predicate looks at outcomes first, so a finished() that
        // came before this call is not missed, and a spurious wake-up does not end the wait.
        bool waitForFinished (int timeoutMs = 10000)
        {
            std::unique_lock<std::mutex> l (lock);
            return changed.wait_for (l, std::chrono::milliseconds (timeoutMs), [this] { return ! outcomes.isEmpty(); });
        }

        juce::int64 bytesSoFar()
        {
            const std::lock_guard<std::mutex> l (lock);
            return lastBytes;
        }

        std::mutex lock;
        std::condition_variable changed;
        juce::StringArray outcomes;
        int progressCalls = 0;
        // Both start at values that tell "never called" from a real report: 0 is a valid byte
        // count, and -1 is the total reported when the length is unknown, hence -2.
        juce::int64 lastBytes = -1, lastTotal = -2;
        bool monotonic = true, onMessageThread = false;
    };

    /** Every file in the folder, hidden ones included, with its content. */
    std::map<juce::String, juce::MemoryBlock> folderContents (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> contents;

        // The search is not recursive, but a subfolder counts as an entry, so a stray folder would
        // change the size of the map too.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            juce::MemoryBlock data;
            entry.getFile().loadFileAsData (data);
            contents[entry.getFile().getFileName()] = std::move (data);
        }

        return contents;
    }

    /** MemoryBlock's own comparison hands null to memcmp for an empty block, which the
        sanitizers report. */
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        // The sizes are compared first, so memcmp never reads past the end of the shorter block.
        return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        // The byte count leaves out the terminating null, so the block equals what a text file
        // with this content holds.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    struct DownloadCase
    {
        const char* name;
        // A function rather than a fixed address, because the address comes from the server that
        // each test creates for itself.
        std::function<juce::String (LoopbackHttpServer&)> prepare;   // sets the server up, returns the address
        bool taskExpected;
        int status;             // of the task, when there is one
        juce::String outcome;   // what finished() says: "OK", "KO", or "" for never called
        juce::int64 newSize;    // >= 0: the target now holds makeBody (newSize); -1: the earlier file is untouched
        // Last and with a default, so that a row can leave it out. Only the case that waits for
        // headers in vain shortens it, to 500 ms.
        int connectionTimeoutMs = CurlDownloadTask::defaultConnectionTimeoutMs;
    };

    std::vector<DownloadCase> downloadCases()
    {
        // Made inside each case: JUCE objects kept in static test tables outlive JUCE's leak check.
        const auto body = [] { return LoopbackHttpServer::makeBody (300000); };

        // Rows that use body capture it by copy, because prepare runs long after this function has
        // returned.
        return {
            { "Complete", [=] (auto& s) { s.setReply ("/f/setup.pkg", Reply::ok (body())); return s.getUrl ("/f/setup.pkg?v=2"); }, true, 200, "OK", 300000 },
            { "Empty", [] (auto& s) { s.setReply ("/f", Reply::ok ({})); return s.getUrl ("/f"); }, true, 200, "OK", 0 },
            { "Large", [] (auto& s) { s.setReply ("/f", Reply::generated (9 * 1024 * 1024 + 7)); return s.getUrl ("/f"); }, true, 200, "OK", 9 * 1024 * 1024 + 7 },
            { "NoContentLength", [=] (auto& s) { s.setReply ("/f", Reply::withoutLength (body())); return s.getUrl ("/f"); }, true, 200, "OK", 300000 },
            { "AfterADelay", [=] (auto& s) { s.setReply ("/f", Reply::delayed (400, body())); return s.getUrl ("/f"); }, true, 200, "OK", 300000 },
            { "RedirectChain", [=] (auto& s)
                {
                    // Three hops, /a to /b to /c to /f, mixing relative and absolute locations and
                    // three different redirect codes. Only the last reply carries the file.
                    s.setReply ("/a", Reply::redirect ("/b", 301));
                    s.setReply ("/b", Reply::redirect (s.getUrl ("/c"), 303));
                    s.setReply ("/c", Reply::redirect ("/f", 308));
                    s.setReply ("/f", Reply::ok (body()));
                    return s.getUrl ("/a");
                }, true, 200, "OK", 300000 },
            { "NotFoundPage", [] (auto& s) { s.setReply ("/f", Reply::htmlError (404)); return s.getUrl ("/f"); }, true, 404, "", -1 },
            { "ServerErrorPage", [] (auto& s) { s.setReply ("/f", Reply::htmlError (500)); return s.getUrl ("/f"); }, true, 500, "", -1 },
            // Framed by the end of the connection, as libcurl reads them: the length beside is no length.
            { "LengthWithSpaceBeforeColon", [=] (auto& s)
                {
                    // The header says 400000 but 300000 bytes are sent. If that number were taken
                    // as the length, the transfer would look 100000 bytes short and end as "KO";
                    // the expected result is "OK" with 300000.
                    s.setReply ("/f", Reply::raw (bytesOf ("HTTP/1.1 200 OK\r\nContent-Length : 400000\r\n\r\n"), body()));
                    return s.getUrl ("/f");
                }, true, 200, "OK", 300000 },
            { "LengthBesideOtherTransferEncoding", [=] (auto& s)
                {
                    s.setReply ("/f", Reply::raw (bytesOf ("HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 400000\r\n\r\n"), body()));
                    return s.getUrl ("/f");
                }, true, 200, "OK", 300000 },
            { "ShorterThanAnnounced", [=] (auto& s) { s.setReply ("/f", Reply::announcingMore (body(), 400000)); return s.getUrl ("/f"); }, true, 200, "KO", -1 },
            { "ResetMidBody", [=] (auto& s) { s.setReply ("/f", Reply::resetAfter (body(), 100000)); return s.getUrl ("/f"); }, true, 200, "KO", -1 },
            { "EndlessRedirects", [] (auto& s) { s.setReply ("/loop", Reply::redirect ("/loop")); return s.getUrl ("/loop"); }, false, 0, "", -1 },
            { "ConnectionRefused", [] (auto& s) { return s.getRefusedUrl ("/f"); }, false, 0, "", -1 },
            { "SilentBeforeTheHeaders", [] (auto& s) { s.setReply ("/f", Reply::silent()); return s.getUrl ("/f"); }, false, 0, "", -1, 500 },
            { "NotHttp", [] (auto& s) { return "file://" + s.getUrl ("/f").fromFirstOccurrenceOf ("127.0.0.1", false, false); }, false, 0, "", -1 },
        };
    }

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // DownloadCase. Without it a failure would print the raw bytes of the struct.
    void PrintTo (const DownloadCase& c, std::ostream* os) { *os << c.name; }

    class DownloadOutcome : public ::testing::TestWithParam<DownloadCase> {};
}

// Runs one row from start to end. A row expects either no task at all, a task that is already
// finished because of an error status, or a task whose finished() call is waited for.
TEST_P (DownloadOutcome, ReplacesTheFileOnlyWhenComplete)
{
    const auto& c = GetParam();
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    const auto target = folder.getChildFile ("setup.pkg");
    // Gives the "untouched" rows something to compare with: a lost, truncated or overwritten file
    // then differs from this text.
    ASSERT_TRUE (target.replaceWithText (earlierContent));

    // Declared before the task, so on an early return from a failed ASSERT the task is destroyed
    // first and never holds a dangling listener.
    RecordingListener listener;
    // The call itself is timed, since it blocks until there is a response to report or the attempt
    // has failed.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto task = CurlDownloadTask::downloadToFile (juce::URL (c.prepare (server)), target,
                                                  juce::URL::DownloadTaskOptions().withListener (&listener),
                                                  c.connectionTimeoutMs);
    const auto waited = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_EQ (task != nullptr, c.taskExpected);

    if (task != nullptr)
    {
        EXPECT_EQ (task->statusCode(), c.status);
        EXPECT_EQ (task->getTargetLocation(), target);

        if (c.outcome.isNotEmpty())
            ASSERT_TRUE (listener.waitForFinished());
        else
            EXPECT_TRUE (task->isFinished());   // an error status is reported at once, by the caller

        // An error status counts as an error too, although finished() is never called for it: the
        // empty outcome also differs from "OK".
        EXPECT_EQ (task->hadError(), c.outcome != "OK");
    }
    else
    {
        // The window waits no longer than the connection bound.
        EXPECT_LT (waited, c.connectionTimeoutMs + 2000.0);
    }

    // From here the listener's fields are read without its lock, which relies on a deleted task
    // making no further calls.
    task.reset();

    // Comparing the whole list catches a missing call, a wrong result, a repeated call, and a call
    // where none is due.
    EXPECT_EQ (listener.outcomes, c.outcome.isEmpty() ? juce::StringArray() : juce::StringArray { c.outcome });
    EXPECT_FALSE (listener.onMessageThread);

    const auto expected = c.newSize >= 0 ? LoopbackHttpServer::makeBody ((size_t) c.newSize) : bytesOf (earlierContent);
    const auto contents = folderContents (folder.getFolder());
    // This has to stop the test on failure, because contents.at() below would throw if the entry
    // were absent.
    ASSERT_EQ (contents.size(), 1u) << "no temporary file may be left behind";
    ASSERT_EQ (contents.count ("setup.pkg"), 1u);
    EXPECT_TRUE (sameBytes (contents.at ("setup.pkg"), expected)) << "size " << contents.at ("setup.pkg").getSize();

    if (c.outcome == "OK")
    {
        EXPECT_TRUE (listener.monotonic);
        // For the "Empty" row this asks for at least one progress report of 0 bytes, as lastBytes
        // would otherwise still be -1.
        EXPECT_EQ (listener.lastBytes, c.newSize);
    }

    // Covers the 404 and 500 pages and the rows without a task, whose status is 0. The "KO" rows
    // have status 200 and are left out, since part of their body did arrive.
    if (c.status != 200)
    {
        EXPECT_EQ (listener.progressCalls, 0);
    }
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (ServerBehaviours, DownloadOutcome, ::testing::ValuesIn (downloadCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (CurlDownloadTask, ReportsTheAnnouncedLengthAndProgressAsTheBodyArrives)
{
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    // 40000 bytes in steps of 10000 make four pieces, which is where the lower bound of 4 progress
    // calls below comes from.
    server.setReply ("/f", Reply::trickle (LoopbackHttpServer::makeBody (40000), 10000, 50));
    server.setReply ("/n", Reply::withoutLength (LoopbackHttpServer::makeBody (5000)));

    RecordingListener listener;
    auto task = CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/f")), folder.getChildFile ("a.zip"),
                                                  juce::URL::DownloadTaskOptions().withListener (&listener));
    ASSERT_NE (task, nullptr);
    // Asked before waiting for the end, so the length has to be known from the headers by the time
    // the task is returned.
    EXPECT_EQ (task->getTotalLength(), 40000);
    ASSERT_TRUE (listener.waitForFinished());
    EXPECT_GE (listener.progressCalls, 4);
    EXPECT_EQ (listener.lastTotal, 40000);
    EXPECT_EQ (task->getLengthDownloaded(), 40000);

    // A fresh listener is needed: the first already holds an outcome, so waiting on it would
    // return at once.
    RecordingListener unknown;
    auto noLength = CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/n")), folder.getChildFile ("b.zip"),
                                                      juce::URL::DownloadTaskOptions().withListener (&unknown));
    ASSERT_NE (noLength, nullptr);
    EXPECT_EQ (noLength->getTotalLength(), -1);
    ASSERT_TRUE (unknown.waitForFinished());
    // -1 rather than the initial -2 also proves that progress was reported for this body.
    EXPECT_EQ (unknown.lastTotal, -1);
}

TEST (CurlDownloadTask, AStalledTransferReportsNoProgressAndStopsAtOnceWhenDeleted)
{
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    const auto target = folder.getChildFile ("setup.pkg");
    ASSERT_TRUE (target.replaceWithText (earlierContent));
    server.setReply ("/f", Reply::stallAfter (LoopbackHttpServer::makeBody (1000000), 200000));

    RecordingListener listener;
    auto task = CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/f")), target,
                                                  juce::URL::DownloadTaskOptions().withListener (&listener));
    ASSERT_NE (task, nullptr);

    const auto end = juce::Time::getMillisecondCounter() + 5000;

    // Polls because progress() does not signal the condition variable. The loop is bounded to 5
    // seconds, and the check after it tells arrival from timeout.
    while (listener.bytesSoFar() < 200000 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);

    ASSERT_EQ (listener.bytesSoFar(), 200000);

    // Silence on the line must not look like progress, or a stall could never be seen.
    int callsAtStall = 0;
    {
        // Held only for the copy. Keeping the lock through the sleep would block the very calls
        // being counted.
        const std::lock_guard<std::mutex> l (listener.lock);
        callsAtStall = listener.progressCalls;
    }
    // libcurl can call its own progress function about once a second while nothing arrives, so the
    // pause is longer than that.
    juce::Thread::sleep (1500);
    {
        const std::lock_guard<std::mutex> l (listener.lock);
        EXPECT_EQ (listener.progressCalls, callsAtStall);
    }
    EXPECT_FALSE (task->isFinished());

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Deleting has to interrupt a transfer that is waiting for data which never comes, well before
    // any timeout would end it.
    task.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, 500.0);

    // Deletion is not reported as a failure: finished() is not called at all.
    EXPECT_TRUE (listener.outcomes.isEmpty());
    EXPECT_TRUE (server.waitUntilIdle (2000));

    const auto contents = folderContents (folder.getFolder());
    ASSERT_EQ (contents.size(), 1u);
    EXPECT_TRUE (contents.at ("setup.pkg") == bytesOf (earlierContent));
}

// Each target must be refused with a null task before any request is sent. The encoded names
// matter because decoding turns "%2e%2e" into "..", "..%2Fsetup.pkg" into "../setup.pkg" and
// "x%5Csetup.pkg" into "x\setup.pkg".
TEST (CurlDownloadTask, NeverTouchesTheFileSystemForAnUnusableTarget)
{
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    server.setReply ("/f", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    const auto inner = folder.getChildFile ("inner");
    ASSERT_TRUE (inner.createDirectory());
    // Makes the folder non-empty, so that replacing or clearing it would be noticed at the end.
    ASSERT_TRUE (inner.getChildFile ("keep.txt").replaceWithText ("keep"));

    // The folder itself (an address ending in "/"), dot names, a name with a back slash,
    // and names that decode to any of those.
    for (const auto& target : { inner,
                                folder.getChildFile ("inner/."),
                                folder.getChildFile ("inner/.."),
                                folder.getChildFile ("a\\b.pkg"),
                                folder.getChildFile ("%2e%2e"),
                                folder.getChildFile ("..%2Fsetup.pkg"),
                                folder.getChildFile ("x%5Csetup.pkg"),
                                folder.getChildFile ("missing-folder/setup.pkg"),
                                juce::File() })
    {
        RecordingListener listener;
        EXPECT_EQ (CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/f")), target,
                                                     juce::URL::DownloadTaskOptions().withListener (&listener)),
                   nullptr) << target.getFullPathName();
    }

    EXPECT_TRUE (server.getRequests().isEmpty());
    // The one entry is "inner" itself, so neither a temporary file nor "missing-folder" has been
    // created.
    EXPECT_EQ (folderContents (folder.getFolder()).size(), 1u);
    EXPECT_EQ (inner.getChildFile ("keep.txt").loadFileAsString(), "keep");
}

TEST (CurlDownloadTask, SendsExtraHeadersAndRefusesPost)
{
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    server.setReply ("/f", Reply::ok (LoopbackHttpServer::makeBody (10)));

    auto task = CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/f")), folder.getChildFile ("f"),
                                                  juce::URL::DownloadTaskOptions().withExtraHeaders ("X-Test: one\r\nX-Other: two"));
    ASSERT_NE (task, nullptr);
    // The body need not have arrived: a returned task means the server has answered, so it already
    // has the request head.
    task.reset();
    // The leading line break makes sure that the header starts a line of its own and is not part
    // of another value.
    EXPECT_TRUE (server.getRequestHead (0).contains ("\r\nX-Test: one"));
    EXPECT_TRUE (server.getRequestHead (0).contains ("\r\nX-Other: two"));

    EXPECT_EQ (CurlDownloadTask::downloadToFile (juce::URL (server.getUrl ("/f")), folder.getChildFile ("g"),
                                                 juce::URL::DownloadTaskOptions().withUsePost (true)),
               nullptr);
}

TEST (CurlDownloadTask, RefusesAServerWithAnUntrustedCertificate)
{
    LoopbackTlsServer tls;
    ASSERT_TRUE (tls.isRunning()) << tls.getProblem();

    // The server itself works for a client that trusts its certificate.
    juce::ChildProcess curl;
    // The body is discarded and only the status code is printed, so the output can be compared
    // with "200" directly. Without this check, a server that is down would also give the null task
    // expected below.
    ASSERT_TRUE (curl.start (juce::StringArray { "curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}",
                                                 "--cacert", tls.getCertificateFile().getFullPathName(), tls.getUrl ("/") }))
        << "needs the curl command";
    EXPECT_EQ (curl.readAllProcessOutput().trim(), "200");

    testing_support::TemporaryFolder folder;
    const auto target = folder.getChildFile ("setup.pkg");
    ASSERT_TRUE (target.replaceWithText (earlierContent));

    EXPECT_EQ (CurlDownloadTask::downloadToFile (juce::URL (tls.getUrl ("/")), target, {}), nullptr);
    EXPECT_EQ (folderContents (folder.getFolder()).size(), 1u);
    EXPECT_EQ (target.loadFileAsString(), earlierContent);
}

//==============================================================================
namespace
{
    class RedirectLimit : public ::testing::TestWithParam<redirect_cases::RedirectCase> {};
}

// Follows a chain of redirects and checks both the result and the exact number of requests the
// server saw, since a null task alone would not show how far the chain was followed.
TEST_P (RedirectLimit, StopsAfterTheLimitWithAtMostOneRequestMore)
{
    const auto& c = GetParam();
    const bool reachesTheFile = c.reachesTheFile();
    LoopbackHttpServer server;
    testing_support::TemporaryFolder folder;
    const auto target = folder.getChildFile ("setup.pkg");
    ASSERT_TRUE (target.replaceWithText (earlierContent));

    RecordingListener listener;
    auto task = CurlDownloadTask::downloadToFile (juce::URL (redirect_cases::prepare (server, c)), target,
                                                  juce::URL::DownloadTaskOptions().withListener (&listener));

    if (reachesTheFile)
    {
        ASSERT_NE (task, nullptr);
        ASSERT_TRUE (listener.waitForFinished());
        EXPECT_EQ (listener.outcomes, juce::StringArray { "OK" });
        // The earlier text is only 27 bytes long, so the size is enough to show that the file was
        // replaced.
        EXPECT_EQ (target.getSize(), 1000);
    }
    else
    {
        EXPECT_EQ (task, nullptr);
        EXPECT_EQ (target.loadFileAsString(), earlierContent);
    }

    task.reset();
    // Lets requests still under way be recorded before they are counted.
    ASSERT_TRUE (server.waitUntilIdle());

    // No request goes out once the task has given up.
    const auto requests = server.getRequests().size();
    // A late request would raise the count during this pause and fail the comparison with the
    // number taken before it.
    juce::Thread::sleep (200);
    EXPECT_EQ (server.getRequests().size(), requests);
    EXPECT_EQ (requests, c.expectedRequests()) << server.getRequests().joinIntoString (" ");
    EXPECT_EQ (folderContents (folder.getFolder()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P (Cases, RedirectLimit, ::testing::ValuesIn (redirect_cases::all()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
