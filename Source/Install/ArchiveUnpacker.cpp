#include "ArchiveUnpacker.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
    constexpr juce::uint32 zip64LocatorSignature = 0x07064b50;
    constexpr juce::uint32 directoryEntrySignature = 0x02014b50;
    constexpr juce::uint32 localHeaderSignature = 0x04034b50;
    constexpr int endOfDirectorySize = 22;
    constexpr int directoryEntrySize = 46;
    constexpr int localHeaderSize = 30;
    constexpr int maximumCommentLength = 65535;

    juce::uint16 read16 (const juce::uint8* p) noexcept { return (juce::uint16) (p[0] | (p[1] << 8)); }
    juce::uint32 read32 (const juce::uint8* p) noexcept { return (juce::uint32) read16 (p) | ((juce::uint32) read16 (p + 2) << 16); }

    /** What the archive's central directory says of one entry, including what JUCE's
        ZipFile keeps to itself: the CRC, the method, the flags and where the data lies. */
    struct DirectoryEntry
    {
        juce::String name;
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0;
        juce::int64 uncompressedSize = 0;
        juce::uint16 flags = 0;
        juce::uint16 method = 0;
    };

    juce::Result fail (const juce::String& message) { return juce::Result::fail (message); }

    juce::String describeError (int error) { return juce::String (std::strerror (error)); }

    bool readAt (juce::InputStream& in, juce::int64 position, juce::MemoryBlock& block, size_t size)
    {
        block.setSize (size);
        return in.setPosition (position)
            && in.read (block.getData(), (int) size) == (int) size;
    }

    juce::Result readDirectory (juce::InputStream& in, std::vector<DirectoryEntry>& entries)
    {
        const auto total = in.getTotalLength();

        if (total < endOfDirectorySize)
            return fail ("not a zip archive, or cut short");

        const auto tailSize = (size_t) juce::jmin (total, (juce::int64) (endOfDirectorySize + maximumCommentLength));
        const auto tailStart = total - (juce::int64) tailSize;
        juce::MemoryBlock tail;

        if (! readAt (in, tailStart, tail, tailSize))
            return fail ("the archive cannot be read");

        const auto* t = static_cast<const juce::uint8*> (tail.getData());
        auto end = -1;

        for (auto i = (int) tailSize - endOfDirectorySize; i >= 0; --i)
        {
            if (read32 (t + i) == endOfDirectorySignature
                && (size_t) i + endOfDirectorySize + read16 (t + i + 20) <= tailSize)
            {
                end = i;
                break;
            }
        }

        if (end < 0)
            return fail ("not a zip archive, or cut short: its directory is missing");

        const auto* e = t + end;
        const auto endPosition = tailStart + end;
        const auto entriesOnDisk = read16 (e + 8);
        const auto entryCount = read16 (e + 10);
        const auto directorySize = read32 (e + 12);
        const auto directoryOffset = read32 (e + 16);

        if (entryCount == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff
            || (end >= 20 && read32 (e - 20) == zip64LocatorSignature))
            return fail ("ZIP64 archives are not supported");

        if (read16 (e + 4) != 0 || read16 (e + 6) != 0 || entriesOnDisk != entryCount)
            return fail ("archives split over several files are not supported");

        if ((juce::int64) directoryOffset + (juce::int64) directorySize > endPosition)
            return fail ("the archive's directory is damaged or cut short");

        juce::MemoryBlock directory;

        if (! readAt (in, directoryOffset, directory, directorySize))
            return fail ("the archive's directory cannot be read");

        const auto* d = static_cast<const juce::uint8*> (directory.getData());
        size_t pos = 0;
        entries.clear();

        for (int i = 0; i < entryCount; ++i)
        {
            if (pos + directoryEntrySize > directorySize || read32 (d + pos) != directoryEntrySignature)
                return fail ("the archive's directory is damaged");

            const auto* h = d + pos;
            const auto nameLength = read16 (h + 28);
            const auto recordSize = (size_t) directoryEntrySize + nameLength + read16 (h + 30) + read16 (h + 32);

            if (pos + recordSize > directorySize)
                return fail ("the archive's directory is damaged");

            DirectoryEntry entry;
            entry.flags = read16 (h + 8);
            entry.method = read16 (h + 10);
            entry.crc = read32 (h + 16);
            entry.compressedSize = read32 (h + 20);
            entry.uncompressedSize = read32 (h + 24);
            entry.name = juce::String::fromUTF8 (reinterpret_cast<const char*> (h + directoryEntrySize), nameLength);

            const auto localOffset = (juce::int64) read32 (h + 42);

            if (entry.compressedSize == 0xffffffff || entry.uncompressedSize == 0xffffffff || localOffset == 0xffffffff)
                return fail ("ZIP64 archives are not supported");

            // The entry's data must lie complete between its local header and the directory.
            juce::MemoryBlock local;

            if (localOffset + localHeaderSize > directoryOffset
                || ! readAt (in, localOffset, local, localHeaderSize)
                || read32 (static_cast<const juce::uint8*> (local.getData())) != localHeaderSignature)
                return fail ("the entry " + entry.name + " is damaged or missing");

            const auto* l = static_cast<const juce::uint8*> (local.getData());
            const auto dataStart = localOffset + localHeaderSize + read16 (l + 26) + read16 (l + 28);

            if (dataStart + entry.compressedSize > directoryOffset)
                return fail ("the entry " + entry.name + " is cut short");

            entries.push_back (entry);
            pos += recordSize;
        }

        return juce::Result::ok();
    }

    //==============================================================================
    /** Owns an open file descriptor. */
    class Descriptor final
    {
    public:
        Descriptor() = default;
        explicit Descriptor (int d) noexcept : fd (d) {}
        Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
        Descriptor& operator= (Descriptor&& other) noexcept { reset (std::exchange (other.fd, -1)); return *this; }
        ~Descriptor() { reset(); }

        void reset (int d = -1) noexcept
        {
            if (fd >= 0)
                ::close (fd);

            fd = d;
        }

        /** Closes the descriptor and reports whether everything written reached the file. */
        bool close() noexcept { return ::close (std::exchange (fd, -1)) == 0; }

        int get() const noexcept { return fd; }
        bool isValid() const noexcept { return fd >= 0; }

    private:
        int fd = -1;

        JUCE_DECLARE_NON_COPYABLE (Descriptor)
    };

    /** Opens the folder that the components lead to below the root, creating the
        missing ones. Existing links are never followed, so a planted link cannot
        redirect anything written below it. */
    juce::Result openFolder (int rootFd, const juce::StringArray& components, int count, Descriptor& result)
    {
        Descriptor current (::fcntl (rootFd, F_DUPFD_CLOEXEC, 0));
        juce::String path;

        if (! current.isValid())
            return fail ("the target folder cannot be opened: " + describeError (errno));

        for (int i = 0; i < count; ++i)
        {
            const auto* name = components[i].toRawUTF8();
            path += components[i] + "/";

            if (::mkdirat (current.get(), name, 0777) != 0 && errno != EEXIST)
                return fail ("the folder " + path + " cannot be created: " + describeError (errno));

            Descriptor next (::openat (current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));

            if (! next.isValid())
                return fail (path + " is a symbolic link or not a folder");

            current = std::move (next);
        }

        result = std::move (current);
        return juce::Result::ok();
    }

    /** Splits an entry's path into the names of its folders and file. Absolute paths
        and ".." steps are refused rather than interpreted. */
    juce::Result splitEntryPath (const juce::String& entryName, juce::StringArray& components)
    {
        const auto path = entryName.replaceCharacter ('\\', '/');

        if (path.startsWithChar ('/'))
            return fail ("the entry " + entryName + " has an absolute path");

        components.clear();

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        {
            if (part.isEmpty() || part == ".")
                continue;

            if (part == "..")
                return fail ("the entry " + entryName + " leads out of the target folder");

            components.add (part);
        }

        return juce::Result::ok();
    }

    /** A link target is accepted when it is relative, climbs at most to the target
        folder with leading ".." steps and then only descends. Any ".." after a
        descending step could climb out of a folder that is itself a link. */
    bool linkTargetStaysInside (const std::string& target, int depthOfLinkFolder)
    {
        if (target.empty() || target.front() == '/' || target.find ('\0') != std::string::npos)
            return false;

        int climbs = 0;
        bool descending = false;
        size_t start = 0;

        while (start <= target.size())
        {
            const auto slash = target.find ('/', start);
            const auto part = target.substr (start, slash == std::string::npos ? std::string::npos : slash - start);

            if (part == "..")
            {
                if (descending || ++climbs > depthOfLinkFolder)
                    return false;
            }
            else if (! part.empty() && part != ".")
            {
                descending = true;
            }

            if (slash == std::string::npos)
                break;

            start = slash + 1;
        }

        return true;
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            data += written;
            size -= (size_t) written;
        }

        return true;
    }

    /** Reads an entry's data to its end, handing each block to the sink, and checks
        its size and CRC against the directory. */
    template <typename Sink>
    juce::Result readChecked (juce::InputStream& in, const DirectoryEntry& entry, juce::int64 sizeLimit, Sink&& sink)
    {
        std::vector<char> buffer (65536);
        juce::int64 total = 0;
        auto crc = ::crc32 (0, nullptr, 0);

        for (;;)
        {
            const auto got = in.read (buffer.data(), (int) buffer.size());

            if (got <= 0)
                break;

            total += got;

            if (total > entry.uncompressedSize || total > sizeLimit)
                return fail ("the entry " + entry.name + " holds more data than it declares");

            crc = ::crc32 (crc, reinterpret_cast<const Bytef*> (buffer.data()), (uInt) got);

            if (auto result = sink (buffer.data(), (size_t) got); result.failed())
                return result;
        }

        if (total != entry.uncompressedSize)
            return fail ("the entry " + entry.name + " is damaged or cut short");

        if ((juce::uint32) crc != entry.crc)
            return fail ("the entry " + entry.name + " is damaged (CRC mismatch)");

        return juce::Result::ok();
    }

    /** Creates an item under a fresh temporary name in the folder; the caller renames
        it into place once it is complete, which replaces a file or link of that name
        without following it. */
    template <typename Create>
    juce::Result createUnderTemporaryName (juce::String& temporaryName, Create&& create)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            temporaryName = ".fetchwright-" + juce::String::toHexString (random.nextInt64());

            if (create (temporaryName.toRawUTF8()))
                return juce::Result::ok();

            if (errno != EEXIST)
                break;
        }

        return fail ("a file cannot be created in the target folder: " + describeError (errno));
    }

    juce::Result moveIntoPlace (int folderFd, const juce::String& temporaryName, const juce::String& name, const juce::String& entryName)
    {
        if (::renameat (folderFd, temporaryName.toRawUTF8(), folderFd, name.toRawUTF8()) == 0)
            return juce::Result::ok();

        const auto error = errno;
        ::unlinkat (folderFd, temporaryName.toRawUTF8(), 0);
        return fail ("the entry " + entryName + " cannot be put in place: " + describeError (error));
    }

    juce::Result unpackFile (int folderFd, const juce::String& name, juce::InputStream& in,
                             const DirectoryEntry& entry, juce::Time fileTime)
    {
        Descriptor out;
        juce::String temporaryName;

        auto result = createUnderTemporaryName (temporaryName, [&] (const char* n)
        {
            out.reset (::openat (folderFd, n, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            return out.isValid();
        });

        if (result.failed())
            return result;

        result = readChecked (in, entry, entry.uncompressedSize, [&] (const char* data, size_t size)
        {
            if (writeAll (out.get(), data, size))
                return juce::Result::ok();

            return fail ("the entry " + entry.name + " cannot be written: " + describeError (errno));
        });

        if (result.wasOk())
        {
            const auto ms = fileTime.toMilliseconds();
            const timespec times[2] = { { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 },
                                        { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 } };
            ::futimens (out.get(), times);

            if (! out.close())
                result = fail ("the entry " + entry.name + " cannot be written: " + describeError (errno));
        }

        if (result.failed())
        {
            out.reset();
            ::unlinkat (folderFd, temporaryName.toRawUTF8(), 0);
            return result;
        }

        return moveIntoPlace (folderFd, temporaryName, name, entry.name);
    }

    juce::Result unpackLink (int folderFd, const juce::String& name, int depth, juce::InputStream& in,
                             const DirectoryEntry& entry)
    {
        std::string target;

        auto result = readChecked (in, entry, ArchiveUnpacker::maximumLinkTargetLength, [&] (const char* data, size_t size)
        {
            target.append (data, size);
            return juce::Result::ok();
        });

        if (result.failed())
            return result;

        if (! linkTargetStaysInside (target, depth))
            return fail ("the symbolic link " + entry.name + " points out of the target folder");

        juce::String temporaryName;
        result = createUnderTemporaryName (temporaryName, [&] (const char* n)
        {
            return ::symlinkat (target.c_str(), folderFd, n) == 0;
        });

        if (result.failed())
            return result;

        return moveIntoPlace (folderFd, temporaryName, name, entry.name);
    }

    juce::Result unpackEntry (juce::ZipFile& zip, int index, const DirectoryEntry& entry, int rootFd)
    {
        const auto* info = zip.getEntry (index);
        juce::StringArray components;

        if (auto result = splitEntryPath (entry.name, components); result.failed())
            return result;

        if (components.isEmpty())
            return juce::Result::ok();

        const auto isFolder = entry.name.endsWithChar ('/') || entry.name.endsWithChar ('\\');
        const auto folderDepth = isFolder ? components.size() : components.size() - 1;

        if ((entry.flags & 1) != 0)
            return fail ("the entry " + entry.name + " is encrypted");

        if (entry.method != 0 && entry.method != 8)
            return fail ("the entry " + entry.name + " uses an unsupported compression method");

        if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize)
            return fail ("the entry " + entry.name + " is damaged");

        Descriptor folder;

        if (auto result = openFolder (rootFd, components, folderDepth, folder); result.failed())
            return result;

        if (isFolder)
            return juce::Result::ok();

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));

        if (in == nullptr)
            return fail ("the entry " + entry.name + " cannot be read");

        const auto& name = components[components.size() - 1];

        if (info->isSymbolicLink)
            return unpackLink (folder.get(), name, folderDepth, *in, entry);

        return unpackFile (folder.get(), name, *in, entry, info->fileTime);
    }
}

