// Reading development resources from a folder: only regular files inside it, bounded.

#include "common/FolderFileReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
    class FolderFileReaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Creates the missing parent folder Source as well, which the file outside needs
            // before it can be written.
            ASSERT_TRUE (resources.createDirectory());
            ASSERT_TRUE (resources.getChildFile ("page.html").replaceWithText ("inside"));
            ASSERT_TRUE (resources.getChildFile ("pictures").createDirectory());
            ASSERT_TRUE (resources.getChildFile ("pictures/a.png").replaceWithText ("picture"));
            ASSERT_TRUE (outside.replaceWithText ("secret"));
        }

        // Turns a refusal into a text that none of the test files contains, so one comparison
        // covers both the result and the content.
        juce::String read (const juce::String& name, std::size_t maxBytes = 1000) const
        {
            juce::MemoryBlock data;
            const auto ok = FolderFileReader::read (resources, name, maxBytes, data);
            return ok ? data.toString() : juce::String ("<refused>");
        }

        // Must stay the first member: the two paths below are built from it, and members are
        // initialised in the order of declaration.
        testing_support::TemporaryFolder top;
        juce::File resources = top.getChildFile ("Source/Resources");
        juce::File outside = top.getChildFile ("Source/secret.txt");
    };

    TEST_F (FolderFileReaderTest, ReadsFilesInsideTheFolder)
    {
        EXPECT_EQ (read ("page.html"), "inside");
        EXPECT_EQ (read ("pictures/a.png"), "picture");
        EXPECT_EQ (read ("./pictures//a.png"), "picture");
    }

    TEST_F (FolderFileReaderTest, NeverLeavesTheFolderByName)
    {
        // The file exists at the place these names lead to, so the refusal is due to where it lies
        // and not to its absence.
        EXPECT_EQ (read ("../secret.txt"), "<refused>");
        EXPECT_EQ (read ("pictures/../../secret.txt"), "<refused>");
        EXPECT_EQ (read (outside.getFullPathName()), "<refused>");
        EXPECT_EQ (read (""), "<refused>");
        EXPECT_EQ (read ("missing.png"), "<refused>");
    }

    TEST_F (FolderFileReaderTest, FollowsNoLinkOutOfTheFolder)
    {
        ASSERT_TRUE (outside.createSymbolicLink (resources.getChildFile ("link.txt"), true));
        // Here the link is a folder in the middle of the path and the last part is a regular file,
        // so checking only the last part would let it through.
        ASSERT_TRUE (top.getChildFile ("Source").createSymbolicLink (resources.getChildFile ("up"), true));

        EXPECT_EQ (read ("link.txt"), "<refused>");
        EXPECT_EQ (read ("up/secret.txt"), "<refused>");
    }

    TEST_F (FolderFileReaderTest, ReadsNoFifoDeviceOrFolder)
    {
        const auto fifo = resources.getChildFile ("pipe.png");
        // The owner may read and write the FIFO, so permissions are not what stops the read.
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        // A FIFO with no writer would block its reader for ever: the read must return.
        EXPECT_TRUE (testing_support::finishesWithin ([folder = resources]
        {
            juce::MemoryBlock data;
            EXPECT_FALSE (FolderFileReader::read (folder, "pipe.png", 1000, data));
        }, 10000));

        EXPECT_EQ (read ("pictures"), "<refused>");

        // Making a device node needs privileges and can fail even for root, as in a container; the
        // check is then left out rather than failed.
        if (::geteuid() == 0 && ::mknod (resources.getChildFile ("zero.png").getFullPathName().toRawUTF8(),
                                         S_IFCHR | 0600, makedev (1, 5)) == 0)
        {
            EXPECT_EQ (read ("zero.png"), "<refused>");
        }
    }

    TEST_F (FolderFileReaderTest, ReadsNoFileLargerThanTheLimit)
    {
        ASSERT_TRUE (resources.getChildFile ("ten.txt").replaceWithText ("0123456789"));
        // The limit is inclusive: ten bytes pass at 10. At 9 the file is refused whole, not cut to
        // nine bytes.
        EXPECT_EQ (read ("ten.txt", 10), "0123456789");
        EXPECT_EQ (read ("ten.txt", 9), "<refused>");
    }

    TEST_F (FolderFileReaderTest, TheFolderItselfMayBeALink)
    {
        // The ban on links concerns what lies below the folder; the folder the caller names may be
        // reached through one.
        const auto linked = top.getChildFile ("linked");
        ASSERT_TRUE (resources.createSymbolicLink (linked, true));

        juce::MemoryBlock data;
        ASSERT_TRUE (FolderFileReader::read (linked, "page.html", 100, data));
        EXPECT_EQ (data.toString(), "inside");
    }
}
