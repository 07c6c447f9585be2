/*
 * Drives the download overlay against a loopback HTTP server and checks the outcomes it reports,
 * the dialog, the bar, the close requests and the files left behind. The fixture owns the server,
 * a temporary folder and a Host; a test sets a reply, creates an overlay through the Host, calls
 * Start and then either runs the message loop or holds it back. Outcomes and close calls can come
 * from the task thread, while label texts and close messages need the loop, so tests wait for a
 * condition before they count. Timing rules are mostly tested by calling timerCallback and
 * progress by hand.
 */
#include "Screens/TvoFileDownloader.h"

#include "LoopbackHttpServer.h"
#include "Screens/TvoDialogWindow.h"
#include "SyntheticMouseEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using Reply = LoopbackHttpServer::Reply;

using testing_support::waitWithoutPumping;

namespace
{
    // Written to setup.pkg before each fixture test. Finding it unchanged afterwards proves that a
    // failed download did not touch the file already there.
    const juce::String earlierContent = "the earlier, good installer";
    const juce::String unreachableText = "ERROR: Server is unreachable. Please try later.";
    const juce::String notAvailableText = "Unfortunately the file you're trying to download is not available on the server. "
                                          "Please contact the help desk.";
    // The share of a 1 MiB body that arrives before the server falls silent: 65536 of 1048576
    // bytes, enough to be under way and too little to finish.
    constexpr juce::int64 stallBytes = 65536;


    /** Aborts the test program with a message when the scope is not left in time: a
        deadlock would otherwise only show as a test binary that never ends. */
    class HangGuard final
    {
    public:
        // Starts the watching thread at once. It waits on the flag, not on the bare notification,
        // so a spurious wake-up or a scope left before the wait begins is handled. After 30
        // seconds it ends the process, since a blocked test thread could not report a failure
        // itself.
        explicit HangGuard (const char* what)
            : watcher ([this, what]
              {
                  std::unique_lock<std::mutex> l (lock);

                  if (! changed.wait_for (l, std::chrono::seconds (30), [this] { return left; }))
                  {
                      std::fprintf (stderr, "hang: %s\n", what);
                      std::abort();
                  }
              })
        {
        }

        // The flag changes under the mutex, so the watcher cannot check it and then miss the
        // notification. The join comes last, because the watcher uses the members that are
        // destroyed next.
        ~HangGuard()
        {
            {
                const std::lock_guard<std::mutex> l (lock);
                left = true;
            }

            changed.notify_all();
            watcher.join();
        }

    private:
        std::mutex lock;
        std::condition_variable changed;
        bool left = false;
        // Declared last on purpose: members are initialised in order, and the thread uses the
        // mutex, the condition and the flag as soon as it starts.
        std::thread watcher;
    };

    /**
        Stands where the main component stands: it owns the overlay and the dialog,
        covers its interface with the overlay, and answers "CloseDownloader", wired the
        way the overlay's documentation asks. It records what reaches it.
    */
    struct Host final : juce::ActionBroadcaster,
                        juce::ActionListener
    {
        Host()
        {
            // A known size lets the tests compare the overlay's bounds with the interface it
            // covers.
            ui.setSize (1024, 768);
            ui.addChildComponent (dialog);
            addActionListener (this);
        }

        ~Host() override
        {
            // The overlay goes first: its completion work may still use this object.
            downloader.reset();
            removeActionListener (this);
        }

        // Runs on the message thread when the loop delivers the message, so closeMessages trails
        // closeCalls until the test pumps. The null check covers a message that arrives after the
        // overlay was deleted.
        void actionListenerCallback (const juce::String& message) override
        {
            if (message == "CloseDownloader")
            {
                ++closeMessages;

                if (downloader != nullptr)
                    downloader->FadeOut();
            }
        }

        // Builds an overlay, wires its callbacks and replaces the one before. The reference it
        // returns is valid until the next create or until the downloader is reset.
        TvoFileDownloader& create (const juce::URL& url, const juce::File& target, const juce::String& title = "Synth - ")
        {
            downloader = std::make_unique<TvoFileDownloader> (url, target, title);
            downloader->dialog = &dialog;
            // May be called from the task thread, as after a broken transfer. Hence the counter is
            // atomic and the closing itself travels as an action message, which JUCE delivers on
            // the message thread.
            downloader->onClose = [this]
            {
                ++closeCalls;
                sendActionMessage ("CloseDownloader");
            };
            downloader->onCompleted = [this] (TvoFileDownloader&)
            {
                ++completions;
                completedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            };

            // Recorded on top of the standard handler, which stays in charge.
            downloader->onFinished = [this, standard = downloader->onFinished] (const juce::String& outcome)
            {
                {
                    // Outcomes arrive from the message thread or the task thread, and tests read
                    // them meanwhile. The lock ends before the standard handler runs, so no
                    // callback from there can meet it locked.
                    const std::lock_guard<std::mutex> l (lock);
                    outcomes.add (outcome);
                }

                // This is the copy captured before the wrapper was assigned, so the wrapper does
                // not call itself.
                standard (outcome);

                // Appended on the message thread only, as the array has no lock. Reading the title
                // right after the handler records which notice was up before a later one replaced
                // it.
                if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                    dialogAfterOutcome.add (dialog.title);
            };

            return *downloader;
        }

        // Returns a copy made under the lock, so a test can compare it while the task thread is
        // still able to add to the original.
        juce::StringArray getOutcomes()
        {
            const std::lock_guard<std::mutex> l (lock);
            return outcomes;
        }

        juce::Component ui;
        TvoDialogWindow dialog { false, true };
        std::unique_ptr<TvoFileDownloader> downloader;

        // Counts the requests to close as they are made, on whichever thread; closeMessages below
        // counts those that have come through the message loop.
        std::atomic<int> closeCalls { 0 };
        int closeMessages = 0;
        std::atomic<int> completions { 0 };
        std::atomic<bool> completedOnMessageThread { false };
        juce::StringArray dialogAfterOutcome;

    private:
        std::mutex lock;
        juce::StringArray outcomes;
    };

    class DownloadOverlay : public ::testing::Test
    {
    protected:
        DownloadOverlay()
        {
            target.replaceWithText (earlierContent);
        }

        /** An overlay for this server path into setup.pkg. */
        TvoFileDownloader& create (const juce::String& path)
        {
            return host.create (juce::URL (server.getUrl (path)), target);
        }

        /** Starts a download from a server that sends the first stallBytes and then
            nothing, and waits until they are in; the timer is stopped so that only the
            test's own ticks count. */
        TvoFileDownloader& startStalledDownload()
        {
            server.setReply ("/stall", Reply::stallAfter (LoopbackHttpServer::makeBody (1024 * 1024), stallBytes));
            auto& d = create ("/stall");
            EXPECT_EQ (d.Start (host.ui), "OK");
            // Timer callbacks come through the message loop, which has not run since Start, so no
            // tick has been counted before the timer stops.
            d.stopTimer();
            // The server stops at exactly this number, so equality is a stable state and not a
            // moment that could be missed.
            EXPECT_TRUE (waitWithoutPumping ([&] { return d.bytesDownloaded.load() == stallBytes; }));
            return d;
        }

