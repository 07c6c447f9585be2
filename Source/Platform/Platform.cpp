/*
 * Answers questions about the system and starts helper programs. Most answers are worked out
 * afresh on each call from environment variables, the desktop's folder list or fixed defaults; two
 * can be pinned through a mutex-guarded set of overrides. Documents, folders and web pages go
 * through one shared keeper of child processes, whereas the process started for a package is
 * handed to the caller. Unusable input yields a default, an empty value, false or nullptr, never
 * an exception thrown here.
 */
#include "Platform.h"

#include "RegularFileReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace
{
    const char* const defaultServerRoot = "https://www.tarvello.com/";
    const char* const defaultHelpPage = "https://support.tarvello.com/help/";

    // An unset variable and one holding only blanks both come back empty, so callers need a single
    // emptiness test.
    juce::String getSetting (const char* name)
    {
        return juce::SystemStats::getEnvironmentVariable (name, {}).trim();
    }

    // An empty optional means that nothing is pinned, and the getter then falls back to its own
    // answer. The mutex lets a test change a pin while another thread reads it.
    struct Overrides
    {
        std::mutex lock;
        std::optional<bool> standalone;
        std::optional<juce::String> platformWord;
    };

    Overrides& getOverrides()
    {
        static Overrides overrides;
        return overrides;
    }

    /** Keeps the helper programs started for documents, folders and pages until they
        have ended, so that each one is reaped and none is left as a zombie; whatever
        still runs is let go when JUCE shuts down. */
    class HelperProcesses final : private juce::DeletedAtShutdown
    {
    public:
        // JUCE's singleton macros need this call, or the stored instance pointer would still point
        // at the deleted object.
        ~HelperProcesses() override { clearSingletonInstance(); }

        // Ended helpers are cleared out here, at the next launch, and not by a timer: isRunning
        // polls a child without blocking, and removing its ChildProcess frees the entry. The
        // helper started last therefore stays in the list until another launch or the shutdown.
        bool launch (const juce::StringArray& arguments)
        {
            const juce::ScopedLock sl (lock);

            // Counts down because remove shifts the later entries, which have been visited by
            // then.
            for (int i = running.size(); --i >= 0;)
                if (! running.getUnchecked (i)->isRunning())
                    running.remove (i);

            auto process = std::make_unique<juce::ChildProcess>();

            // With stream flags of 0 neither output nor errors are captured, so nobody has to read
            // them.
            if (! process->start (arguments, 0))
                return false;

            running.add (process.release());
            return true;
        }

        // The false lets getInstance create a new object after an earlier one was deleted.
        JUCE_DECLARE_SINGLETON (HelperProcesses, false)

    private:
        HelperProcesses() = default;

        juce::CriticalSection lock;
        juce::OwnedArray<juce::ChildProcess> running;
    };

    JUCE_IMPLEMENT_SINGLETON (HelperProcesses)

    /** The folder of one XDG key of the desktop's folder list, as JUCE reads it: the
        first line that begins with the key and names a folder, with $HOME replaced. */
    juce::File findListedUserFolder (const char* key, const char* fallback)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto list = home.getChildFile (".config/user-dirs.dirs");

        // A missing, irregular or oversized list gives no text, and the fallback below is used.
        if (const auto text = RegularFileReader::readText (list, (size_t) Platform::maximumFolderListSize))
        {
            for (const auto& entry : juce::StringArray::fromLines (*text))
            {
                const auto line = entry.trimStart();

                // The key must open the line, so an entry commented out with # is passed over.
                if (! line.startsWith (key))
                    continue;

                // For the key XDG_DESKTOP_DIR and the home /home/ann, the line
                // XDG_DESKTOP_DIR="$HOME/Desk" becomes /home/ann/Desk. Blanks must go before
                // unquoted, which only looks at the first and last characters.
                const auto path = line.replace ("$HOME", home.getFullPathName())
                                      .fromFirstOccurrenceOf ("=", false, false)
                                      .trim()
                                      .unquoted();

                // An entry whose folder does not exist does not end the search; a later line with
                // the same key may still match. The absolute-path test comes first because
                // juce::File expects an absolute path.
                if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
                    return juce::File (path);
            }
        }

        // Returned without checking that it exists, so callers may get a folder still to be
        // created.
        return home.getChildFile (fallback);
    }

    /** The helper's arguments must reach it unchanged; JUCE's ChildProcess drops empty
        ones, and a relative path could be taken for an option. */
    bool launchWithFile (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return false;

        return HelperProcesses::getInstance()->launch ({ Platform::getInstallerLauncher(), path });
    }
}

//==============================================================================
bool Platform::countsAsMac()
{
    return true;
}

// The default ends in a blank, which is part of the word; a pinned word is returned exactly as
// given.
juce::String Platform::getPlatformWord()
{
    auto& overrides = getOverrides();
    const std::lock_guard<std::mutex> guard (overrides.lock);
    return overrides.platformWord.value_or ("Mac ");
}

bool Platform::runsInStandaloneApplication()
{
    auto& overrides = getOverrides();
    const std::lock_guard<std::mutex> guard (overrides.lock);
    return overrides.standalone.value_or (juce::JUCEApplicationBase::createInstance != nullptr);
}

