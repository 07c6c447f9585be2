/*
 * Downloads into a hidden temporary file beside the target and renames it into place once the
 * whole body is written. downloadToFile first refuses unusable targets, then creates the file and
 * a task whose thread performs the transfer while the caller waits for the headers. onResponse and
 * onData feed that transfer's results to run, which closes the file, judges the outcome, renames
 * or removes it and tells the listener last. The two threads meet through phase, guarded by
 * phaseLock. The thread uses the task until it ends, so it must be joined before the task is
 * destroyed.
 */
#include "CurlDownloadTask.h"

#include "DownloadFileName.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    /** The longest file name the folder's file system takes, in bytes. */
    int nameLimitOf (const juce::File& folder)
    {
        // pathconf gives -1 when it fails or the folder has no fixed limit; NAME_MAX stands in
        // then. The cap of 4096 keeps the long within an int.
        const auto limit = ::pathconf (folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
        return limit > 0 ? (int) juce::jmin (limit, (long) 4096) : NAME_MAX;
    }

    /** Creates a new hidden file beside the target, never opening one that exists (nor
        following a symbolic link planted under its name). Returns -1 on failure, with
        errno set. */
    int createTemporaryFile (const juce::File& target, juce::File& created)
    {
        juce::Random random;
        const auto nameLimit = nameLimitOf (target.getParentDirectory());

        // A name already taken leads to another random one. Any other error ends the loop at once,
        // with its errno left for the caller to classify.
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto unique = juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16);
            const auto candidate = target.getSiblingFile (CurlDownloadTask::makeTemporaryName (target.getFileName(), unique,
                                                                                               nameLimit));
            // O_CLOEXEC keeps the descriptor out of programs this process executes. The umask
            // narrows the mode 0666, as for an ordinary new file.
            const auto descriptor = ::open (candidate.getFullPathName().toRawUTF8(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0)
            {
                created = candidate;
                return descriptor;
            }

            if (errno != EEXIST)
                return -1;
        }

        return -1;
    }

    /** True when the process may remove or replace other users' files in sticky folders. */
    bool overridesStickyFolders()
    {
        // Version 3 of the call passes the capability bits as two 32-bit words, hence the array; a
        // pid of 0 asks about the calling thread.
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

        // Without an answer from the kernel, being root stands in for holding the capability.
        if (::syscall (SYS_capget, &header, data) != 0)
            return ::geteuid() == 0;

        // The effective set is the one the kernel checks, so a root process that has dropped
        // CAP_FOWNER counts as an ordinary user here.
        return (data[CAP_TO_INDEX (CAP_FOWNER)].effective & CAP_TO_MASK (CAP_FOWNER)) != 0;
    }

    /** Returns 0, or the errno of the write that failed. */
    int writeAll (const CurlDownloadTask::FileWriter& writer, int descriptor, const char* data, size_t size)
    {
        // One write may take less than asked: of 1000 bytes, 600 may go first, and the loop comes
        // round for the other 400. An interrupted write is repeated with nothing advanced.
        while (size > 0)
        {
            // Cleared so that a write returning 0 without setting an error yields EIO, not a stale
            // errno.
            errno = 0;
            const auto done = writer != nullptr ? writer (descriptor, data, size) : ::write (descriptor, data, size);

            if (done < 0 && errno == EINTR)
                continue;

            if (done <= 0)
                return errno != 0 ? errno : EIO;

            data += done;
            size -= (size_t) done;
        }

        return 0;
    }
}

//==============================================================================
CurlDownloadTask::Failure CurlDownloadTask::classifyFileError (int errorNumber)
{
    switch (errorNumber)
    {
        case ENOSPC:
        case EDQUOT:        return Failure::diskFull;
        case EACCES:
        case EPERM:
        case EROFS:         return Failure::cannotWrite;
        case ENAMETOOLONG:  return Failure::nameTooLong;
        case EISDIR:
        case ENOTEMPTY:
        case EEXIST:        return Failure::targetIsFolder;
        case ENOENT:
        case ENOTDIR:       return Failure::folderMissing;
        default:            return Failure::writeError;
    }
}

bool CurlDownloadTask::isSomeoneElsesFile (const juce::File& target)
{
    // A folder that is not sticky, a target that does not exist and a failed stat all give false,
    // which leaves any real trouble to the later open or rename.
    struct stat folder {}, file {};

    if (::stat (target.getParentDirectory().getFullPathName().toRawUTF8(), &folder) != 0
        || (folder.st_mode & S_ISVTX) == 0
        || ::lstat (target.getFullPathName().toRawUTF8(), &file) != 0)
        return false;

    // The rename that puts the file in place replaces the name itself, a link included.
    const auto user = ::geteuid();
    return file.st_uid != user && folder.st_uid != user && ! overridesStickyFolders();
}