        // Waits up to 2 seconds for a text that reaches the label through the message loop. It
        // returns whatever the label then shows, so a failing comparison prints the actual text.
        juce::String labelTextOnceShown (TvoFileDownloader& d, const juce::String& expected)
        {
            testing_support::pumpUntil ([&] { return d.getLabel().getText() == expected; }, 2000);
            return d.getLabel().getText();
        }

        /** The file names in the download folder, hidden ones too. */
        juce::StringArray folderNames() const
        {
            juce::StringArray names;

            for (const auto& entry : juce::RangedDirectoryIterator (folder.getFolder(), false, "*",
                                                                     juce::File::findFilesAndDirectories))
                names.add (entry.getFile().getFileName());

            // Directory order is not defined, so the names are sorted, case-sensitively, before
            // any comparison.
            names.sort (false);
            return names;
        }

        // Checks content and folder together: the content shows that nothing was replaced, the
        // list that no partial file stayed behind.
        void expectEarlierFileUntouched() const
        {
            EXPECT_EQ (target.loadFileAsString(), earlierContent);
            EXPECT_EQ (folderNames(), juce::StringArray { "setup.pkg" }) << "nothing else may be left in the folder";
        }

        // The order of the members matters. The target is derived from the folder, so the folder
        // comes first; the Host comes last and is destroyed first, which ends the overlay's work
        // before its folder and server disappear.
        LoopbackHttpServer server;
        testing_support::TemporaryFolder folder;
        juce::File target = folder.getChildFile ("setup.pkg");
        Host host;
    };
}

//==============================================================================
TEST_F (DownloadOverlay, CompleteDownloadReplacesTheFileRunsTheCompletionOnceAndCloses)
{
    const auto body = LoopbackHttpServer::makeBody (300000);
    server.setReply ("/files/setup.pkg", Reply::ok (body));
    auto& d = create ("/files/setup.pkg?v=2");

    EXPECT_EQ (d.Start (host.ui), "OK");
    EXPECT_EQ (d.status, "OK");

    // It covers the whole interface, on top of everything in it.
    EXPECT_EQ (d.getParentComponent(), &host.ui);
    // JUCE paints children in order, so the last child is the one on top.
    EXPECT_EQ (host.ui.getChildComponent (host.ui.getNumChildComponents() - 1), &d);
    EXPECT_EQ (d.getBounds(), host.ui.getLocalBounds());
    EXPECT_TRUE (d.isVisible());
    EXPECT_EQ (d.getTimerInterval(), 1000);
    EXPECT_EQ (d.getLabel().getText(), "Downloading") << "the first progress text waits for the first tick";

    // Completion is counted on the task thread, while the close message and the label text come
    // through the loop. Waiting for all three avoids relying on their order.
    ASSERT_TRUE (testing_support::pumpUntil ([&]
    {
        return host.completions.load() == 1 && host.closeMessages == 1 && d.getLabel().getText() == "File downloaded.";
    }));
    // Goes on a little after the condition holds, so that a second completion or close request
    // would show in the counts below.
    testing_support::pump (50);

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "OK" });
    EXPECT_EQ (host.completions.load(), 1);
    EXPECT_FALSE (host.completedOnMessageThread.load()) << "the completion work runs on the task thread";
    EXPECT_EQ (host.closeCalls.load(), 1);

    juce::MemoryBlock written;
    // The file is compared byte for byte with the served body, so a truncated file or one with its
    // blocks mixed up would fail.
    target.loadFileAsData (written);
    EXPECT_TRUE (written == body);
    EXPECT_EQ (folderNames(), juce::StringArray { "setup.pkg" });

    EXPECT_EQ (d.getLabel().progress.load(), 1.0);
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_FALSE (d.isVisible()) << "CloseDownloader hides the overlay";
    EXPECT_FALSE (host.dialog.isVisible());
}

//==============================================================================
class FailingStatus : public DownloadOverlay,
                      public ::testing::WithParamInterface<int> {};

// A refused status is known before Start returns. The KO outcome first puts up a notice titled
// "ERROR!", which the start error then replaces with "DOWNLOAD ERROR"; the Host's recording
// catches the first and the dialog holds the second.
TEST_P (FailingStatus, ShowsTheNoticeThenTheStatusErrorAndKeepsTheEarlierFile)
{
    server.setReply ("/setup.pkg", Reply::htmlError (GetParam()));
    auto& d = create ("/setup.pkg");

    const auto expected = "ERROR: Server returned Status " + juce::String (GetParam());
    EXPECT_EQ (d.Start (host.ui), expected);

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
    EXPECT_EQ (host.dialogAfterOutcome, juce::StringArray { "ERROR!" }) << "the notice comes first";
    EXPECT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::errorNotice);
    EXPECT_EQ (host.dialog.title, "DOWNLOAD ERROR");
    EXPECT_EQ (host.dialog.text, expected);
    // The KO outcome and the failed start each ask for the close. FailedStart, where no outcome is
    // reported, expects 1.
    EXPECT_EQ (host.closeCalls.load(), 2);

    EXPECT_FALSE (d.hasTask());
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_EQ (host.completions.load(), 0);
    expectEarlierFileUntouched();

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.closeMessages == 2; }));
    EXPECT_FALSE (d.isVisible());
}

INSTANTIATE_TEST_SUITE_P (Statuses, FailingStatus, ::testing::Values (404, 500));

//==============================================================================
struct StartFailure
{
    const char* name;
    const char* reply;   // "refused", "silent", or a path whose last segment is the file name
    // Makes the download folder itself the target instead of a path derived from the address.
    bool targetIsFolder = false;
    const char* expected = "ERROR: Invalid file name.";   // for a path
};

void PrintTo (const StartFailure& c, std::ostream* os) { *os << c.name; }

class FailedStart : public DownloadOverlay,
                    public ::testing::WithParamInterface<StartFailure> {};

