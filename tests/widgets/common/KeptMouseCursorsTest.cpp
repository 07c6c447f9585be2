// Standard cursors are read from the icon theme once per process, not once per interface.
//
// What is counted: the opens of a cursor file in a theme of the test's own, which the X
// library finds under a throwaway home folder and which is set as the display's theme for
// the test. inotify reports opens of that file only, and nothing else uses the theme.

// GoogleTest comes before Xlib's declarations, whose macros (None, Bool) it would not survive.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "buttons/TvoSquareButton2.h"
#include "common/KeptMouseCursors.h"
#include "TestSupport.h"

#include <dlfcn.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{
    using testing_support::ScopedEnvironmentVariable;
    using testing_support::TemporaryFolder;

    /** An Xcursor file holding one 8 × 8 image of the given nominal size. */
    juce::MemoryBlock xcursorFile (int size)
    {
        juce::MemoryOutputStream out;
        const auto word = [&out] (juce::uint32 value) { out.writeInt ((int) value); };
        constexpr juce::uint32 imageType = 0xfffd0002, side = 8;

        word (0x72756358); // "Xcur"
        word (16);         // header size
        word (0x10000);    // version
        word (1);          // one table entry
        word (imageType);
        word ((juce::uint32) size);
        word (28);         // where the image chunk starts

        word (36);         // chunk header size
        word (imageType);
        word ((juce::uint32) size);
        word (1);          // chunk version
        word (side);
        word (side);
        word (0);          // hot spot
        word (0);
        word (0);          // delay

        for (juce::uint32 i = 0; i < side * side; ++i)
            word (0xff000000);

        return out.getMemoryBlock();
    }

    /** The display's cursor theme, set for the object's lifetime. */
    class ScopedCursorTheme final
    {
    public:
        ScopedCursorTheme (::Display* displayToUse, const char* theme) : display (displayToUse)
        {
            library = dlopen ("libXcursor.so.1", RTLD_LAZY);

            if (library == nullptr)
                return;

            setTheme = reinterpret_cast<SetTheme> (dlsym (library, "XcursorSetTheme"));
            auto getTheme = reinterpret_cast<GetTheme> (dlsym (library, "XcursorGetTheme"));

            if (setTheme == nullptr || getTheme == nullptr)
                return;

            if (auto* old = getTheme (display))
                previous = old;

            isSet = setTheme (display, theme) != 0;
        }

        ~ScopedCursorTheme()
        {
            if (isSet)
                setTheme (display, previous.isEmpty() ? nullptr : previous.toRawUTF8());

            if (library != nullptr)
                dlclose (library);
        }

        bool isSet = false;

    private:
        using SetTheme = int (*) (::Display*, const char*);
        using GetTheme = char* (*) (::Display*);

        ::Display* display;
        void* library = nullptr;
        SetTheme setTheme = nullptr;
        juce::String previous;
    };

    class KeptMouseCursorsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display: cursors are made by the X server";

            display = juce::XWindowSystem::getInstance()->getDisplay();
            ASSERT_NE (display, nullptr);

            const auto cursors = home.getChildFile (".icons/fetchwright-test-theme/cursors");
            ASSERT_TRUE (cursors.createDirectory());

            const auto file = xcursorFile (24);

            for (auto name : { "hand2", "crosshair" })
                ASSERT_TRUE (cursors.getChildFile (name).replaceWithData (file.getData(), file.getSize()));

            watch = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE (watch, 0);
            ASSERT_GE (inotify_add_watch (watch, cursors.getFullPathName().toRawUTF8(), IN_OPEN), 0);

            homeSetting = std::make_unique<ScopedEnvironmentVariable> ("HOME", home.getFolder().getFullPathName());
            theme = std::make_unique<ScopedCursorTheme> (display, "fetchwright-test-theme");
            ASSERT_TRUE (theme->isSet);
        }

        void TearDown() override
        {
            theme.reset();
            homeSetting.reset();

            if (watch >= 0)
                close (watch);
        }

        /** The cursor files opened since the last call, by name. */
        juce::StringArray openedFiles()
        {
            juce::StringArray names;
            alignas (inotify_event) char buffer[4096];

            for (;;)
            {
                const auto length = read (watch, buffer, sizeof (buffer));

                if (length <= 0)
                    return names;

                for (ssize_t at = 0; at < length;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);

                    if (event->len > 0)
                        names.add (juce::String (event->name));

                    at += (ssize_t) (sizeof (inotify_event) + event->len);
                }
            }
        }

        ::Display* display = nullptr;
        TemporaryFolder home;
        int watch = -1;
        std::unique_ptr<ScopedEnvironmentVariable> homeSetting;
        std::unique_ptr<ScopedCursorTheme> theme;
    };
}

TEST_F (KeptMouseCursorsTest, ACursorOfJucesOwnIsReadAgainOnceTheLastOneUsingItIsGone)
{
    // The observation itself: a cursor nothing keeps is read from the theme each time.
    for (int round = 0; round < 2; ++round)
    {
        {
            const juce::MouseCursor crosshair (juce::MouseCursor::CrosshairCursor);
        }

        EXPECT_TRUE (openedFiles().contains ("crosshair")) << "round " << round;
    }
}

TEST_F (KeptMouseCursorsTest, AWidgetMadeAfterTheLastOneWasDestroyedReadsNoCursorFile)
{
    // Whatever earlier tests kept, the first widget makes sure the pointing hand is read.
    {
        const TvoSquareButton2 first ("first", true);
    }

    openedFiles();

    for (int round = 0; round < 3; ++round)
    {
        {
            TvoSquareButton2 next ("next", true);
            EXPECT_EQ (next.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        }

        EXPECT_EQ (openedFiles(), juce::StringArray()) << "round " << round;
    }
}