void Platform::overrideStandaloneApplication (std::optional<bool> isStandalone)
{
    auto& overrides = getOverrides();
    const std::lock_guard<std::mutex> guard (overrides.lock);
    overrides.standalone = isStandalone;
}

void Platform::overridePlatformWord (std::optional<juce::String> word)
{
    auto& overrides = getOverrides();
    const std::lock_guard<std::mutex> guard (overrides.lock);
    overrides.platformWord = std::move (word);
}

//==============================================================================
juce::String Platform::findDisplayProblem()
{
    // JUCE finds no screen when its X connection failed; a window made then crashes.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return {};

    const auto name = getSetting ("DISPLAY");

    // A DISPLAY of blanks counts as not set, since getSetting trims.
    if (name.isEmpty())
        return "Fetchwright: cannot open the X display (DISPLAY is not set); start it from a desktop session.";

    return "Fetchwright: cannot open the X display \"" + name + "\" named by DISPLAY.";
}

//==============================================================================
juce::Array<juce::File> Platform::getApplicationRoots()
{
    juce::Array<juce::File> roots;
    const auto setting = getSetting ("FETCHWRIGHT_APPLICATIONS");

    if (setting.isNotEmpty())
    {
        // "/a: /b:c" gives /a and /b: blanks around an entry are trimmed and relative entries
        // dropped. If nothing is left the list is empty; the usual folders are not put back.
        for (const auto& folder : juce::StringArray::fromTokens (setting, ":", {}))
            if (folder.trim().isNotEmpty() && juce::File::isAbsolutePath (folder.trim()))
                roots.add (juce::File (folder.trim()));

        return roots;
    }

    roots.add (juce::File ("/Applications"));
    roots.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Applications"));
    roots.add (juce::File ("/System/Applications"));
    return roots;
}

//==============================================================================
juce::File Platform::getTemporaryFolder()
{
    // Not trimmed: a folder's name may end in a blank.
    const auto setting = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});

    // One test covers the unset, empty and relative cases.
    if (setting.startsWithChar ('/'))
        return juce::File (setting);

    return juce::File ("/tmp");
}

// The key is looked up in the folder list alone; an environment variable of the same name is not
// consulted.
juce::File Platform::getUserApplicationDataFolder()
{
    return findListedUserFolder ("XDG_CONFIG_HOME", ".config");
}

juce::File Platform::getUserDesktopFolder()
{
    return findListedUserFolder ("XDG_DESKTOP_DIR", "Desktop");
}

//==============================================================================
juce::String Platform::getInstallerLauncher()
{
    return "xdg-open";
}

// The caller owns the process and can watch it to its end, so it is not added to HelperProcesses.
// A path that is empty or not absolute gives nullptr before anything is started.
std::unique_ptr<juce::ChildProcess> Platform::startInstaller (const juce::File& package)
{
    const auto path = package.getFullPathName();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;

    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { getInstallerLauncher(), path }, 0))
        return nullptr;

    return process;
}

bool Platform::openDocument (const juce::File& fileOrFolder)
{
    return launchWithFile (fileOrFolder);
}

bool Platform::revealInFileManager (const juce::File& file)
{
    // /a/b.pkg opens /a, while a folder opens itself. A path that does not exist counts as a file,
    // so its parent is opened.
    return launchWithFile (file.isDirectory() ? file : file.getParentDirectory());
}

bool Platform::openWebPage (const juce::String& address)
{
    const auto trimmed = address.trim();
    // Lower-cased so that HTTP: is accepted like http:.
    const auto scheme = trimmed.upToFirstOccurrenceOf (":", false, false).toLowerCase();

    // The colon needs its own test: without one, upToFirstOccurrenceOf returns the whole text, and
    // a bare "http" would pass as a scheme.
    if (! trimmed.containsChar (':') || ! (scheme == "http" || scheme == "https" || scheme == "file"))
        return false;

    return HelperProcesses::getInstance()->launch ({ getInstallerLauncher(), trimmed });
}

//==============================================================================
juce::String Platform::getServerRoot()
{
    auto root = getSetting ("FETCHWRIGHT_SERVER");

    if (root.isEmpty())
        return defaultServerRoot;

    // The other addresses are appended directly to this root, so "host/base" must become
    // "host/base/".
    return root.endsWithChar ('/') ? root : root + "/";
}

juce::String Platform::getCatalogueAddress()
{
    return getServerRoot() + "xmldownloads.asp";
}

juce::String Platform::getDownloadCounterAddress()
{
    return getServerRoot() + "?a=dl&b=";
}

juce::String Platform::getHelpPageAddress()
{
    const auto help = getSetting ("FETCHWRIGHT_HELP_URL");
    return help.isNotEmpty() ? help : juce::String (defaultHelpPage);
}

//==============================================================================
juce::File Platform::getStartupTraceFile()
{
    const auto path = getSetting ("FETCHWRIGHT_STARTUP_TRACE");
    // A relative path gives an empty File instead of being resolved against the working folder.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