// Covers two kinds of failure. "refused" and "silent" aim at an ordinary file but get no answer;
// the other rows have an address or a target that must be turned down before any request goes out.
TEST_P (FailedStart, ShowsTheDownloadErrorAndWritesAndDeletesNothing)
{
    const auto& c = GetParam();
    const juce::String reply (c.reply);
    juce::String expected;
    juce::URL url;
    juce::File destination;

    if (reply == "refused" || reply == "silent")
    {
        server.setReply ("/setup.pkg", Reply::silent());
        url = juce::URL (reply == "refused" ? server.getRefusedUrl ("/setup.pkg") : server.getUrl ("/setup.pkg"));
        destination = target;
        expected = unreachableText;
    }
    else
    {
        // The server would answer anything, so a request reaching it would show.
        server.setReply (reply.upToFirstOccurrenceOf ("?", false, false), Reply::text ("planted"));
        url = juce::URL (server.getUrl (reply));
        // For an address without a usable last segment, such as "/files/", makeTargetPath returns
        // an empty string and the destination becomes an invalid File, which Start has to reject.
        destination = c.targetIsFolder ? folder.getFolder()
                                       : juce::File (TvoFileDownloader::makeTargetPath (folder.getFolder().getFullPathName(), url));
        expected = c.expected;
    }

    auto& d = host.create (url, destination);
    // Keeps the row with the silent server short: without an answer, Start waits for the timeout
    // before it returns the error.
    d.connectionTimeoutMs = 300;

    EXPECT_EQ (d.Start (host.ui), expected);

    EXPECT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::errorNotice);
    EXPECT_EQ (host.dialog.title, "DOWNLOAD ERROR");
    EXPECT_EQ (host.dialog.text, expected);
    EXPECT_EQ (host.closeCalls.load(), 1);
    EXPECT_TRUE (host.getOutcomes().isEmpty()) << "a start that never began has no outcome";
    EXPECT_FALSE (d.hasTask());
    EXPECT_FALSE (d.isTimerRunning());

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.closeMessages == 1; }));
    EXPECT_FALSE (d.isVisible());
    expectEarlierFileUntouched();

    // The two unreachable rows are left out because there a request is part of the attempt. For
    // the others the request list must be empty, although the server had an answer ready.
    if (expected != unreachableText)
    {
        EXPECT_EQ (server.getRequests().size(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, FailedStart, ::testing::Values (
    StartFailure { "Refused", "refused" },
    StartFailure { "SilentServer", "silent" },
    StartFailure { "AddressEndingInSlash", "/files/" },
    StartFailure { "DotDot", "/files/.." },
    StartFailure { "EscapedDotDot", "/files/%2e%2e" },
    StartFailure { "EscapedSlash", "/files/..%2Fsetup.pkg" },
    StartFailure { "EscapedBackslash", "/files/a%5Cb?x=1" },
    StartFailure { "HiddenFile", "/files/.bashrc" },
    StartFailure { "EscapedHiddenFile", "/files/%2Eprofile?v=1" },
    StartFailure { "TargetIsTheFolderItself", "/files/setup.pkg", true,
                   "ERROR: A folder with the file's name is in the download folder." }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
struct LocalFailureCase
{
    const char* name;
    std::function<juce::File (const juce::File& folder)> prepare;   // sets the folder up, returns the target
    const char* expected;
    // Runs Start under ScopedUnprivilegedFileAccess, since root could write to the folder
    // regardless of its permissions.
    bool withoutWritePermission = false;
};

void PrintTo (const LocalFailureCase& c, std::ostream* os) { *os << c.name; }

/** Takes away the calling thread's file-system rights as root (the file-system user
    becomes "nobody", without the capabilities that ignore permissions) for its scope. */
struct ScopedUnprivilegedFileAccess final
{
    // setfsuid returns the previous id and reports no error. The first call therefore yields the
    // id to restore, and the second, which returns 65534 only if the first took effect, shows
    // whether the change worked.
    ScopedUnprivilegedFileAccess()   { previous = (uid_t) ::setfsuid (65534); active = (uid_t) ::setfsuid (65534) == 65534; }
    ~ScopedUnprivilegedFileAccess()  { ::setfsuid (previous); }

    uid_t previous = 0;
    bool active = false;
};

class LocalFailure : public DownloadOverlay,
                     public ::testing::WithParamInterface<LocalFailureCase> {};

// Each row prepares a folder or target that cannot take the file. The server would answer with a
// good file, so the empty request list shows that the local check came first.
TEST_P (LocalFailure, SaysWhatFailedOnThisSideWithoutAskingTheServer)
{
    const auto& c = GetParam();
    server.setReply ("/setup.pkg", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    const auto destination = c.prepare (folder.getFolder());

    auto& d = host.create (juce::URL (server.getUrl ("/setup.pkg")), destination);
    juce::String result;

    if (c.withoutWritePermission)
    {
        // The scope ends right after Start, so the test's own rights are back before the checks
        // below read the folder.
        const ScopedUnprivilegedFileAccess unprivileged;

        if (! unprivileged.active && ::geteuid() == 0)
            GTEST_SKIP() << "cannot give up the file-system rights of root here";

        result = d.Start (host.ui);
    }
    else
    {
        result = d.Start (host.ui);
    }

    EXPECT_EQ (result, juce::String (c.expected));
    EXPECT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::errorNotice);
    EXPECT_EQ (host.dialog.title, "DOWNLOAD ERROR");
    EXPECT_EQ (host.dialog.text, juce::String (c.expected));
    EXPECT_TRUE (host.getOutcomes().isEmpty());
    EXPECT_FALSE (d.hasTask());
    EXPECT_EQ (target.loadFileAsString(), earlierContent);
    EXPECT_EQ (server.getRequests().size(), 0) << "a local fault is found before the server is asked";
}

// "FolderIsAFile" uses the fixture's setup.pkg as if it were a folder. "NameOf256Bytes" has 252
// letters plus the 4 of ".pkg", one byte more than the 255 that common Linux file systems allow in
// a name.
INSTANTIATE_TEST_SUITE_P (Cases, LocalFailure, ::testing::Values (
    LocalFailureCase { "ReadOnlyFolder", [] (const juce::File& f) { return f.getChildFile ("setup.pkg"); },
                       "ERROR: Cannot write to the download folder.", true },
    LocalFailureCase { "FolderInTheFilesPlace", [] (const juce::File& f)
                       {
                           f.getChildFile ("tool.pkg").createDirectory();
                           f.getChildFile ("tool.pkg/inside.txt").replaceWithText ("kept");
                           return f.getChildFile ("tool.pkg");
                       }, "ERROR: A folder with the file's name is in the download folder." },
    LocalFailureCase { "MissingFolder", [] (const juce::File& f) { return f.getChildFile ("gone/setup.pkg"); },
                       "ERROR: The download folder does not exist." },
    LocalFailureCase { "FolderIsAFile", [] (const juce::File& f) { return f.getChildFile ("setup.pkg/setup.pkg"); },
                       "ERROR: The download folder is a file, not a folder." },
    LocalFailureCase { "NameOf256Bytes", [] (const juce::File& f) { return f.getChildFile (juce::String::repeatedString ("n", 252) + ".pkg"); },
                       "ERROR: The file name is too long for the download folder." }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
struct LegalNameCase
{
    const char* name;
    // Kept apart from addressPath because the overlay may have to escape what the catalogue wrote:
    // "/files/My Tool 2.pkg" must be requested as "/files/My%20Tool%202.pkg", and an address that
    // is already escaped must not be escaped again.
    juce::String requestPath;    // as the server sees it
    juce::String addressPath;    // as the catalogue writes it
};

void PrintTo (const LegalNameCase& c, std::ostream* os) { *os << c.name; }

class LegalName : public DownloadOverlay,
                  public ::testing::WithParamInterface<LegalNameCase> {};

// The reply is registered under the escaped path only, so the download succeeds only if the
// address is turned into exactly that request.
TEST_P (LegalName, DownloadsUnderItsOwnName)
{
    const auto& c = GetParam();
    const auto body = LoopbackHttpServer::makeBody (5000);
    server.setReply (c.requestPath, Reply::ok (body));

    const juce::URL url (server.getUrl (c.addressPath));
    // The target comes from the address through makeTargetPath, so the test covers the naming and
    // the transfer together.
    const juce::File destination (TvoFileDownloader::makeTargetPath (folder.getFolder().getFullPathName(), url));
    ASSERT_NE (destination, juce::File());

    auto& d = host.create (url, destination);
    ASSERT_EQ (d.Start (host.ui), "OK") << destination.getFileName().getNumBytesAsUTF8() << " bytes";
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.completions.load() == 1; }));

    juce::MemoryBlock written;
    destination.loadFileAsData (written);
    EXPECT_TRUE (written == body);
    // The folder must hold the new file beside the fixture's setup.pkg. Both lists are sorted the
    // same way, since a name may come before or after "setup.pkg".
    juce::StringArray expected { destination.getFileName(), "setup.pkg" };
    expected.sort (false);
    EXPECT_EQ (folderNames(), expected) << "no temporary file is left";
}

// The long names probe the limit of 255 bytes: 236 + 4 is 240, 251 + 4 is 255, and 125 characters
// of two bytes plus 4 make 254. A name of 255 bytes leaves no room for a suffix, so a temporary
// file beside it cannot simply be the name with something appended.
INSTANTIATE_TEST_SUITE_P (Cases, LegalName, ::testing::Values (
    LegalNameCase { "Space", "/files/My%20Tool%202.pkg", "/files/My Tool 2.pkg" },
    LegalNameCase { "SpaceAndQuery", "/files/My%20Tool.pkg", "/files/My Tool.pkg?v=2" },
    LegalNameCase { "BeyondAscii", "/files/Gr%C3%BC%C3%9Fe.pkg", juce::String::fromUTF8 ("/files/Gr\xc3\xbc\xc3\x9f" "e.pkg") },
    LegalNameCase { "BracesAndBar", "/files/a%7Bb%7D%7Cc.zip", "/files/a{b}|c.zip" },
    LegalNameCase { "AlreadyEscaped", "/files/My%20Tool.pkg", "/files/My%20Tool.pkg" },
    LegalNameCase { "Name240Bytes", "/" + juce::String::repeatedString ("n", 236) + ".pkg", "/" + juce::String::repeatedString ("n", 236) + ".pkg" },
    LegalNameCase { "Name255Bytes", "/" + juce::String::repeatedString ("n", 251) + ".pkg", "/" + juce::String::repeatedString ("n", 251) + ".pkg" },
    LegalNameCase { "Name254BytesOfTwoByteCharacters", "/" + juce::String::repeatedString ("%C3%BC", 125) + ".pkg",
                    "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xbc"), 125) + ".pkg" }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
struct WriteFailureCase
{
    const char* name;
    // The errno value the replaced writer reports; the text in expected is what the user should
    // read for it.
    int errorNumber;
    const char* expected;
};

void PrintTo (const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public DownloadOverlay,
                     public ::testing::WithParamInterface<WriteFailureCase> {};

// The body trickles in as 50000 bytes every 10 ms, so the fault strikes in the middle of the
// transfer, after part of the file has been written.
TEST_P (WriteFailure, NamesTheLocalFaultAndKeepsTheEarlierFile)
{
    const auto& c = GetParam();
    server.setReply ("/setup.pkg", Reply::trickle (LoopbackHttpServer::makeBody (300000), 50000, 10));
    auto& d = create ("/setup.pkg");

    // The disk fills up after the first 100000 bytes.
    auto writtenSoFar = std::make_shared<std::atomic<size_t>> (0);
    // Stands in for write and keeps its contract: -1 with errno set on failure, otherwise the
    // number of bytes written. Set before Start because the task thread calls it. A call that
    // would bring the total above 100000 fails whole; one that reaches exactly 100000 still
    // passes.
    d.fileWriter = [writtenSoFar, error = c.errorNumber] (int descriptor, const void* data, size_t size) -> ssize_t
    {
        if (*writtenSoFar + size > 100000)
        {
            errno = error;
            return -1;
        }

        *writtenSoFar += size;
        return ::write (descriptor, data, size);
    };

    ASSERT_EQ (d.Start (host.ui), "OK");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.dialog.isVisible() && host.closeMessages == 1; }));

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::notice);
    EXPECT_EQ (host.dialog.title, "ERROR!");
    // The dialog joins the sentence for the fault with a fixed one about the stopped download, so
    // a full disk is not blamed on the server.
    EXPECT_EQ (host.dialog.text, juce::String (c.expected) + " The download was stopped; no file was replaced.");
    EXPECT_EQ (host.completions.load(), 0);
    expectEarlierFileUntouched();
}