juce::String CurlDownloadTask::makeTemporaryName (const juce::String& targetName, const juce::String& unique, int nameLimit)
{
    // With a 16-digit unique part this is 23 bytes: two dots, 16 digits and ".part". A limit of
    // 255 leaves 232, so a 240-byte ASCII name loses its last 8 characters.
    const auto fixedBytes = (int) (juce::String (".." + unique + ".part").getNumBytesAsUTF8());
    auto name = targetName;

    // The length is counted in UTF-8 bytes but shortened by characters, so one step can free
    // several bytes.
    while (name.isNotEmpty() && (int) name.getNumBytesAsUTF8() + fixedBytes > nameLimit)
        name = name.dropLastCharacters (1);

    return "." + name + "." + unique + ".part";
}

//==============================================================================
std::unique_ptr<juce::URL::DownloadTask> CurlDownloadTask::downloadToFile (const juce::URL& url,
                                                                           const juce::File& targetLocation,
                                                                           const juce::URL::DownloadTaskOptions& options,
                                                                           int connectionTimeoutMs,
                                                                           Failure* failureOut,
                                                                           FileWriter writer)
{
    const auto fail = [failureOut] (Failure why) -> std::unique_ptr<juce::URL::DownloadTask>
    {
        if (failureOut != nullptr)
            *failureOut = why;

        return nullptr;
    };

    // Reset first, so that a caller reusing the variable does not read an older failure after a
    // success.
    if (failureOut != nullptr)
        *failureOut = Failure::none;

    // Passing true includes the URL's parameters in the address, where a GET carries them.
    const auto address = url.toString (true);

    if (options.usePost || ! HttpTransfer::isHttpAddress (address))
        return fail (Failure::invalidAddress);

    if (targetLocation == juce::File() || ! DownloadFileName::isUsable (targetLocation.getFileName()))
        return fail (Failure::invalidName);

    const auto folder = targetLocation.getParentDirectory();

    // Checked here: the temporary name fits anyway, and the final rename would fail.
    if ((int) targetLocation.getFileName().getNumBytesAsUTF8() > nameLimitOf (folder))
        return fail (Failure::nameTooLong);

    if (targetLocation.isDirectory())
        return fail (Failure::targetIsFolder);

    if (! folder.isDirectory())
        return fail (folder.exists() ? Failure::folderIsAFile : Failure::folderMissing);

    // Found before anything is fetched: the final rename would be refused.
    if (isSomeoneElsesFile (targetLocation))
        return fail (Failure::someoneElsesFile);

    juce::File temporary;
    const auto descriptor = createTemporaryFile (targetLocation, temporary);

    if (descriptor < 0)
        return fail (classifyFileError (errno));

    // From here the task's thread closes the descriptor and renames or removes the temporary file,
    // so the returns below need no clean-up of their own.
    std::unique_ptr<CurlDownloadTask> task (new CurlDownloadTask (address, targetLocation, temporary, descriptor,
                                                                  options, connectionTimeoutMs, std::move (writer)));

    // Ended means the transfer finished without headers. On that return the unique_ptr destroys
    // the task, which joins its thread.
    switch (task->waitForResponse (connectionTimeoutMs))
    {
        case Phase::connecting:
            // A server that accepts and never answers would otherwise hold the caller for good.
            task->cancelAndWait();
            return fail (Failure::server);

        case Phase::ended:
            return fail (Failure::server);

        case Phase::responded:
            break;
    }

    if (task->statusCode() != 200)
    {
        // The task thread stops at the headers; once it has, the task is finished.
        task->thread.join();
    }

    return task;
}

CurlDownloadTask::CurlDownloadTask (const juce::String& address, const juce::File& target, const juce::File& temporary,
                                    int descriptor, const juce::URL::DownloadTaskOptions& options, int connectionTimeoutMs,
                                    FileWriter fileWriter)
    : temporaryFile (temporary),
      fileDescriptor (descriptor),
      listener (options.listener),
      transfer (address, connectionTimeoutMs, receiveBufferSize),
      writer (std::move (fileWriter))
{
    // An inherited field, so it cannot go in the initialiser list. run renames onto it, so it must
    // be set before the thread starts.
    targetLocation = target;
    transfer.extraHeaders = juce::StringArray::fromLines (options.extraHeaders);
    transfer.onResponse = [this] (int status, juce::int64 length) { return onResponse (status, length); };
    transfer.onData = [this] (const char* data, size_t size) { return onData (data, size); };

    // Started last, because run may use the callbacks and fields at once.
    thread = std::thread ([this] { run(); });
}

