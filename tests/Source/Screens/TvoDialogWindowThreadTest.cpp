/*
 * Checks what the modal dialog does when a thread other than the message thread opens or closes
 * it. The cases run on two kinds of worker, a juce::Thread and a thread-pool job, behind one
 * Worker interface whose flags tell the test how far the task has got. StoppedWorker keeps the
 * message loop idle so that the worker's call blocks, then asks the worker to exit and compares
 * Snapshots taken before and after. LiveWorker runs the loop meanwhile, so the same calls go
 * through and their effects can be checked.
 */
#include "Screens/TvoDialogWindow.h"
#include "SyntheticMouseEvent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using testing_support::waitWithoutPumping;

namespace
{
    using Dialog = TvoDialogWindow;

    /** Runs one task off the message thread, on a juce::Thread or as a thread-pool
        job, and can ask it to exit the way its owner would. */
    class Worker
    {
    public:
        virtual ~Worker() = default;
        virtual void start (std::function<void()> work) = 0;
        virtual void askToExit() = 0;
        virtual bool waitUntilDone (int timeoutMs) = 0;

        // Atomic because the worker sets them while the test thread polls them.
        std::atomic<bool> started { false };
        std::atomic<bool> finished { false };

    protected:
        // Each kind of worker calls this on its own thread. finished is set only after work has
        // returned, so started without finished means that the task is still inside its call.
        void runWork()
        {
            started = true;
            work();
            finished = true;
        }

        // Set by start before the thread or job is launched, so runWork can read it without a
        // lock.
        std::function<void()> work;
    };

    class ThreadWorker final : public Worker,
                               private juce::Thread
    {
    public:
        ThreadWorker() : juce::Thread ("dialog caller") {}
        // A juce::Thread must not be running when it is destroyed, and run still needs the Worker
        // base, so the thread is stopped while the object is whole.
        ~ThreadWorker() override { stopThread (5000); }

        void start (std::function<void()> newWork) override
        {
            work = std::move (newWork);
            startThread();
        }

        void askToExit() override { signalThreadShouldExit(); }
        bool waitUntilDone (int timeoutMs) override { return waitForThreadToExit (timeoutMs); }

    private:
        void run() override { runWork(); }
    };

    class PoolJobWorker final : public Worker
    {
    public:
        // Asks the job to exit and waits for it before any member goes, because a running job
        // refers back to this object.
        ~PoolJobWorker() override { pool.removeAllJobs (true, 5000); }

        void start (std::function<void()> newWork) override
        {
            work = std::move (newWork);
            // The false leaves the job's ownership here: it is a member, so the pool must not
            // delete it.
            pool.addJob (&job, false);
        }

        void askToExit() override { job.signalJobShouldExit(); }

        bool waitUntilDone (int timeoutMs) override
        {
            return pool.waitForJobToFinish (&job, timeoutMs);
        }

    private:
        struct Job final : public juce::ThreadPoolJob
        {
            explicit Job (PoolJobWorker& o) : juce::ThreadPoolJob ("dialog caller"), owner (o) {}

            JobStatus runJob() override
            {
                owner.runWork();
                return jobHasFinished;
            }

            PoolJobWorker& owner;
        };

        juce::ThreadPool pool { 1 };
        // Declared after pool and so destroyed before it, which is why the destructor has to take
        // the job out of the pool first.
        Job job { *this };
    };

    enum class WorkerKind { thread, poolJob };
    enum class Call { open, close };

    std::unique_ptr<Worker> makeWorker (WorkerKind kind)
    {
        if (kind == WorkerKind::thread)
            return std::make_unique<ThreadWorker>();

        return std::make_unique<PoolJobWorker>();
    }


    // A copy of the dialog's state by value, so that one taken before the worker's call can be
    // compared with one taken after it.
    struct Snapshot
    {
        // The false asks whether the dialog is modal at all, not only whether it is the foremost
        // modal component. The callback is noted just as present or absent, since two
        // std::function objects cannot be compared.
        explicit Snapshot (const Dialog& d)
            : visible (d.isVisible()), modal (d.isCurrentlyModal (false)), timer (d.isTimerRunning()),
              mode (d.mode), title (d.title), text (d.text), background (d.backgroundColour),
              bounds (d.getBounds()), hasCallback (d.onClose != nullptr)
        {
        }

        bool operator== (const Snapshot& o) const
        {
            return visible == o.visible && modal == o.modal && timer == o.timer && mode == o.mode
                && title == o.title && text == o.text && background == o.background
                && bounds == o.bounds && hasCallback == o.hasCallback;
        }

        bool visible, modal, timer;
        int mode;
        juce::String title, text;
        juce::Colour background;
        juce::Rectangle<int> bounds;
        bool hasCallback;
    };

    // GoogleTest uses this to print a failed comparison. The text, the background and the callback
    // flag are compared but not printed, so two snapshots that look alike here differ in one of
    // those.
    void PrintTo (const Snapshot& s, std::ostream* os)
    {
        *os << "{ visible " << s.visible << ", modal " << s.modal << ", timer " << s.timer
            << ", mode " << s.mode << ", title \"" << s.title << "\", bounds " << s.bounds.toString() << " }";
    }

    class StoppedWorker : public ::testing::TestWithParam<std::tuple<WorkerKind, Call>>
    {
    protected:
        StoppedWorker()
        {
            parent.setSize (1024, 768);
            parent.addChildComponent (dialog);
        }