// A full disk and a used-up quota share one text, and EIO gets the general one about a file that
// could not be written.
INSTANTIATE_TEST_SUITE_P (Cases, WriteFailure, ::testing::Values (
    WriteFailureCase { "DiskFull", ENOSPC, "The disk is full." },
    WriteFailureCase { "QuotaUsedUp", EDQUOT, "The disk is full." },
    WriteFailureCase { "ReadOnlyFileSystem", EROFS, "Cannot write to the download folder." },
    WriteFailureCase { "InputOutputError", EIO, "The file could not be written to the download folder." }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (DownloadOverlay, AFolderPutInTheFilesPlaceMeanwhileIsNamedAtTheEnd)
{
    // Four portions of 10000 bytes, 100 ms apart, leave a few tenths of a second between a
    // successful Start and the moment the file is put in place.
    server.setReply ("/tool.pkg", Reply::trickle (LoopbackHttpServer::makeBody (40000), 10000, 100));
    const auto destination = folder.getChildFile ("tool.pkg");
    auto& d = host.create (juce::URL (server.getUrl ("/tool.pkg")), destination);

    ASSERT_EQ (d.Start (host.ui), "OK");
    // Creates tool.pkg as a folder along with "inside". Start has already found the place free, so
    // only the final step can meet the conflict.
    ASSERT_TRUE (destination.getChildFile ("inside").createDirectory());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.dialog.isVisible() && host.closeMessages == 1; }));

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
    EXPECT_EQ (host.dialog.text, "A folder with the file's name is in the download folder. The download was stopped; no file was replaced.");
    EXPECT_TRUE (destination.getChildFile ("inside").isDirectory());
    EXPECT_EQ (target.loadFileAsString(), earlierContent);
    EXPECT_EQ (folderNames(), (juce::StringArray { "setup.pkg", "tool.pkg" }));
}

