#include "ArchiveUnpacker.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // The three sizes cover only the fixed part of each record; the variable names, extra fields
    // and comments follow it.
    constexpr int endOfDirectorySize = 22;
    constexpr int directoryEntrySize = 46;
    constexpr int localHeaderSize = 30;
    // The comment length is a 16-bit field, which bounds how far before the end of the file the
    // end record can start.
    constexpr int maximumCommentLength = 65535;

    // Zip fields are little-endian and may lie at odd addresses, so they are put together byte by
    // byte: 0x50 0x4b gives 0x4b50.
    juce::uint16 read16 (const juce::uint8* p) noexcept { return (juce::uint16) (p[0] | (p[1] << 8)); }
    // The upper half is widened before the shift; shifting it as an int could run into the sign
    // bit.
    juce::uint32 read32 (const juce::uint8* p) noexcept { return (juce::uint32) read16 (p) | ((juce::uint32) read16 (p + 2) << 16); }

    /** Deflate's own limit: one bit of length code and one of distance code give 258
        bytes, so no stream expands more than 1032-fold. A larger declared size is not
        what the entry's data can hold, and the declared sizes must be true before they
        are weighed against the disk. */
    constexpr juce::int64 maximumDeflateRatio = 1032;

    /** Each file takes at least one block of the disk, whatever its size. */
    constexpr juce::int64 diskBlockSize = 4096;

    constexpr juce::uint16 encryptedFlag = 1;
    constexpr juce::uint16 utf8NameFlag = 1 << 11;

    /** What the archive's central directory says of one entry, and where its data lies. */
    struct DirectoryEntry
    {
        juce::String name;
        juce::uint32 crc = 0;
        juce::int64 compressedSize = 0;
        juce::int64 uncompressedSize = 0;
        juce::int64 dataStart = 0;
        juce::int64 recordStart = 0;    // the local header
        juce::uint16 flags = 0;
        juce::uint16 method = 0;
        bool isSymbolicLink = false;
        juce::Time fileTime;
    };

    juce::Result fail (const juce::String& message) { return juce::Result::fail (message); }

    // Takes the error number as an argument, so a caller that cleans up first can save errno
    // before another call changes it.
    juce::String describeError (int error) { return juce::String (std::strerror (error)); }

    // A short read counts as a failure, so after true the block holds exactly size bytes and may
    // be indexed up to there.
    bool readAt (juce::InputStream& in, juce::int64 position, juce::MemoryBlock& block, size_t size)
    {
        block.setSize (size);
        return in.setPosition (position)
            && in.read (block.getData(), (int) size) == (int) size;
    }

    /** IBM PC code page 437, the legacy code page of zip names, from 0x80 up. */
    constexpr juce::juce_wchar codePage437[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    };

    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        // Covers 0x00 to 0x1f, DEL, and the second control range 0x80 to 0x9f, which UTF-8 names
        // can encode.
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    }

    /** Decodes strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
        no sequence cut short. */
    bool decodeUtf8 (const juce::uint8* bytes, size_t size, std::vector<juce::juce_wchar>& characters)
    {
        for (size_t i = 0; i < size;)
        {
            const auto lead = bytes[i];
            int extra = 0;
            juce::uint32 c = 0, minimum = 0;

            // The lead byte gives the number of continuation bytes and the smallest value that
            // needs that length. 0x80 to 0xbf are continuation bytes and cannot lead; 0xc0 and
            // 0xc1 could only begin overlong forms.
            if (lead < 0x80)      { c = lead; }
            else if (lead < 0xc2) { return false; }
            else if (lead < 0xe0) { extra = 1; c = lead & 0x1fu; minimum = 0x80; }
            else if (lead < 0xf0) { extra = 2; c = lead & 0x0fu; minimum = 0x800; }
            else if (lead < 0xf5) { extra = 3; c = lead & 0x07u; minimum = 0x10000; }
            else                  { return false; }

            // At least extra + 1 bytes must remain. A lone 0xc3 at the end has extra 1 and size -
            // i 1, so it is refused before the loop could read past the buffer.
            if ((size_t) extra >= size - i)
                return false;

            for (int k = 1; k <= extra; ++k)
            {
                const auto next = bytes[i + (size_t) k];

                if ((next & 0xc0) != 0x80)
                    return false;

                // Each continuation byte adds six bits: 0xc3 0xa9 starts as 3 and becomes (3 << 6)
                // | 0x29 = 0xe9.
                c = (c << 6) | (next & 0x3fu);
            }

            // The minimum catches overlong forms that the lead byte alone does not: 0xe0 0x80 0x80
            // decodes to 0, below 0x800.
            if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
                return false;

            characters.push_back ((juce::juce_wchar) c);
            i += (size_t) extra + 1;
        }

        return true;
    }

    /** An entry's name from its bytes: UTF-8 when the entry says so, otherwise code
        page 437. Returns false for bytes that are not a name in that encoding, and for
        control characters, which no file name needs and which could hide what is
        written. */
    bool decodeName (const juce::uint8* bytes, size_t size, bool isUtf8, juce::String& name)
    {
        std::vector<juce::juce_wchar> characters;
        // One more than the byte count, for the terminator; neither encoding yields more
        // characters than bytes.
        characters.reserve (size + 1);

        if (isUtf8)
        {
            if (! decodeUtf8 (bytes, size, characters))
                return false;
        }
        else
        {
            // Bytes below 0x80 are taken as ASCII, the rest index the table: 0x81 gives entry 1,
            // U+00FC.
            for (size_t i = 0; i < size; ++i)
                characters.push_back (bytes[i] < 0x80 ? (juce::juce_wchar) bytes[i] : codePage437[bytes[i] - 0x80]);
        }

        for (const auto c : characters)
            if (isControlCharacter (c))
                return false;

        // CharPointer_UTF32 reads up to a zero. A zero inside the name was already refused as a
        // control character, so the name cannot be cut short here.
        characters.push_back (0);
        name = juce::String (juce::CharPointer_UTF32 (characters.data()));
        return true;
    }

    /** The entry's MS-DOS date and time, read as local time as JUCE's ZipFile does. */
    juce::Time parseFileTime (juce::uint32 time, juce::uint32 date)
    {
        // The date packs years since 1980, month and day into 7, 4 and 5 bits: 0x5a21 gives 45, 1
        // and 1, which is 1 January 2025. JUCE counts months from 0, hence the - 1. Seconds are
        // stored halved, hence the shift by one.
        return { (int) (1980 + (date >> 9)), (int) ((date >> 5) & 15) - 1, (int) (date & 31),
                 (int) (time >> 11), (int) ((time >> 5) & 63), (int) ((time & 31) << 1) };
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
            entry.fileTime = parseFileTime (read16 (h + 12), read16 (h + 14));
            entry.crc = read32 (h + 16);
            entry.compressedSize = read32 (h + 20);
            entry.uncompressedSize = read32 (h + 24);
            entry.isSymbolicLink = ((read32 (h + 38) >> 28) & 0xf) == 0xa;

            // The whole archive is refused before anything is written: an entry is never
            // put anywhere under a name other than its own.
            if (! decodeName (h + directoryEntrySize, nameLength, (entry.flags & utf8NameFlag) != 0, entry.name))
                return fail ("the archive holds an entry whose name is not valid "
                             + juce::String ((entry.flags & utf8NameFlag) != 0 ? "UTF-8" : "text"));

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

            if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize)
                return fail ("the entry " + entry.name + " is damaged");

            if (entry.method == 8 && entry.uncompressedSize > (entry.compressedSize + 1) * maximumDeflateRatio)
                return fail ("the entry " + entry.name + " declares more data than it can hold: the archive is damaged");

            entry.recordStart = localOffset;
            entry.dataStart = dataStart;
            entries.push_back (entry);
            pos += recordSize;
        }

        // Each entry's local header and data must be its own: entries that share bytes
        // would unpack the same data many times over (a small archive filling the disk).
        std::vector<const DirectoryEntry*> byPosition;
        byPosition.reserve (entries.size());

        for (const auto& entry : entries)
            byPosition.push_back (&entry);

        std::sort (byPosition.begin(), byPosition.end(), [] (const auto* a, const auto* b) { return a->recordStart < b->recordStart; });

        for (size_t i = 1; i < byPosition.size(); ++i)
        {
            const auto& previous = *byPosition[i - 1];

            if (byPosition[i]->recordStart < previous.dataStart + previous.compressedSize)
                return fail ("the entries " + previous.name + " and " + byPosition[i]->name
                             + " share their data: the archive is damaged or made to fill the disk");
        }

        return juce::Result::ok();
    }

    /** The disk space the entries need: each file and link rounded up to whole blocks. */
    juce::int64 spaceNeeded (const std::vector<DirectoryEntry>& entries)
    {
        juce::int64 total = 0;

        for (const auto& entry : entries)
            if (! entry.name.endsWithChar ('/') && ! entry.name.endsWithChar ('\\'))
                total += (entry.uncompressedSize + diskBlockSize - 1) / diskBlockSize * diskBlockSize;

        return total;
    }

    //==============================================================================
    /** Owns an open file descriptor. */
    class Descriptor final
    {
    public:
        Descriptor() = default;
        explicit Descriptor (int d) noexcept : fd (d) {}
        // The source is left with -1, so exactly one object closes the descriptor.
        Descriptor (Descriptor&& other) noexcept : fd (std::exchange (other.fd, -1)) {}
        // The argument is emptied before reset runs, so moving an object onto itself keeps its
        // descriptor open.
        Descriptor& operator= (Descriptor&& other) noexcept { reset (std::exchange (other.fd, -1)); return *this; }
        ~Descriptor() { reset(); }

        // Closes what is held and takes over d. It must not be given the descriptor it already
        // holds, which would be closed and then kept.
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
        missing ones; the path of each folder made is added to made. Existing links are
        never followed, so a planted link cannot redirect anything written below it. */
    juce::Result openFolder (int rootFd, const juce::StringArray& components, int count, Descriptor& result,
                             std::vector<std::string>& made)
    {
        Descriptor current (::fcntl (rootFd, F_DUPFD_CLOEXEC, 0));
        juce::String path;

        if (! current.isValid())
            return fail ("the target folder cannot be opened: " + describeError (errno));

        for (int i = 0; i < count; ++i)
        {
            const auto* name = components[i].toRawUTF8();
            path += components[i] + "/";

            if (::mkdirat (current.get(), name, 0777) == 0)
                made.push_back (path.toStdString());
            else if (errno != EEXIST)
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
        // Backslashes count as separators too, so that "..\x" is seen as a ".." step and not as a
        // file name.
        const auto path = entryName.replaceCharacter ('\\', '/');

        if (path.startsWithChar ('/'))
            return fail ("the entry " + entryName + " has an absolute path");

        components.clear();

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
        {
            // Empty and "." parts change nothing: "a//./b/" becomes a and b, and "./" leaves no
            // components at all.
            if (part.isEmpty() || part == ".")
                continue;

            if (part == "..")
                return fail ("the entry " + entryName + " leads out of the target folder");

            components.add (part);
        }

        return juce::Result::ok();
    }

    // Splits at each slash and keeps empty parts: "a//b/" gives "a", "", "b" and "". The result
    // has at least one part; linkTargetStaysInside skips the empty ones.
    std::vector<std::string> splitTarget (const std::string& target)
    {
        std::vector<std::string> parts;
        size_t start = 0;

        for (;;)
        {
            const auto slash = target.find ('/', start);
            parts.push_back (target.substr (start, slash == std::string::npos ? std::string::npos : slash - start));

            if (slash == std::string::npos)
                return parts;

            start = slash + 1;
        }
    }

    // Gives a path relative to the root: folders a and b with the name c make "a/b/c", and no
    // folders leave just the name.
    std::string joinPath (const std::vector<std::string>& folders, const std::string& name)
    {
        std::string path;

        for (const auto& f : folders)
            path += f + "/";

        return path + name;
    }

    /** An item of the file system, whatever name reaches it: names compare differently
        on file systems that ignore case or normalise text. */
    struct ItemId
    {
        dev_t device = 0;
        ino_t inode = 0;

        // Gives std::set its order. The device is compared as well because inode numbers are
        // unique only within one file system.
        bool operator< (const ItemId& other) const noexcept
        {
            return device != other.device ? device < other.device : inode < other.inode;
        }

        bool operator== (const ItemId& other) const noexcept { return device == other.device && inode == other.inode; }
    };

    /** The item at a name in a folder, links not followed; nothing when there is none. */
    std::optional<ItemId> itemAt (int folderFd, const char* name)
    {
        struct stat info {};

        // Any failure of the lookup yields nothing, not only a missing item.
        if (::fstatat (folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;

        return ItemId { info.st_dev, info.st_ino };
    }

    /** Follows a link's target the way the system will, from the folder the link is in,
        through the folders and links the target folder holds now, and says whether it
        stays inside. Only a real folder has a fixed parent, so ".." is taken only there;
        where the target reaches a place holding nothing yet, or a file, a later entry
        may put a link there, and from such a place the target may only descend. The
        links it leads through are added to traversed; replaced is the item that the new
        link will replace, if any. */
    bool linkTargetStaysInside (int rootFd, std::vector<std::string> position, std::optional<ItemId> replaced,
                                const std::string& target, std::vector<ItemId>& traversed)
    {
        // An embedded zero is refused because symlinkat takes a C string: the link written would
        // end at the zero and differ from the target examined here.
        if (target.empty() || target.front() == '/' || target.find ('\0') != std::string::npos)
            return false;

        const auto first = splitTarget (target);
        // The parts still to be walked. Position is the real folder reached so far, as names below
        // the root; it starts at the folder that will hold the link.
        std::deque<std::string> pending (first.begin(), first.end());
        int expansions = 0;

        while (! pending.empty())
        {
            const auto part = pending.front();
            pending.pop_front();

            if (part.empty() || part == ".")
                continue;

            if (part == "..")
            {
                // An empty position is the root itself, so a further ".." would leave it. A link
                // in folder a with the target "../../x" goes to the root with the first step and
                // is refused at the second.
                if (position.empty())
                    return false;

                // Dropping the last name is right only because position holds real folders:
                // openFolder opened the first ones without following links, and later ones are
                // added after S_ISDIR.
                position.pop_back();
                continue;
            }

            // Since the folders in front are real, this lookup meets a link, if at all, at its
            // last part.
            const auto path = joinPath (position, part);
            struct stat info {};

            if (::fstatat (rootFd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            {
                if (S_ISDIR (info.st_mode))
                {
                    position.push_back (part);
                    continue;
                }

                if (S_ISLNK (info.st_mode))
                {
                    const ItemId id { info.st_dev, info.st_ino };

                    // The system's own bound on links followed in one lookup; and a link
                    // through its own place would loop, while the item it replaces may lead elsewhere.
                    if (++expansions > 40 || (replaced.has_value() && id == *replaced))
                        return false;

                    // One byte larger than the limit: readlinkat cuts a long target silently, so a
                    // completely filled buffer shows that the target is too long.
                    std::string inner ((size_t) ArchiveUnpacker::maximumLinkTargetLength + 1, '\0');
                    const auto length = ::readlinkat (rootFd, path.c_str(), inner.data(), inner.size());

                    if (length <= 0 || (size_t) length >= inner.size() || inner.front() == '/')
                        return false;

                    // readlinkat adds no terminator, so its return value is the only measure of
                    // the length.
                    inner.resize ((size_t) length);
                    traversed.push_back (id);

                    const auto innerParts = splitTarget (inner);
                    // The link's own parts go in front of what is left: for "l/x" with l leading
                    // to "b/c" the queue becomes b, c, x. Position stays as it is, because a
                    // relative target starts from the folder holding the link.
                    pending.insert (pending.begin(), innerParts.begin(), innerParts.end());
                    continue;
                }
            }

            // Nothing known lies from here on, so the remaining parts may only descend: "new/sub"
            // is accepted where new does not exist yet, while "new/../x" is refused.
            for (const auto& rest : pending)
                if (rest == "..")
                    return false;

            return true;
        }

        // The target was used up on a real folder at or below the root.
        return true;
    }

    // Repeats until everything is written, since write may take only part of the data. On false,
    // errno still holds the reason, which the caller reports.
    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written < 0)
            {
                // A signal arrived before anything was written, so the same bytes are tried again.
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
    juce::Result readChecked (juce::InputStream& in, const DirectoryEntry& entry, juce::int64 sizeLimit,
                              const ArchiveUnpacker::StopCheck& shouldStop, std::vector<char>& buffer, Sink&& sink)
    {
        juce::int64 total = 0;
        auto crc = ::crc32 (0, nullptr, 0);

        for (;;)
        {
            if (shouldStop != nullptr && shouldStop())
                return fail (ArchiveUnpacker::stoppedMessage);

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
    juce::Result createUnderTemporaryName (juce::Random& random, juce::String& temporaryName, Create&& create)
    {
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

    // Both names are in the same folder, so the rename is a single step: the final name refers to
    // the old item or to the complete new one. If it fails, for instance because a folder has that
    // name, the temporary item is removed.
    juce::Result moveIntoPlace (int folderFd, const juce::String& temporaryName, const juce::String& name, const juce::String& entryName)
    {
        if (::renameat (folderFd, temporaryName.toRawUTF8(), folderFd, name.toRawUTF8()) == 0)
            return juce::Result::ok();

        // Saved first, because unlinkat may overwrite errno.
        const auto error = errno;
        ::unlinkat (folderFd, temporaryName.toRawUTF8(), 0);
        return fail ("the entry " + entryName + " cannot be put in place: " + describeError (error));
    }

    /** What an unpack has to remember from one entry to the next. */
    struct UnpackState
    {
        UnpackState (int root, const ArchiveUnpacker::StopCheck& stop, juce::StringArray* topLevel)
            : rootFd (root), shouldStop (stop), topLevelItems (topLevel)
        {
        }

        // Borrowed from unpack, which keeps the descriptor open for as long as the state is in
        // use.
        int rootFd = -1;
        // A reference, so the caller's check has to outlive the state.
        const ArchiveUnpacker::StopCheck& shouldStop;
        juce::StringArray* topLevelItems = nullptr;

        /** The names in topLevelItems, for a lookup that does not grow with the list. */
        std::unordered_set<juce::String> topLevelNames;

        /** Links that an accepted link leads through: replacing one would turn that link elsewhere. */
        std::set<ItemId> pinnedLinks;

        /** What this unpack put where nothing was, in order, paths below the root
            (folders end in "/"): a failed unpack takes it away again. */
        std::vector<std::string> added;

        /** Folders opened for earlier entries, by their path below the root: a folder
            cannot turn into a link afterwards (nothing renames over a folder), so each
            is opened, and made, once. Bounded, as every one holds a descriptor. */
        std::unordered_map<juce::String, Descriptor> openFolders;
        static constexpr size_t maximumOpenFolders = 64;

        std::vector<char> buffer = std::vector<char> (65536);
        std::vector<char> smallFile;
        juce::Random random;
    };

    void setFileTime (int fd, const DirectoryEntry& entry)
    {
        const auto ms = entry.fileTime.toMilliseconds();
        const timespec times[2] = { { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 },
                                    { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 } };
        ::futimens (fd, times);
    }

    /** Fails when the item at the name is a link that an accepted link leads through. */
    juce::Result checkReplaceable (const UnpackState& state, const std::optional<ItemId>& existing, const DirectoryEntry& entry)
    {
        if (existing.has_value() && state.pinnedLinks.count (*existing) != 0)
            return fail ("the entry " + entry.name + " would replace a link that another link leads through");

        return juce::Result::ok();
    }

    /** Writes a file under a temporary name and renames it into place, which replaces
        a file or link of that name without following it. */
    template <typename Write>
    juce::Result writeUnderTemporaryName (UnpackState& state, int folderFd, const juce::String& name,
                                          const DirectoryEntry& entry, Write&& write)
    {
        Descriptor out;
        juce::String temporaryName;

        auto result = createUnderTemporaryName (state.random, temporaryName, [&] (const char* n)
        {
            out.reset (::openat (folderFd, n, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            return out.isValid();
        });

        if (result.failed())
            return result;

        result = write (out.get());

        if (result.wasOk())
        {
            setFileTime (out.get(), entry);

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

    /** Unpacks a file entry; isNew tells whether nothing was at its name before. */
    juce::Result unpackFile (UnpackState& state, int folderFd, const juce::String& name, juce::InputStream& in,
                             const DirectoryEntry& entry, bool& isNew)
    {
        const auto writeFailed = [&entry] { return fail ("the entry " + entry.name + " cannot be written: " + describeError (errno)); };

        if (entry.uncompressedSize > (juce::int64) state.buffer.size())
        {
            // Large: written as it is read, under a temporary name until it has been checked.
            const auto existing = itemAt (folderFd, name.toRawUTF8());

            if (auto result = checkReplaceable (state, existing, entry); result.failed())
                return result;

            isNew = ! existing.has_value();

            return writeUnderTemporaryName (state, folderFd, name, entry, [&] (int fd)
            {
                return readChecked (in, entry, entry.uncompressedSize, state.shouldStop, state.buffer, [&] (const char* data, size_t size)
                {
                    return writeAll (fd, data, size) ? juce::Result::ok() : writeFailed();
                });
            });
        }

        // Small, which most entries are: read and checked whole before anything is created,
        // then written at once under its own name where nothing is, the way unzip costs.
        auto& whole = state.smallFile;
        whole.clear();

        if (auto result = readChecked (in, entry, entry.uncompressedSize, state.shouldStop, state.buffer,
                                       [&whole] (const char* data, size_t size)
                                       {
                                           whole.insert (whole.end(), data, data + size);
                                           return juce::Result::ok();
                                       });
            result.failed())
            return result;

        const auto writeWhole = [&] (int fd) { return writeAll (fd, whole.data(), whole.size()) ? juce::Result::ok() : writeFailed(); };

        // O_EXCL with O_NOFOLLOW: nothing that is there, a dangling link included, is followed or replaced here.
        Descriptor out (::openat (folderFd, name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));

        if (out.isValid())
        {
            isNew = true;
            auto result = writeWhole (out.get());

            if (result.wasOk())
            {
                setFileTime (out.get(), entry);

                if (! out.close())
                    result = writeFailed();
            }

            if (result.failed())
            {
                out.reset();
                ::unlinkat (folderFd, name.toRawUTF8(), 0);
            }

            return result;
        }

        if (errno != EEXIST)
            return fail ("the entry " + entry.name + " cannot be created: " + describeError (errno));

        isNew = false;

        if (auto result = checkReplaceable (state, itemAt (folderFd, name.toRawUTF8()), entry); result.failed())
            return result;

        return writeUnderTemporaryName (state, folderFd, name, entry, writeWhole);
    }

    juce::Result unpackLink (UnpackState& state, int folderFd, const juce::StringArray& components,
                             juce::InputStream& in, const DirectoryEntry& entry)
    {
        if (entry.uncompressedSize > ArchiveUnpacker::maximumLinkTargetLength)
            return fail ("the symbolic link " + entry.name + " has a target longer than "
                         + juce::String (ArchiveUnpacker::maximumLinkTargetLength) + " bytes");

        std::string target;

        auto result = readChecked (in, entry, ArchiveUnpacker::maximumLinkTargetLength, state.shouldStop, state.buffer,
                                   [&] (const char* data, size_t size)
        {
            target.append (data, size);
            return juce::Result::ok();
        });

        if (result.failed())
            return result;

        std::vector<std::string> folder;

        for (int i = 0; i < components.size() - 1; ++i)
            folder.push_back (components[i].toStdString());

        const auto replaced = itemAt (folderFd, components[components.size() - 1].toRawUTF8());
        std::vector<ItemId> traversed;

        if (! linkTargetStaysInside (state.rootFd, folder, replaced, target, traversed))
            return fail ("the symbolic link " + entry.name + " points out of the target folder");

        juce::String temporaryName;
        result = createUnderTemporaryName (state.random, temporaryName, [&] (const char* n)
        {
            return ::symlinkat (target.c_str(), folderFd, n) == 0;
        });

        if (result.failed())
            return result;

        result = moveIntoPlace (folderFd, temporaryName, components[components.size() - 1], entry.name);

        if (result.wasOk())
            state.pinnedLinks.insert (traversed.begin(), traversed.end());

        return result;
    }

    juce::Result unpackEntry (UnpackState& state, juce::InputStream& archive, const DirectoryEntry& entry)
    {
        juce::StringArray components;

        if (auto result = splitEntryPath (entry.name, components); result.failed())
            return result;

        if (components.isEmpty())
            return juce::Result::ok();

        const auto isFolder = entry.name.endsWithChar ('/') || entry.name.endsWithChar ('\\');
        const auto folderDepth = isFolder ? components.size() : components.size() - 1;

        if ((entry.flags & encryptedFlag) != 0)
            return fail ("the entry " + entry.name + " is encrypted");

        if (entry.method != 0 && entry.method != 8)
            return fail ("the entry " + entry.name + " uses an unsupported compression method");

        int folderFd = state.rootFd;
        juce::String folderPath;

        for (int i = 0; i < folderDepth; ++i)
            folderPath << components[i] << "/";

        if (folderDepth > 0)
        {
            auto known = state.openFolders.find (folderPath);

            if (known == state.openFolders.end())
            {
                Descriptor opened;

                if (auto result = openFolder (state.rootFd, components, folderDepth, opened, state.added); result.failed())
                    return result;

                if (state.openFolders.size() >= UnpackState::maximumOpenFolders)
                    state.openFolders.clear();

                known = state.openFolders.emplace (folderPath, std::move (opened)).first;
            }

            folderFd = known->second.get();
        }

        if (isFolder)
            return juce::Result::ok();

        const auto& fileName = components[components.size() - 1];
        std::optional<ItemId> existing;

        if (entry.isSymbolicLink)
        {
            existing = itemAt (folderFd, fileName.toRawUTF8());

            if (auto result = checkReplaceable (state, existing, entry); result.failed())
                return result;
        }

        juce::SubregionStream data (&archive, entry.dataStart, entry.compressedSize, false);
        std::unique_ptr<juce::GZIPDecompressorInputStream> inflated;

        if (entry.method == 8)
            inflated = std::make_unique<juce::GZIPDecompressorInputStream> (&data, false,
                                                                           juce::GZIPDecompressorInputStream::deflateFormat,
                                                                           entry.uncompressedSize);

        auto& in = inflated != nullptr ? static_cast<juce::InputStream&> (*inflated) : static_cast<juce::InputStream&> (data);

        auto isNew = ! existing.has_value();
        auto result = entry.isSymbolicLink ? unpackLink (state, folderFd, components, in, entry)
                                           : unpackFile (state, folderFd, fileName, in, entry, isNew);

        if (result.wasOk() && isNew)
            state.added.push_back ((folderPath + fileName).toStdString());

        if (result.wasOk() && components.size() == 1 && state.topLevelItems != nullptr
            && state.topLevelNames.insert (fileName).second)
            state.topLevelItems->add (fileName);

        return result;
    }

    /** Takes away what a failed unpack added, the last first, so that each folder it
        made is empty when its turn comes. What was there before stays. */
    void removeAdded (const UnpackState& state)
    {
        for (auto it = state.added.rbegin(); it != state.added.rend(); ++it)
        {
            const auto isFolder = it->back() == '/';
            ::unlinkat (state.rootFd, it->c_str(), isFolder ? AT_REMOVEDIR : 0);
        }
    }

    /** Opens the target folder for the unpack: it must be a real folder, not a link,
        and belong to this user. */
    juce::Result openTargetFolder (const juce::File& targetFolder, Descriptor& result)
    {
        Descriptor root (::open (targetFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};

        // Examines the open descriptor and not the path, so the folder checked is the very one
        // that is unpacked into.
        if (! root.isValid() || ::fstat (root.get(), &info) != 0)
            return fail ("the target folder " + targetFolder.getFullPathName() + " is a symbolic link or cannot be opened");

        if (info.st_uid != ::geteuid())
            return fail ("the target folder " + targetFolder.getFullPathName() + " belongs to another user");

        result = std::move (root);
        return juce::Result::ok();
    }
}

//==============================================================================
juce::File ArchiveUnpacker::getTargetFolder (const juce::File& archive)
{
    // "App.zip" gives "App_INSTALLER" beside the archive.
    return archive.getParentDirectory().getChildFile (archive.getFileNameWithoutExtension() + "_INSTALLER");
}

// Tries "App_INSTALLER", then "App_INSTALLER 2", "App_INSTALLER 3" and so on until one can be
// created. On failure folder holds the first name, whether or not it exists.
juce::Result ArchiveUnpacker::makeFreshTargetFolder (const juce::File& archive, juce::File& folder)
{
    const auto first = getTargetFolder (archive);
    folder = first;

    // Made here, not reused: whatever a folder of that name holds, stale or planted, did
    // not come from this archive. mkdir fails on anything that exists, a dangling link too.
    for (int number = 1; number <= 10000; ++number)
    {
        const auto candidate = number == 1 ? first : first.getSiblingFile (first.getFileName() + " " + juce::String (number));

        // mkdir tests for the name and creates it in one step, so two instances running at once
        // cannot both take the same folder.
        if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0755) == 0)
        {
            Descriptor made;

            if (auto result = openTargetFolder (candidate, made); result.failed())
                return result;

            folder = candidate;
            return juce::Result::ok();
        }

        // Another number helps only against a name that is taken; a missing permission or a full
        // disk would fail each time.
        if (errno != EEXIST)
            return fail ("the folder " + candidate.getFullPathName() + " cannot be created: " + describeError (errno));
    }

    return fail ("no free name for a folder beside " + first.getFullPathName());
}

juce::Result ArchiveUnpacker::unpack (const juce::File& archive, const juce::File& targetFolder,
                                      const StopCheck& shouldStop, juce::StringArray* topLevelItems)
{
    if (topLevelItems != nullptr)
        topLevelItems->clear();

    // A folder made here goes again when the unpack fails.
    const auto madeFolder = ::mkdir (targetFolder.getFullPathName().toRawUTF8(), 0777) == 0;

    const auto failAndTidy = [&] (const juce::Result& result)
    {
        if (madeFolder)
            ::rmdir (targetFolder.getFullPathName().toRawUTF8());

        if (topLevelItems != nullptr)
            topLevelItems->clear();

        return result;
    };

    juce::FileInputStream file (archive);

    if (file.failedToOpen())
        return failAndTidy (fail ("the archive cannot be opened: " + file.getStatus().getErrorMessage()));

    // Small entries and local headers lie close together: one read serves many.
    juce::BufferedInputStream in (file, 1 << 16);

    std::vector<DirectoryEntry> entries;

    if (auto result = readDirectory (in, entries); result.failed())
        return failAndTidy (result);

    if (const auto needed = spaceNeeded (entries), available = targetFolder.getBytesFreeOnVolume(); needed > available)
        return failAndTidy (fail ("the archive needs " + juce::File::descriptionOfSizeInBytes (needed)
                                  + " of disk space, but only " + juce::File::descriptionOfSizeInBytes (available)
                                  + " are free"));

    Descriptor root;

    if (auto result = openTargetFolder (targetFolder, root); result.failed())
        return failAndTidy (result);

    UnpackState state { root.get(), shouldStop, topLevelItems };

    for (const auto& entry : entries)
    {
        auto result = (shouldStop != nullptr && shouldStop()) ? fail (stoppedMessage) : unpackEntry (state, in, entry);

        if (result.failed())
        {
            state.openFolders.clear();
            removeAdded (state);
            return failAndTidy (result);
        }
    }

    return juce::Result::ok();
}
