/*
 * Reads a whole file into memory only if it is a regular file within a byte limit. The path-based
 * calls check the file, open it and pass the descriptor to readOpened, which enforces the limit;
 * every failure ends in an empty optional, never in partial data.
 */
#include "RegularFileReader.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<juce::MemoryBlock> RegularFileReader::readOpened (int fileDescriptor, std::size_t maxBytes)
{
    struct stat opened {};

    if (fileDescriptor < 0 || ::fstat (fileDescriptor, &opened) != 0 || ! S_ISREG (opened.st_mode)
        || opened.st_size < 0 || (std::uint64_t) opened.st_size > (std::uint64_t) maxBytes)
        return std::nullopt;

    // The file may grow while it is read: one byte more than allowed shows it.
    juce::MemoryBlock data ((size_t) opened.st_size + 1, false);
    std::size_t filled = 0;

    for (;;)
    {
        // With a limit of 10 and a reported size of 4, the buffer starts at 5 bytes; once full it
        // grows to 11, and filling that proves the file too long. Growing here also keeps the read
        // length above zero, so a result of 0 can only mean the end.
        if (filled == data.getSize())
        {
            if (filled > maxBytes)
                return std::nullopt;

            data.setSize (juce::jmin (maxBytes + 1, filled * 2 + 1), false);
        }

        const auto got = ::read (fileDescriptor, static_cast<char*> (data.getData()) + filled, data.getSize() - filled);

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return std::nullopt;
        }

        if (got == 0)
            break;

        filled += (std::size_t) got;
    }

    if (filled > maxBytes)
        return std::nullopt;

    data.setSize (filled, false);
    return data;
}

std::optional<juce::MemoryBlock> RegularFileReader::read (const juce::File& file, std::size_t maxBytes)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return std::nullopt;

    struct stat before {};

    // Checked before opening, because opening a device or FIFO can itself have effects; O_NONBLOCK
    // covers a FIFO swapped in afterwards.
    if (::stat (path.toRawUTF8(), &before) != 0 || ! S_ISREG (before.st_mode))
        return std::nullopt;

    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return std::nullopt;

    const juce::ScopeGuard closeFile { [fd] { ::close (fd); } };
    struct stat opened {};

    // The name may have been given to something else between the look and the open.
    if (::fstat (fd, &opened) != 0 || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return std::nullopt;

    return readOpened (fd, maxBytes);
}

// An empty file gives an empty string, distinct from the empty optional of a failed read.
std::optional<juce::String> RegularFileReader::readText (const juce::File& file, std::size_t maxBytes)
{
    const auto data = read (file, maxBytes);

    if (! data.has_value())
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (data->getData()), (int) data->getSize());
}