namespace
{
    /** A folder shared by every user, as the system's temporary folder is (sticky, owned
        by a user other than the test's), holding a file of the given name that belongs
        to yet another user. Needs root; an invalid File otherwise. */
    juce::File someoneElsesFileInASharedFolder (const juce::File& parent, const juce::String& name)
    {
        const auto shared = parent.getChildFile ("shared");
        const auto file = shared.getChildFile (name);

        // The folder and file are made while the test still has its full rights; the owners are
        // changed afterwards.
        if (! shared.createDirectory() || ! file.replaceWithText ("someone else's"))
            return {};

        // Mode 01777 lets everyone create files, but the sticky bit allows only a file's owner,
        // the folder's owner or root to replace or remove one. The folder goes to 65532 and the
        // file to 65533, so the unprivileged id 65534 used by the tests is neither. Mode 0644
        // keeps the file readable.
        const auto ok = ::chmod (shared.getFullPathName().toRawUTF8(), 01777) == 0
                     && ::chown (shared.getFullPathName().toRawUTF8(), 65532, 65532) == 0
                     && ::chmod (file.getFullPathName().toRawUTF8(), 0644) == 0
                     && ::chown (file.getFullPathName().toRawUTF8(), 65533, 65533) == 0;

        return ok ? file : juce::File();
    }
}

// The conflict exists before Start, so it must be reported as a start error, with no request sent
// and no further file in the shared folder.
TEST_F (DownloadOverlay, AnotherUsersFileOfTheNameInASharedFolderIsNamedBeforeAnythingIsFetched)
{
    server.setReply ("/setup.pkg", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    const auto theirs = someoneElsesFileInASharedFolder (folder.getFolder(), "setup.pkg");

    if (theirs == juce::File())
        GTEST_SKIP() << "needs root to give files to other users";

    auto& d = host.create (juce::URL (server.getUrl ("/setup.pkg")), theirs);
    juce::String result;

    {
        const ScopedUnprivilegedFileAccess unprivileged;

        if (! unprivileged.active)
            GTEST_SKIP() << "cannot give up the file-system rights of root here";

        // Only Start runs without root's rights; as root it could replace the other user's file
        // and the conflict would not arise.
        result = d.Start (host.ui);
    }

    const juce::String expected = "ERROR: A file with the file's name in the download folder belongs to someone else.";
    EXPECT_EQ (result, expected);
    EXPECT_EQ (host.dialog.title, "DOWNLOAD ERROR");
    EXPECT_EQ (host.dialog.text, expected);
    EXPECT_EQ (server.getRequests().size(), 0);
    EXPECT_EQ (theirs.loadFileAsString(), "someone else's");
    EXPECT_EQ (theirs.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

// The counterpart to the test before: the other user's file waits under another name until Start
// has succeeded, and is then moved into place during the transfer.
TEST_F (DownloadOverlay, AnotherUsersFilePutInTheFilesPlaceMeanwhileIsNamedAtTheEnd)
{
    server.setReply ("/setup.pkg", Reply::trickle (LoopbackHttpServer::makeBody (40000), 10000, 100));
    const auto theirs = someoneElsesFileInASharedFolder (folder.getFolder(), "placeholder");

    if (theirs == juce::File())
        GTEST_SKIP() << "needs root to give files to other users";

    const auto destination = theirs.getSiblingFile ("setup.pkg");
    auto& d = host.create (juce::URL (server.getUrl ("/setup.pkg")), destination);

    {
        // The task's thread keeps the rights of the thread that started it.
        const ScopedUnprivilegedFileAccess unprivileged;

        if (! unprivileged.active)
            GTEST_SKIP() << "cannot give up the file-system rights of root here";

        ASSERT_EQ (d.Start (host.ui), "OK");
    }

    // The scope above has ended, so this move runs with root's rights, which the sticky folder
    // demands for another user's file.
    ASSERT_TRUE (theirs.moveFileTo (destination));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.dialog.isVisible() && host.closeMessages == 1; }));

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
    EXPECT_EQ (host.dialog.text, "A file with the file's name in the download folder belongs to someone else. "
                                 "The download was stopped; no file was replaced.");
    EXPECT_EQ (destination.loadFileAsString(), "someone else's");
    EXPECT_EQ (destination.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1)
        << "the partial file is gone";
}

TEST_F (DownloadOverlay, AServerFaultStillBlamesTheServer)
{
    // The connection breaks after 1000 of 300000 bytes. Nothing failed on this side, so the notice
    // must be the one about the server.
    server.setReply ("/setup.pkg", Reply::resetAfter (LoopbackHttpServer::makeBody (300000), 1000));
    ASSERT_EQ (create ("/setup.pkg").Start (host.ui), "OK");
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.dialog.isVisible(); }));
    EXPECT_EQ (host.dialog.text, notAvailableText);

    // Creating a second overlay deletes the first. An address with a scheme other than HTTP is
    // turned down by Start itself, with its own text.
    EXPECT_EQ (host.create (juce::URL ("ftp://127.0.0.1/setup.pkg"), target).Start (host.ui),
               "ERROR: The file's address is not valid.");
}

//==============================================================================
struct TargetCase
{
    const char* folder;
    const char* url;
    const char* expected;
};

void PrintTo (const TargetCase& c, std::ostream* os) { *os << c.folder << " + " << c.url; }

class TargetPath : public ::testing::TestWithParam<TargetCase> {};

// Checks makeTargetPath alone, without a server or a real folder.
TEST_P (TargetPath, IsTheFolderAndTheLastSegmentWithoutTheQuery)
{
    const auto& c = GetParam();
    EXPECT_EQ (TvoFileDownloader::makeTargetPath (c.folder, juce::URL (c.url)), juce::String (c.expected));
}

// The path is joined as it stands: a folder ending in a slash gives "/tmp/x//a.zip", and "%20"
// stays escaped. An empty string is the answer for an address without a usable name and for a
// folder that is empty or relative, as "downloads" is.
INSTANTIATE_TEST_SUITE_P (Cases, TargetPath, ::testing::Values (
    TargetCase { "/tmp/x", "https://example.test/files/setup.pkg?v=2", "/tmp/x/setup.pkg" },
    TargetCase { "/tmp/x", "https://example.test/a.zip", "/tmp/x/a.zip" },
    TargetCase { "/tmp/x/", "https://example.test/a.zip", "/tmp/x//a.zip" },
    TargetCase { "/tmp/x", "https://example.test/My%20Tool.pkg", "/tmp/x/My%20Tool.pkg" },
    TargetCase { "/tmp/x", "https://example.test/files/", "" },
    TargetCase { "/tmp/x", "https://example.test/files/%2E%2E", "" },
    TargetCase { "/tmp/x", "", "" },
    TargetCase { "", "https://example.test/a.zip", "" },
    TargetCase { "downloads", "https://example.test/a.zip", "" }));

//==============================================================================
struct StallCase
{
    const char* name;
    int ticksBeforeANotification;   // 0: no notification at all
};

void PrintTo (const StallCase& c, std::ostream* os) { *os << c.name; }

class Stall : public DownloadOverlay,
              public ::testing::WithParamInterface<StallCase> {};

