// Each view's folder of pages: private, its own, and gone with it.

#include "web/WebPageFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    // Outermost first: below a base folder they make Maker/Program/Pages.
    const juce::StringArray levels { "Maker", "Program", "Pages" };

    // Uses lstat so that a link is reported as a link and not as the folder it leads to. If the
    // call fails the mode is 0, which is no file type, so S_ISDIR is false.
    mode_t modeOf (const juce::File& f)
    {
        struct stat info {};
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
    }

    TEST (WebPageFolder, IsAFreshOwnerOnlyFolderBelowTheLevels)
    {
        testing_support::TemporaryFolder base;
        WebPageFolder folder (base.getFolder(), levels);

        ASSERT_TRUE (folder.isValid());
        EXPECT_EQ (folder.getFolder().getParentDirectory(), base.getChildFile ("Maker/Program/Pages"));
        EXPECT_TRUE (S_ISDIR (modeOf (folder.getFolder())));
        EXPECT_EQ (modeOf (folder.getFolder()) & 0777, 0700u);
        // No permission at all for group or others on the outermost level, whatever the owner's
        // bits are.
        EXPECT_EQ (modeOf (base.getChildFile ("Maker")) & 0077, 0u);
    }

    TEST (WebPageFolder, GoesWithItsContentsAndTheLevelsLeftEmpty)
    {
        testing_support::TemporaryFolder base;
        juce::File made;

        {
            WebPageFolder folder (base.getFolder(), levels);
            made = folder.getFolder();
            ASSERT_TRUE (made.getChildFile ("page.html").replaceWithText ("page"));
            // A name with a leading dot is hidden, and one such file left behind would keep the
            // folder from being removed.
            ASSERT_TRUE (made.getChildFile (".hidden").replaceWithText ("x"));
        }

        EXPECT_FALSE (made.exists());
        // Maker can only be gone if Program and Pages are too. The base is not one of the levels
        // and stays.
        EXPECT_FALSE (base.getChildFile ("Maker").exists());
        EXPECT_TRUE (base.getFolder().isDirectory());
    }

    TEST (WebPageFolder, RemovingOneLeavesAnotherOnesPages)
    {
        testing_support::TemporaryFolder base;
        auto first = std::make_unique<WebPageFolder> (base.getFolder(), levels);
        // Both share the same levels, so the first one's removal has to stop at Pages, which still
        // holds this one's folder.
        WebPageFolder second (base.getFolder(), levels);

        ASSERT_TRUE (first->isValid() && second.isValid());
        ASSERT_NE (first->getFolder(), second.getFolder());
        const auto secondPage = second.getFolder().getChildFile ("page.html");
        ASSERT_TRUE (secondPage.replaceWithText ("second"));

        const auto firstFolder = first->getFolder();
        first.reset();

        EXPECT_FALSE (firstFolder.exists());
        EXPECT_EQ (secondPage.loadFileAsString(), "second");
    }

    TEST (WebPageFolder, RefusesALevelThatIsALink)
    {
        testing_support::TemporaryFolder base, elsewhere;
        // The outermost level is now a link to another folder. Following it would create Program
        // and Pages over there.
        ASSERT_TRUE (elsewhere.getFolder().createSymbolicLink (base.getChildFile ("Maker"), true));

        {
            WebPageFolder folder (base.getFolder(), levels);
            EXPECT_FALSE (folder.isValid());
        }

        // Checked after the destructor has run: neither making nor removing the folder touched the
        // link or its target.
        EXPECT_EQ (elsewhere.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        EXPECT_TRUE (base.getChildFile ("Maker").isSymbolicLink());
    }

    TEST (WebPageFolder, RefusesALevelOthersMayWriteIn)
    {
        testing_support::TemporaryFolder base;
        const auto shared = base.getChildFile ("Maker");
        ASSERT_TRUE (shared.createDirectory());
        // Set explicitly, because the mode of a newly created folder depends on the process's
        // umask.
        ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 0777), 0);

        WebPageFolder folder (base.getFolder(), levels);
        EXPECT_FALSE (folder.isValid());
        // The check on a level comes before the next one is made, so nothing is left inside the
        // refused folder.
        EXPECT_FALSE (shared.getChildFile ("Program").exists());
    }

    TEST (WebPageFolder, IsMadeAgainWhenSomethingRemovedIt)
    {
        testing_support::TemporaryFolder base;
        WebPageFolder folder (base.getFolder(), levels);
        ASSERT_TRUE (folder.getFolder().deleteRecursively());

        // Makes the folder anew with the same owner-only mode. When it is still there, as in the
        // second call below, the same path comes back.
        const auto again = folder.prepare();
        EXPECT_TRUE (again.isDirectory());
        EXPECT_EQ (modeOf (again) & 0777, 0700u);
        EXPECT_EQ (folder.prepare(), again);
    }

    TEST (WebPageFolder, DoesNotEmptyALinkPutInItsPlace)
    {
        testing_support::TemporaryFolder base, elsewhere;
        const auto kept = elsewhere.getChildFile ("keep.txt");
        ASSERT_TRUE (kept.replaceWithText ("keep"));

        {
            WebPageFolder folder (base.getFolder(), levels);
            const auto made = folder.getFolder();
            // The real folder has to go first, since the link takes over its path.
            ASSERT_TRUE (made.deleteRecursively());
            ASSERT_TRUE (elsewhere.getFolder().createSymbolicLink (made, true));
        }

        // Read after the destructor has run: it must not have followed the link and deleted what
        // lies behind it.
        EXPECT_EQ (kept.loadFileAsString(), "keep");
    }
}
