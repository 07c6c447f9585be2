#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Unpacks a downloaded zip archive into a folder of its own, so that nothing in the
    archive can reach beyond that folder.

    The archive's directory and data are read here, with JUCE's inflater for deflated
    entries. JUCE's ZipFile is not used: it decodes every name as UTF-8 without looking
    (bytes that are not UTF-8 corrupt memory), writes through a dangling symbolic link
    that an earlier entry planted, creates links to anywhere, never checks a CRC and
    reports success after a failed write or a damaged entry.

    Here every entry is checked before it counts as unpacked:
    - its name must decode: as UTF-8 when the entry's flag says so (bit 11), otherwise
      as the archive's legacy code page, IBM PC code page 437. Malformed UTF-8 and
      control characters are refused, and with them the whole archive, before anything
      is written: no entry is ever written under a name other than the one it has;
    - its path must stay inside the folder: absolute paths and ".." steps are refused;
    - no folder on its way and no existing item at its place is followed if it is a
      symbolic link (an existing file or link of the same name is replaced, never
      written through); the target folder itself must not be a link and must belong
      to this user;
    - a symbolic-link entry is created only when its target is relative and, followed
      the way the system will follow it (through the folders and links the folder
      holds at that point), stays inside the folder. Where the target reaches a place
      that holds nothing yet, or a file, it may only descend from there, since a later
      entry may put a link there. A link that an accepted link leads through is never
      replaced afterwards, so no later entry can turn an accepted link outwards;
    - its data must have exactly the declared size and CRC-32, and never more is
      written; a small file is read and checked whole before it is created, a larger
      one is written under a temporary name and put in place only when it has been
      written completely and checked, so a damaged entry leaves no half-written file;
    - encrypted entries, compression methods other than stored and deflated, and
      ZIP64 archives are refused, as is an archive whose directory cannot be read.

    Before anything is written, the whole archive is refused when two entries share
    bytes (a local header or data lying inside another entry's: a small archive would
    write the same data over and over), when an entry declares more than its data can
    inflate to (deflate expands at most 1032-fold), or when the declared sizes, each
    rounded up to whole 4 KiB blocks, exceed the free space of the folder's disk.

    Entries are unpacked in the archive's order; unpacking stops at the first entry
    that fails, and then what the unpack added is taken away again: the files, links
    and folders it created where nothing was, and the target folder when the unpack
    made it. What the folder held before stays (a file it replaced keeps the new
    content). The archive is never touched.
*/
class ArchiveUnpacker final
{
public:
    ArchiveUnpacker() = delete;

    /** The name an archive's folder starts from: beside the archive, named after the
        archive's file name without its last extension followed by "_INSTALLER"
        (/d/Product-1.2.zip gives /d/Product-1.2_INSTALLER). */
    static juce::File getTargetFolder (const juce::File& archive);

    /** Makes a new, empty folder to unpack the archive into: getTargetFolder's name,
        or, when anything of that name exists already (a folder, a file or a link, even
        a dangling one), that name followed by " 2", " 3" and so on, the first that is
        free. The folder is made here, so it belongs to this user, is not a link and
        holds nothing that did not come from the archive. On failure, folder is set to
        getTargetFolder's name. */
    static juce::Result makeFreshTargetFolder (const juce::File& archive, juce::File& folder);

    /** Asked before each entry and between blocks of its data; true stops the unpack. */
    using StopCheck = std::function<bool()>;

    /** Unpacks the archive into the folder. The folder is created when it does not
        exist yet (its parent must exist), and removed again when the unpack fails.
        Existing files of the same names are overwritten.

        Returns ok only when every entry was unpacked and checked; otherwise the
        result's message says which entry failed and why, and what the unpack added is
        gone. When shouldStop answers true, the unpack ends within one block of data
        and fails with stoppedMessage, leaving nothing of its own behind either. Runs on
        any thread; the caller's thread is kept busy until the archive is done.

        @param topLevelItems when given, receives the names of the files and links
                             unpacked directly into the folder (not into a sub-folder),
                             in the archive's order, each once; empty when the
                             unpack fails
    */
    static juce::Result unpack (const juce::File& archive,
                                const juce::File& targetFolder,
                                const StopCheck& shouldStop = nullptr,
                                juce::StringArray* topLevelItems = nullptr);

    /** The error message of an unpack that shouldStop ended. */
    static constexpr const char* stoppedMessage = "unpacking was stopped";

    /** The longest symbolic-link target accepted, in bytes: the system's own limit. */
    static constexpr int maximumLinkTargetLength = 4095;
};