// Ticks are made by hand on the message thread, so the 16 seconds they stand for take no real
// time.
TEST_P (Stall, AbortsAtTheSixteenthTickWithoutProgress)
{
    auto& d = startStalledDownload();

    // A notification in between starts the count again.
    if (const auto before = GetParam().ticksBeforeANotification; before > 0)
    {
        for (int i = 0; i < before; ++i)
            d.timerCallback();

        // Reports the same number of bytes as before, so it is the notification itself that
        // restarts the count. With 10 ticks before it, the abort comes at tick 26 in all, the
        // sixteenth after the notification.
        d.progress (nullptr, stallBytes, 1024 * 1024);
    }

    // Fifteen ticks are still tolerated; checking after each one names the tick if the abort comes
    // early.
    for (int tick = 1; tick <= 15; ++tick)
    {
        d.timerCallback();
        ASSERT_TRUE (host.getOutcomes().isEmpty()) << "aborted at tick " << tick;
        ASSERT_TRUE (d.hasTask());
    }

    d.timerCallback();

    // A stall reports two outcomes, the abort and then the failure, and each asks for the close,
    // hence the count of 2.
    EXPECT_EQ (host.getOutcomes(), (juce::StringArray { "ABORTED", "KO" }));
    EXPECT_EQ (host.closeCalls.load(), 2);
    EXPECT_FALSE (d.hasTask());
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::notice);
    EXPECT_EQ (host.dialog.title, "ERROR!");
    EXPECT_EQ (host.dialog.text, notAvailableText);
    EXPECT_EQ (labelTextOnceShown (d, "Aborted."), "Aborted.");
    EXPECT_EQ (host.completions.load(), 0);

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.closeMessages == 2; }));
    EXPECT_FALSE (d.isVisible());
    expectEarlierFileUntouched();
}

INSTANTIATE_TEST_SUITE_P (Cases, Stall, ::testing::Values (
    StallCase { "FromTheStart", 0 },
    StallCase { "AfterALateNotification", 10 }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
struct RateCase
{
    const char* name;
    std::function<juce::int64 (int tick)> bytesAtTick;   // new bytes that arrive just before this tick
    int abortTick;                                       // 0: not aborted within the ticks tried
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

class MinimumRate : public DownloadOverlay,
                    public ::testing::WithParamInterface<RateCase> {};

// Feeds new bytes and ticks by hand and expects the abort at one particular tick, neither earlier
// nor later.
TEST_P (MinimumRate, AbortsAtTheEndOfAWindowBelowTheRateAlthoughDataStillArrives)
{
    // A window of 5 ticks with at least 1024 bytes; the first window also holds the
    // stallBytes that arrived before the first tick.
    auto& d = startStalledDownload();
    d.minimumRateWindowTicks = 5;
    d.minimumWindowBytes = 1024;

    const auto& c = GetParam();
    auto bytes = stallBytes;

    for (int tick = 1; tick <= 40; ++tick)
    {
        // In a tick without new bytes there is no notification at all, as with a silent server.
        if (const auto arriving = c.bytesAtTick (tick); arriving > 0)
        {
            bytes += arriving;
            d.progress (nullptr, bytes, 1024 * 1024);
        }

        d.timerCallback();

        // Before the expected tick, and throughout a case that must survive, the task has to be
        // running with no outcome. At the expected tick the loop ends and the checks below take
        // over.
        if (tick < c.abortTick || c.abortTick == 0)
        {
            ASSERT_TRUE (host.getOutcomes().isEmpty()) << "aborted at tick " << tick;
            ASSERT_TRUE (d.hasTask());
        }
        else
        {
            break;
        }
    }

    if (c.abortTick == 0)
    {
        EXPECT_TRUE (host.getOutcomes().isEmpty());
        return;
    }

    EXPECT_EQ (host.getOutcomes(), (juce::StringArray { "ABORTED", "KO" }));
    EXPECT_FALSE (d.hasTask());
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_EQ (host.dialog.title, "ERROR!");
    EXPECT_EQ (labelTextOnceShown (d, "Aborted."), "Aborted.");
    EXPECT_EQ (host.completions.load(), 0);
    expectEarlierFileUntouched();
}

// The window slides: at tick 6 it covers ticks 2 to 6, so the opening 65536 bytes no longer count
// and 5 * 204 = 1020 falls short of 1024. A burst at tick 3 still counts at tick 7, which covers 3
// to 7, but not at tick 8. Data that ends with tick 10 leaves an empty window at tick 15, sooner
// than the silence rule, which needs 16 ticks. A burst in every fifth tick lies within any five
// ticks in a row.
INSTANTIATE_TEST_SUITE_P (Cases, MinimumRate, ::testing::Values (
    RateCase { "AByteEachTick", [] (int) { return (juce::int64) 1; }, 6 },
    RateCase { "JustBelowTheRate", [] (int) { return (juce::int64) 204; }, 6 },   // 1020 bytes in 5 ticks
    RateCase { "AtTheRate", [] (int) { return (juce::int64) 205; }, 0 },          // 1025 bytes in 5 ticks
    RateCase { "OneBurstInEveryWindow", [] (int tick) { return (juce::int64) (tick % 5 == 0 ? 1024 : 0); }, 0 },
    RateCase { "ABurstThenATrickle", [] (int tick) { return (juce::int64) (tick == 3 ? 100000 : 1); }, 8 },
    RateCase { "FastThenSilentAbortsBeforeTheSilenceRule", [] (int tick) { return (juce::int64) (tick <= 10 ? 5000 : 0); }, 15 }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (DownloadOverlay, ATricklingServerEndsTheDownloadAsStalledWithTheRealTimer)
{
    // A byte every 100 ms of a 97 KB file: progress all the time, far below the rate.
    server.setReply ("/setup.pkg", Reply::trickle (LoopbackHttpServer::makeBody (97 * 1024), 1, 100));
    auto& d = create ("/setup.pkg");
    // Three real ticks are about three seconds, in which some 30 bytes arrive where 1024 are asked
    // for.
    d.minimumRateWindowTicks = 3;
    d.minimumWindowBytes = 1024;

    ASSERT_EQ (d.Start (host.ui), "OK");
    // The ticks come from the timer at one per second, so the wait allows 20 seconds for the
    // window to fill and the abort to follow.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.getOutcomes().size() == 2; }, 20000));

    EXPECT_EQ (host.getOutcomes(), (juce::StringArray { "ABORTED", "KO" }));
    EXPECT_GT (d.bytesDownloaded.load(), 0);
    EXPECT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.text, notAvailableText);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.closeMessages == 2; }));
    expectEarlierFileUntouched();
    EXPECT_TRUE (server.waitUntilIdle()) << "the transfer is cancelled";
}

//==============================================================================
TEST_F (DownloadOverlay, EachTickShowsKilobytesTotalAndTheLastSecondsSpeed)
{
    // With the timer stopped, each call to timerCallback counts as one second, and the speed is
    // the growth since the tick before.
    auto& d = startStalledDownload();

    struct Step
    {
        juce::int64 bytes, total;
        const char* text;
        double progress;
    };

    // Kilobytes are cut, not rounded: 4095 bytes show as 3 KB. In the second step 3670016 -
    // 3145728 = 524288 bytes give 512 KB/s. An unknown total of -1 shows as 0 with an empty bar,
    // more bytes than the total keep the bar at 1.0, and the 6 GB step exceeds what 32 bits can
    // hold.
    const Step steps[] = {
        { 3145728, 10485760, "Synth - Downloading... 3072 / 10240 KB (3072 KB/s)", 0.3 },
        { 3670016, 10485760, "Synth - Downloading... 3584 / 10240 KB (512 KB/s)", 0.35 },
        { 3670016, 10485760, "Synth - Downloading... 3584 / 10240 KB (0 KB/s)", 0.35 },
        { 1000, -1, "Synth - Downloading... 0 / 0 KB (0 KB/s)", 0.0 },           // fewer bytes: no negative speed
        { 2047, 4095, "Synth - Downloading... 1 / 3 KB (1 KB/s)", 2047.0 / 4095.0 },
        { 20000000, 10485760, "Synth - Downloading... 19531 / 10240 KB (19529 KB/s)", 1.0 },
        { 6000000000, 8000000000, "Synth - Downloading... 5859375 / 7812500 KB (5859375 KB/s)", 0.75 },
    };

    // The last step runs from 0 again, so that its speed is the whole 6 GB.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& step = steps[i];

        // Otherwise the speed would be counted from the 20000000 bytes of the step before and read
        // 5839843 KB/s.
        if (i == std::size (steps) - 1)
            d.lastBytes = 0;

        d.progress (nullptr, step.bytes, step.total);
        d.timerCallback();

        EXPECT_EQ (labelTextOnceShown (d, step.text), juce::String (step.text));
        EXPECT_DOUBLE_EQ (d.getLabel().progress.load(), step.progress) << step.text;
    }

    EXPECT_TRUE (host.getOutcomes().isEmpty());
}

