/*
 * Runs a table of file-system objects through RegularFileReader::readText with a limit of 10 bytes
 * and compares the optional text it returns with the expected one. Each row builds its object
 * under the same name in a folder of its own. The read runs against a deadline of 5 seconds, so a
 * reader that blocks on a FIFO or a device fails its row by name instead of holding up the whole
 * program.
 */
#include "Platform/RegularFileReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::TemporaryFolder;

namespace
{
    /** Binds a Unix socket at the path; the file stays until removed. */
    bool makeSocketFile (const juce::File& f)
    {
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);

        if (fd < 0)
            return false;

        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path has to fit into sun_path together with its terminator, 108 bytes on Linux:
        // copyToUTF8 cuts a longer one, and the socket would then be bound under a shortened name.
        f.getFullPathName().copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        const auto bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        ::close (fd);
        return bound;
    }
}

TEST (RegularFileReader, ReadsOnlyRegularFilesWithinTheLimitAndNeverWaits)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        // No value means the reader refused the object; an empty string is a successful read of an
        // empty file.
        std::optional<juce::String> expected;
    };

    const Case cases[] = {
        { "a file", [] (const juce::File& f) { f.replaceWithText ("settings"); }, juce::String ("settings") },
        { "an empty file", [] (const juce::File& f) { f.create(); }, juce::String() },
        { "a file at the limit", [] (const juce::File& f) { f.replaceWithText ("0123456789"); }, juce::String ("0123456789") },
        { "a file beyond the limit", [] (const juce::File& f) { f.replaceWithText ("0123456789a"); }, std::nullopt },
        { "a link to a file", [] (const juce::File& f)
          {
              f.getSiblingFile ("target").replaceWithText ("linked");
              f.getSiblingFile ("target").createSymbolicLink (f, true);
          }, juce::String ("linked") },
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, std::nullopt },
        { "a link to a FIFO", [] (const juce::File& f)
          {
              ASSERT_EQ (::mkfifo (f.getSiblingFile ("pipe").getFullPathName().toRawUTF8(), 0600), 0);
              f.getSiblingFile ("pipe").createSymbolicLink (f, true);
          }, std::nullopt },
        { "a link to a device without end", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, true); }, std::nullopt },
        { "a socket", [] (const juce::File& f) { ASSERT_TRUE (makeSocketFile (f)); }, std::nullopt },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); }, std::nullopt },
        { "missing", [] (const juce::File&) {}, std::nullopt },
    };

    for (const auto& c : cases)
    {
        // A new folder for each row keeps the "target" and "pipe" siblings that some rows create
        // away from the rows after them.
        const TemporaryFolder folder;
        const auto file = folder.getChildFile ("file");
        c.make (file);

        // Opening a FIFO the usual way waits for a writer for good: a thread with a deadline.
        auto text = std::make_shared<std::optional<juce::String>>();
        // The lambda copies the path and shares ownership of the result, so a reader still running
        // after the deadline has passed writes into memory that exists.
        ASSERT_TRUE (testing_support::finishesWithin ([file, text] { *text = RegularFileReader::readText (file, 10); }, 5000))
            << c.what << " held the reader";

        EXPECT_EQ (*text, c.expected) << c.what;
    }
}