//==============================================================================
juce::File ArchiveUnpacker::getTargetFolder (const juce::File& archive)
{
    return archive.getParentDirectory().getChildFile (archive.getFileNameWithoutExtension() + "_INSTALLER");
}

juce::Result ArchiveUnpacker::unpack (const juce::File& archive, const juce::File& targetFolder)
{
    // The folder is there even for an archive that cannot be read, so that it can be shown.
    const auto folderPath = targetFolder.getFullPathName();
    ::mkdir (folderPath.toRawUTF8(), 0777);

    std::vector<DirectoryEntry> entries;

    {
        juce::FileInputStream in (archive);

        if (in.failedToOpen())
            return fail ("the archive cannot be opened: " + in.getStatus().getErrorMessage());

        if (auto result = readDirectory (in, entries); result.failed())
            return result;
    }

    // JUCE decompresses; it must see the same entries as the checks above.
    juce::ZipFile zip (archive);

    if (zip.getNumEntries() != (int) entries.size())
        return fail ("the archive's directory is damaged");

    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (zip.getEntry (i)->filename != entries[(size_t) i].name
            || zip.getEntry (i)->uncompressedSize != entries[(size_t) i].uncompressedSize)
            return fail ("the archive's directory is damaged");

    Descriptor root (::open (folderPath.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));

    if (! root.isValid())
        return fail ("the target folder " + targetFolder.getFullPathName() + " is a symbolic link or cannot be opened");

    for (int i = 0; i < (int) entries.size(); ++i)
        if (auto result = unpackEntry (zip, i, entries[(size_t) i], root.get()); result.failed())
            return result;

    return juce::Result::ok();
}