//==============================================================================
TEST_F (DownloadOverlay, StopPromptCancelKeepsDownloadingAndOkStopsIt)
{
    auto& d = startStalledDownload();
    auto& bar = d.getLabel();

    bar.mouseUp (testing_support::makeMouseEvent (bar, true));
    EXPECT_FALSE (host.dialog.isVisible()) << "a dragged click asks nothing";

    bar.mouseUp (testing_support::makeMouseEvent (bar));
    ASSERT_TRUE (host.dialog.isVisible());
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::confirmation);
    EXPECT_EQ (host.dialog.title, "Stop download?");
    EXPECT_EQ (host.dialog.text, "Click OK if you wish to stop this download now.");

    // Cancel must leave the running task alone, and the prompt has to open again at the next
    // click.
    host.dialog.cancelButton->mouseUp (testing_support::makeMouseEvent (*host.dialog.cancelButton));
    EXPECT_TRUE (d.hasTask());
    EXPECT_TRUE (host.getOutcomes().isEmpty());

    bar.mouseUp (testing_support::makeMouseEvent (bar));
    host.dialog.okButton->mouseUp (testing_support::makeMouseEvent (*host.dialog.okButton));

    // A stop by the user reports the abort alone and closes once, unlike a stall, which adds KO
    // and a second close.
    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "ABORTED" });
    EXPECT_FALSE (d.hasTask());
    EXPECT_EQ (host.closeCalls.load(), 1);
    EXPECT_EQ (labelTextOnceShown (d, "Aborted."), "Aborted.");
    EXPECT_EQ (bar.progress.load(), 0.0);
    EXPECT_FALSE (host.dialog.isVisible()) << "a stop by the user shows no notice";

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return host.closeMessages == 1; }));
    EXPECT_FALSE (d.isVisible());
    expectEarlierFileUntouched();
}

TEST_F (DownloadOverlay, StopConfirmedAfterTheFileHasArrivedChangesNothing)
{
    server.setReply ("/setup.pkg", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    auto& d = create ("/setup.pkg");
    ASSERT_EQ (d.Start (host.ui), "OK");

    // The prompt is open while the last bytes arrive.
    d.getLabel().mouseUp (testing_support::makeMouseEvent (d.getLabel()));
    // Waiting without the message loop lets the task thread finish while the prompt is still open,
    // so OK is pressed before the message thread has handled anything the task posted.
    ASSERT_TRUE (waitWithoutPumping ([&] { return host.completions.load() == 1; }));
    host.dialog.okButton->mouseUp (testing_support::makeMouseEvent (*host.dialog.okButton));

    EXPECT_EQ (labelTextOnceShown (d, "File downloaded."), "File downloaded.");
    // The file is already in place, so the late stop must add neither an "ABORTED" nor a second
    // close.
    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "OK" });
    EXPECT_EQ (host.closeCalls.load(), 1);
    EXPECT_EQ (target.getSize(), 1000);
}

//==============================================================================
struct TransferErrorCase
{
    const char* name;
    // Chooses between a body of 300000 bytes announced as 400000 and a connection reset after
    // 100000 bytes. The first ends in an orderly way, so only the missing bytes give it away.
    bool shorterThanAnnounced;
};

void PrintTo (const TransferErrorCase& c, std::ostream* os) { *os << c.name; }

class TransferError : public DownloadOverlay,
                      public ::testing::WithParamInterface<TransferErrorCase> {};

// Start succeeds, because the fault appears only later on the task thread. Notice, label and close
// message then reach the message thread through the loop.
TEST_P (TransferError, ReportsKoFromTheTaskThreadAndTheNoticeReachesTheDialog)
{
    const auto body = LoopbackHttpServer::makeBody (300000);
    server.setReply ("/setup.pkg", GetParam().shorterThanAnnounced ? Reply::announcingMore (body, 400000)
                                                                    : Reply::resetAfter (body, 100000));
    auto& d = create ("/setup.pkg");
    ASSERT_EQ (d.Start (host.ui), "OK");

    ASSERT_TRUE (testing_support::pumpUntil ([&]
    {
        return host.dialog.isVisible() && d.getLabel().getText() == "Aborted." && host.closeMessages == 1;
    }));

    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
    EXPECT_EQ (host.dialog.mode, TvoDialogWindow::notice);
    EXPECT_EQ (host.dialog.title, "ERROR!");
    EXPECT_EQ (host.dialog.text, notAvailableText);
    // A failed transfer leaves the bar full, whereas a stop by the user sets it back to 0.
    EXPECT_EQ (d.getLabel().progress.load(), 1.0);
    EXPECT_FALSE (d.isTimerRunning());
    EXPECT_EQ (host.completions.load(), 0);
    expectEarlierFileUntouched();
}

