/*
 * Walks a relative path one step at a time from the folder's descriptor and hands the opened
 * regular file to RegularFileReader with the size limit. Each step is opened relative to the
 * descriptor before it, so renaming a folder during the walk does not redirect the steps already
 * taken. The result is cleared first and filled only at the end, so a failure leaves it empty. On
 * Windows read returns false for every path.
 */
#include "FolderFileReader.h"

#include "Platform/RegularFileReader.h"

#include <utility>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
   #if ! JUCE_WINDOWS
    // Sole owner of a file descriptor: moving leaves -1 behind, so it is closed once, and the
    // early returns in read need no cleanup.
    class Descriptor final
    {
    public:
        explicit Descriptor (int fdToOwn = -1) noexcept : fd (fdToOwn) {}
        ~Descriptor() { reset(); }

        Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
        Descriptor& operator= (Descriptor&& other) noexcept
        {
            if (this != &other)
            {
                reset();
                fd = std::exchange (other.fd, -1);
            }

            return *this;
        }

        int get() const noexcept { return fd; }
        bool isOpen() const noexcept { return fd >= 0; }

    private:
        void reset() noexcept
        {
            if (fd >= 0)
                ::close (fd);

            fd = -1;
        }

        int fd;
    };

    juce::StringArray stepsOf (const juce::String& relativePath)
    {
        juce::StringArray steps;
        // "a//./b.txt" becomes "a" and "b.txt"; "." alone leaves no steps, which read refuses.
        steps.addTokens (relativePath, "/", {});
        steps.removeEmptyStrings();
        steps.removeString (".");
        return steps;
    }
   #endif
}

bool FolderFileReader::isContainedPath (const juce::String& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWithChar ('/'))
        return false;

    juce::StringArray steps;
    steps.addTokens (relativePath, "/", {});
    // Whole steps are compared, so "a/../b" is refused while "a..b" passes.
    return ! steps.contains ("..");
}

bool FolderFileReader::read (const juce::File& folder, const juce::String& relativePath,
                             std::size_t maxBytes, juce::MemoryBlock& result)
{
    result.reset();

   #if JUCE_WINDOWS
    juce::ignoreUnused (folder, relativePath, maxBytes);
    return false;
   #else
    if (! isContainedPath (relativePath))
        return false;

    const auto steps = stepsOf (relativePath);

    if (steps.isEmpty())
        return false;

    Descriptor current (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (! current.isOpen())
        return false;

    // The last step is left out because it must be a file: for "a/b/c.txt" this opens "a", then
    // "b".
    for (int i = 0; i < steps.size() - 1; ++i)
    {
        Descriptor next (::openat (current.get(), steps[i].toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));

        if (! next.isOpen())
            return false;

        // The parent is closed only now, after the next folder was opened through it.
        current = std::move (next);
    }

    const auto* name = steps[steps.size() - 1].toRawUTF8();

    // Looked at before opening: opening a device can already act on it.
    struct stat before {};

    if (::fstatat (current.get(), name, &before, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (before.st_mode))
        return false;

    // O_NONBLOCK: should the name have become a FIFO meanwhile, opening it does not wait.
    Descriptor file (::openat (current.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! file.isOpen())
        return false;

    struct stat opened {};

    // Device and inode number together identify a file, so a name that came to mean another file
    // between the check and the open is refused.
    if (::fstat (file.get(), &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return false;

    auto data = RegularFileReader::readOpened (file.get(), maxBytes);

    if (! data.has_value())
        return false;

    result = std::move (*data);
    return true;
   #endif
}
