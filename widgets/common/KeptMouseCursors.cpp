#include "KeptMouseCursors.h"

#include <map>

namespace
{
    /** Deleted with JUCE's other shut-down objects, in reverse order of creation: it is
        made after the window system that its cursors need to free themselves. */
    class CursorKeeper final : private juce::DeletedAtShutdown
    {
    public:
        ~CursorKeeper() override { instance = nullptr; }

        static void keep (const juce::MouseCursor& cursor, juce::MouseCursor::StandardCursorType type)
        {
            if (instance == nullptr)
                instance = new CursorKeeper(); // owned by JUCE's shut-down list

            instance->cursors.emplace (type, cursor);
        }

        static bool holds (juce::MouseCursor::StandardCursorType type)
        {
            return instance != nullptr && instance->cursors.count (type) != 0;
        }

    private:
        CursorKeeper() = default;

        std::map<juce::MouseCursor::StandardCursorType, juce::MouseCursor> cursors;

        static inline CursorKeeper* instance = nullptr;
    };
}

juce::MouseCursor KeptMouseCursors::get (juce::MouseCursor::StandardCursorType type)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // Made before the keeper, so that the window system comes first in the shut-down list.
    juce::MouseCursor cursor (type);

    if (! CursorKeeper::holds (type))
        CursorKeeper::keep (cursor, type);

    return cursor;
}