INSTANTIATE_TEST_SUITE_P (Cases, TransferError, ::testing::Values (
    TransferErrorCase { "ConnectionReset", false },
    TransferErrorCase { "ShorterThanAnnounced", true }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (DownloadOverlay, WorkPostedByTheTaskThreadIsDroppedOnceTheOverlayIsGone)
{
    server.setReply ("/setup.pkg", Reply::resetAfter (LoopbackHttpServer::makeBody (300000), 100000));
    ASSERT_EQ (create ("/setup.pkg").Start (host.ui), "OK");

    // The failure is reported while the message thread is held here; the overlay then
    // goes before the notice and the bar's update it posted can run.
    ASSERT_TRUE (waitWithoutPumping ([&] { return host.closeCalls.load() == 1; }));

    {
        // The deletion has to wait for the task thread, so a task thread waiting for the message
        // thread in turn would hang here; the guard turns that into a message.
        const HangGuard guard ("a notice from the task thread and the overlay's deletion");
        host.downloader.reset();
    }

    // Runs whatever is still queued. A posted notice that used the deleted overlay or still opened
    // the dialog would show now.
    testing_support::pump (100);
    EXPECT_FALSE (host.dialog.isVisible());
    // The outcome was recorded directly on the task thread before the deletion, so it remains
    // although the notice was dropped.
    EXPECT_EQ (host.getOutcomes(), juce::StringArray { "KO" });
}

//==============================================================================
enum class WhileWaiting { destroyTheOverlay, runTheMessageLoop };

class CompletionWork : public DownloadOverlay,
                       public ::testing::WithParamInterface<WhileWaiting> {};

TEST_P (CompletionWork, ReachesTheMessageThreadOrGivesUpWithoutDeadlock)
{
    server.setReply ("/setup.pkg", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    auto& d = create ("/setup.pkg");

    // The completion work writes these by reference from the task thread, so they are atomic and
    // the test must not end before left is set.
    std::atomic<bool> entered { false }, left { false }, handedOver { false };
    std::atomic<bool> ranOnTaskThread { false }, ranWithMessageThreadHeld { false };
    std::atomic<int> runs { 0 };

    d.onCompleted = [&] (TvoFileDownloader& source)
    {
        entered = true;
        // The result tells whether the function ran: true once it has, false if the overlay was
        // being deleted first.
        handedOver = source.callOnMessageThread ([&]
        {
            ++runs;
            auto* mm = juce::MessageManager::getInstance();
            // The function is not moved to the message thread. It runs on the task thread while
            // that thread holds the message manager's lock, which is why both flags are expected
            // to be true.
            ranOnTaskThread = ! mm->isThisTheMessageThread();
            ranWithMessageThreadHeld = mm->currentThreadHasLockedMessageManager();
        });
        left = true;
    };

    ASSERT_EQ (d.Start (host.ui), "OK");

    // The message thread does not run its loop until the completion work is waiting.
    ASSERT_TRUE (waitWithoutPumping ([&] { return entered.load(); }));
    // entered is set just before the hand-over is asked for; the pause gives the task thread time
    // to be waiting in it.
    juce::Thread::sleep (20);

    {
        const HangGuard guard ("completion work and overlay waiting for each other");

        // Deleting must release the waiting work and then wait for its thread; running the loop
        // must let the work in. Either one would block for good if the two sides waited for each
        // other.
        if (GetParam() == WhileWaiting::destroyTheOverlay)
            host.downloader.reset();
        else
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return left.load(); }));
    }

    EXPECT_TRUE (left.load());

    if (GetParam() == WhileWaiting::destroyTheOverlay)
    {
        // The work gave up: the caller learns that through the false result, and the function did
        // not run even once.
        EXPECT_FALSE (handedOver.load());
        EXPECT_EQ (runs.load(), 0);
    }
    else
    {
        EXPECT_TRUE (handedOver.load());
        EXPECT_EQ (runs.load(), 1);
        EXPECT_TRUE (ranOnTaskThread.load());
        EXPECT_TRUE (ranWithMessageThreadHeld.load());
    }

    // Nothing left over runs later.
    testing_support::pump (50);
    EXPECT_LE (runs.load(), 1);
}

INSTANTIATE_TEST_SUITE_P (Cases, CompletionWork,
    ::testing::Values (WhileWaiting::destroyTheOverlay, WhileWaiting::runTheMessageLoop),
    [] (const auto& p) { return std::string (p.param == WhileWaiting::destroyTheOverlay ? "OverlayDestroyed" : "MessageLoopRuns"); });

TEST_F (DownloadOverlay, DestroyingAnOverlayWhileItDownloadsStopsAtOnceAndReportsNothing)
{
    server.setReply ("/setup.pkg", Reply::trickle (LoopbackHttpServer::makeBody (1024 * 1024), 4096, 20));
    ASSERT_EQ (create ("/setup.pkg").Start (host.ui), "OK");
    // Makes sure the transfer is really under way; deleting an overlay that has not yet received
    // anything would test less.
    ASSERT_TRUE (waitWithoutPumping ([&] { return host.downloader->bytesDownloaded.load() > 0; }));

    {
        const HangGuard guard ("destroying a downloading overlay");
        host.downloader.reset();
    }

    testing_support::pump (50);
    // Deletion by the owner is not an outcome: no "ABORTED", no "KO" and no request to close, yet
    // the partial file must be gone.
    EXPECT_TRUE (host.getOutcomes().isEmpty());
    EXPECT_EQ (host.closeCalls.load(), 0);
    expectEarlierFileUntouched();
}

//==============================================================================
TEST_F (DownloadOverlay, ItsOwnThreadStartsTheDownloadWhileHoldingTheMessageThread)
{
    server.setReply ("/setup.pkg", Reply::ok (LoopbackHttpServer::makeBody (1000)));
    auto& d = create ("/setup.pkg");

    d.startThread();
    // The loop has to run here, because the overlay's thread needs the message thread held before
    // it can start the download. Waiting for the thread's end as well means status is read only
    // after the last write to it.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! d.isThreadRunning() && host.completions.load() == 1; }));

    EXPECT_EQ (d.status, "OK");
    EXPECT_EQ (target.getSize(), 1000);
}

//==============================================================================
TEST (TvoFileDownloader, DarkensEverythingAndCentresTheBar)
{
    // No download is started here, so an invalid target and an address without a server behind it
    // are enough.
    TvoFileDownloader overlay (juce::URL ("http://127.0.0.1/a.zip"), {}, "Synth - ");
    overlay.setBounds (0, 0, 1024, 768);

    auto& bar = overlay.getLabel();
    // Centred in 1024 x 768: (1024 - 800) / 2 is 112 and (768 - 60) / 2 is 354.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (112, 354, 800, 60));
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getParentComponent(), &overlay);

    // Without text no glyph can cover the pixels that are probed below.
    bar.setText ({}, juce::dontSendNotification);
    bar.progress = 0.5;

    juce::Image image (juce::Image::RGB, 1024, 768, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        overlay.paintEntireComponent (g, false);
    }

    // 0xE0 black over white leaves 0x1F; the bar's left half is lighter and blue.
    const auto dark = image.getPixelAt (5, 5);
    EXPECT_NEAR (dark.getRed(), 0x1F, 1);
    EXPECT_NEAR (dark.getBlue(), 0x1F, 1);
    // Column 600 of the bar lies in the empty half, where the overlay's dark layer must show
    // through unchanged.
    EXPECT_EQ (image.getPixelAt (112 + 600, 356), dark);

    const auto filled = image.getPixelAt (112 + 10, 356);
    EXPECT_GT (filled.getBlue(), dark.getBlue() + 0x40);
    EXPECT_GT (filled.getBlue(), filled.getRed());
    // Half of 800 is 400, so column 399 is the last one filled and column 400 the first one empty.
    EXPECT_EQ (image.getPixelAt (112 + 399, 356), filled);
    EXPECT_EQ (image.getPixelAt (112 + 400, 356), dark);
}
