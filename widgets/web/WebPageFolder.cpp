#include "WebPageFolder.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdlib>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
   #if ! JUCE_WINDOWS
    bool isPrivateFolder (const juce::File& f, mode_t othersMayNot)
    {
        struct stat info {};

        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0
            && S_ISDIR (info.st_mode)
            && info.st_uid == ::geteuid()
            && (info.st_mode & othersMayNot) == 0;
    }

    // A level of the parent: made owner-only when missing, then checked, also when it
    // already existed or another process made it just now.
    bool makeLevel (const juce::File& f)
    {
        if (::mkdir (f.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            return false;

        return isPrivateFolder (f, S_IWGRP | S_IWOTH);
    }
   #endif
}

WebPageFolder::WebPageFolder (const juce::File& baseFolder, const juce::StringArray& parentLevels)
    : base (baseFolder), levels (parentLevels)
{
    folder = makeFolder();
}

WebPageFolder::~WebPageFolder()
{
    removeFolder();
}

juce::File WebPageFolder::prepare()
{
   #if ! JUCE_WINDOWS
    if (isValid() && isPrivateFolder (folder, S_IRWXG | S_IRWXO))
        return folder;
   #endif

    removeFolder();
    folder = makeFolder();
    return folder;
}

juce::File WebPageFolder::makeFolder() const
{
   #if JUCE_WINDOWS
    return {};
   #else
    // Another instance may remove an emptied level between two steps here: try again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        auto parent = base;
        bool levelsOk = true;

        for (const auto& level : levels)
        {
            parent = parent.getChildFile (level);

            if (! makeLevel (parent))
            {
                levelsOk = false;
                break;
            }
        }

        if (! levelsOk)
        {
            if (errno == ENOENT)
                continue;

            return {};
        }

        auto pattern = (parent.getFullPathName() + "/view-XXXXXX").toStdString();

        // mkdtemp makes a new folder with mode 0700 under a name no one else has.
        if (::mkdtemp (pattern.data()) != nullptr)
        {
            const juce::File made (juce::String (pattern.c_str()));

            if (isPrivateFolder (made, S_IRWXG | S_IRWXO))
                return made;

            return {};
        }

        if (errno != ENOENT)
            return {};
    }

    return {};
   #endif
}

void WebPageFolder::removeFolder()
{
   #if ! JUCE_WINDOWS
    if (! isValid())
        return;

    // Only what is still this user's real folder is emptied; links inside are removed,
    // not followed.
    if (isPrivateFolder (folder, 0))
        folder.deleteRecursively (false);

    folder = juce::File();

    auto level = base;
    juce::Array<juce::File> chain;

    for (const auto& name : levels)
        chain.add (level = level.getChildFile (name));

    // rmdir removes only empty folders: another view's or instance's pages keep theirs.
    for (int i = chain.size(); --i >= 0;)
        if (::rmdir (chain.getReference (i).getFullPathName().toRawUTF8()) != 0)
            break;
   #endif
}