        // Declared before dialog, so that the dialog is destroyed first and can leave a parent
        // that still exists.
        juce::Component parent;
        Dialog dialog { false, true };
    };
}

TEST_P (StoppedWorker, LeavesTheDialogUntouchedWhileTheMessageThreadIsBusy)
{
    const auto [kind, call] = GetParam();

    // A dialog that a worker would close is open; one that it would open is not.
    if (call == Call::close)
        dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", nullptr);

    const Snapshot before (dialog);
    std::atomic<bool> answered { false };

    auto worker = makeWorker (kind);
    // call is a structured binding, which a C++17 lambda cannot capture by reference, hence the
    // copy named c.
    worker->start ([&, c = call]
    {
        if (c == Call::open)
            dialog.Open (Dialog::errorNotice, "DOWNLOAD ERROR", "ERROR: Server returned Status 500",
                         [&answered] (bool) { answered = true; });
        else
            dialog.Close();
    });

    // From here until the worker has gone the message loop is not run, so the worker
    // cannot get the lock.
    ASSERT_TRUE (waitWithoutPumping ([&] { return worker->started.load(); }));
    // started is set just before the call into the dialog, so this gives the worker time to reach
    // the lock. Having finished by now would mean that the call did not wait.
    juce::Thread::sleep (100);
    ASSERT_FALSE (worker->finished.load()) << "the worker should still be waiting for the lock";

    // This only raises the exit flag. The message loop is still idle, so the wait below can
    // succeed only if the blocked call notices the flag and gives up.
    worker->askToExit();
    ASSERT_TRUE (worker->waitUntilDone (5000)) << "a worker asked to exit must not stay blocked";
    EXPECT_EQ (Snapshot (dialog), before);

    // Nothing was handed to the message thread either.
    testing_support::pump (300);
    EXPECT_EQ (Snapshot (dialog), before);
    EXPECT_FALSE (answered.load());
}

INSTANTIATE_TEST_SUITE_P (Cases, StoppedWorker,
    ::testing::Combine (::testing::Values (WorkerKind::thread, WorkerKind::poolJob),
                        ::testing::Values (Call::open, Call::close)),
    [] (const auto& p)
    {
        return std::string (std::get<0> (p.param) == WorkerKind::thread ? "thread" : "poolJob")
             + (std::get<1> (p.param) == Call::open ? "Open" : "Close");
    });

//==============================================================================
class LiveWorker : public ::testing::TestWithParam<WorkerKind>
{
protected:
    LiveWorker()
    {
        parent.setSize (1024, 768);
        parent.addChildComponent (dialog);
    }

    /** Runs the work on a fresh worker while the message loop runs. */
    void runOnWorker (std::function<void()> work)
    {
        // The worker is local, so its destructor stops the thread or empties the pool before this
        // method returns.
        auto worker = makeWorker (GetParam());
        worker->start (std::move (work));
        // A failed ASSERT_TRUE returns from this method only: a timeout is recorded, but the
        // calling test goes on.
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return worker->finished.load(); }));
    }

    juce::Component parent;
    Dialog dialog { false, true };
};

TEST_P (LiveWorker, OpensAndClosesTheDialogAndTheAnswerArrivesOnTheMessageThread)
{
    std::vector<bool> answers;
    bool answeredOnMessageThread = false;

    runOnWorker ([&]
    {
        // The callback runs later, from the click on the cancel button below, when this worker is
        // already gone.
        dialog.Open (Dialog::confirmation, "Stop download?", "Click OK if you wish to stop this download now.",
                     [&] (bool ok)
                     {
                         answers.push_back (ok);
                         answeredOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                     });
    });

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.mode, Dialog::confirmation);
    EXPECT_EQ (dialog.title, "Stop download?");
    EXPECT_TRUE (dialog.cancelButton->isVisible());
    EXPECT_TRUE (dialog.isCurrentlyModal (false));

    dialog.cancelButton->mouseUp (testing_support::makeMouseEvent (*dialog.cancelButton));
    EXPECT_EQ (answers, std::vector<bool> { false });
    EXPECT_TRUE (answeredOnMessageThread);

    runOnWorker ([&] { dialog.Open (Dialog::busy, "Please wait...", "Downloading file list...", nullptr); });
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getTimerInterval(), 40);

    runOnWorker ([&] { dialog.Close(); });
    testing_support::pump (50);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
    // Still one: the busy dialog was given no callback, and closing it must not answer the first
    // question again.
    EXPECT_EQ (answers.size(), 1u);
}

TEST_P (LiveWorker, ReopeningAnOpenDialogKeepsItModal)
{
    dialog.Open (Dialog::confirmation, "Are you sure?", "Click OK", nullptr);
    ASSERT_TRUE (dialog.isCurrentlyModal (false));

    runOnWorker ([&] { dialog.Open (Dialog::errorNotice, "DOWNLOAD ERROR", "ERROR: Server is unreachable. Please try later.", nullptr); });

    // Give anything the worker posted time to arrive.
    testing_support::pump (100);

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.mode, Dialog::errorNotice);
    EXPECT_TRUE (dialog.isCurrentlyModal (false));
}

INSTANTIATE_TEST_SUITE_P (Cases, LiveWorker, ::testing::Values (WorkerKind::thread, WorkerKind::poolJob),
    [] (const auto& p) { return std::string (p.param == WorkerKind::thread ? "thread" : "poolJob"); });