CurlDownloadTask::~CurlDownloadTask()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    cancelAndWait();
}

CurlDownloadTask::Phase CurlDownloadTask::waitForResponse (int timeoutMs)
{
    // The predicate covers headers that came before the wait began, and spurious wake-ups. A
    // negative timeout counts as 0 and just reads the present phase.
    std::unique_lock<std::mutex> lock (phaseLock);
    phaseChanged.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                           [this] { return phase != Phase::connecting; });
    return phase;
}

void CurlDownloadTask::cancelAndWait()
{
    // Cancelled before the join, which would otherwise last as long as the download. The joinable
    // test allows a second call, as when the destructor follows a timeout.
    transfer.cancel();

    if (thread.joinable())
        thread.join();
}

bool CurlDownloadTask::onResponse (int status, juce::int64 length)
{
    {
        // The status is stored before the phase changes under this lock, so a caller that sees
        // responded can read it. The lock is released before the listener runs, so a slow listener
        // does not delay that caller.
        const std::lock_guard<std::mutex> lock (phaseLock);
        httpCode = status;
        contentLength = length;
        phase = Phase::responded;
    }

    phaseChanged.notify_all();

    // An error page is never saved as the file.
    if (status != 200)
        return false;

    if (listener != nullptr)
        listener->progress (this, 0, length);

    return true;
}

bool CurlDownloadTask::onData (const char* data, size_t size)
{
    // The errno is kept for run, which could not otherwise tell a failed write from a broken
    // connection once the transfer stops.
    writeError = writeAll (writer, fileDescriptor, data, size);

    if (writeError != 0)
        return false;

    written += (juce::int64) size;
    downloaded = written;

    if (listener != nullptr)
        listener->progress (this, written, contentLength);

    return true;
}

void CurlDownloadTask::run()
{
    juce::Thread::setCurrentThreadName ("CurlDownloadTask");

    const auto outcome = transfer.perform();

    // close() reports write errors that the file system deferred.
    if (::close (fileDescriptor) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;

    bool responded = false;

    {
        const std::lock_guard<std::mutex> lock (phaseLock);
        responded = phase == Phase::responded;
    }

    const auto accepted = responded && httpCode == 200;
    // A negative contentLength means no length was announced, so the count is not compared. With
    // 1000 bytes announced and 999 written, the download fails even if the transfer reports itself
    // complete.
    auto success = accepted
                && outcome == HttpTransfer::Outcome::complete
                && writeError == 0
                && (contentLength < 0 || written == contentLength)
                && ! transfer.wasCancelled();

    // The local error comes first: a full disk also cuts the transfer short, and would otherwise
    // be reported as the server's failure.
    auto why = writeError != 0 ? classifyFileError (writeError) : Failure::server;

    // The target is replaced in one step, and only by a complete file.
    if (success && ::rename (temporaryFile.getFullPathName().toRawUTF8(),
                             targetLocation.getFullPathName().toRawUTF8()) != 0)
    {
        // Saved at once, because the stat calls in isSomeoneElsesFile can overwrite errno.
        const auto renameError = errno;
        // Asked again although downloadToFile checked it, since another user's file may have
        // appeared under the name during the download.
        why = (renameError == EPERM || renameError == EACCES) && isSomeoneElsesFile (targetLocation)
                ? Failure::someoneElsesFile
                : classifyFileError (renameError);
        success = false;
    }

    if (! success)
        ::unlink (temporaryFile.getFullPathName().toRawUTF8());

    // Set before finished and before the listener's call, so both find the reason in place.
    failure = success ? Failure::none : why;

    error = ! success;
    finished = true;

    {
        // A body that failed after its headers stays responded, so downloadToFile still returns
        // the task with its status; ended is kept for transfers that got no headers.
        const std::lock_guard<std::mutex> lock (phaseLock);
        phase = responded ? Phase::responded : Phase::ended;
    }

    phaseChanged.notify_all();

    // Comes last, when the file is in place or removed and the result fields are set.
    if (accepted && listener != nullptr && ! transfer.wasCancelled())
        listener->finished (this, success);
}
