#pragma once

#include <juce_core/juce_core.h>

/**
    Unpacks a downloaded zip archive into a folder of its own, so that nothing in the
    archive can reach beyond that folder.

    JUCE's ZipFile reads the archive's directory and decompresses the entries; the
    writing is done here, because ZipFile::uncompressTo trusts more than it should:
    it writes through a dangling symbolic link that an earlier entry planted, creates
    links to anywhere, never checks a CRC and reports success after a failed write or
    a damaged entry.

    Here every entry is checked before it counts as unpacked:
    - its path must stay inside the folder: absolute paths and ".." steps are refused;
    - no folder on its way and no existing item at its place is followed if it is a
      symbolic link (an existing file or link of the same name is replaced, never
      written through); the target folder itself must not be a link;
    - a symbolic-link entry is created only when its target is relative and leads to
      a place inside the folder: the target may begin with ".." steps that do not climb
      above the folder, and continues downwards only, so that no chain of links can
      lead out either;
    - its data must have exactly the declared size and CRC-32; a file is written under
      a temporary name and put in place only when it has been written completely and
      checked, so a damaged entry leaves no half-written file behind;
    - encrypted entries, compression methods other than stored and deflated, and
      ZIP64 archives are refused, as is an archive whose directory cannot be read.

    Entries are unpacked in the archive's order; unpacking stops at the first entry
    that fails, and the entries before it stay in the folder.
*/
class ArchiveUnpacker final
{
public:
    ArchiveUnpacker() = delete;

    /** The folder an archive is unpacked into: beside the archive, named after the
        archive's file name without its last extension followed by "_INSTALLER"
        (/d/Product-1.2.zip gives /d/Product-1.2_INSTALLER). */
    static juce::File getTargetFolder (const juce::File& archive);

    /** Unpacks the archive into the folder. The folder is created first when it does
        not exist yet (its parent must exist), so that it is there to be shown even when
        the archive cannot be read. Existing files of the same names are overwritten.

        Returns ok only when every entry was unpacked and checked; otherwise the
        result's message says which entry failed and why. Runs on any thread; the
        caller's thread is kept busy until the archive is done.
    */
    static juce::Result unpack (const juce::File& archive, const juce::File& targetFolder);

    /** The longest symbolic-link target accepted, in bytes. */
    static constexpr int maximumLinkTargetLength = 4096;
};
