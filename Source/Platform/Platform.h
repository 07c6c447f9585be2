#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/**
    Everything the program takes from the operating system beyond JUCE: which platform
    the catalogue's rules see, where installed applications, temporary files and the
    user's settings live, how packages, documents, folders and web pages are handed to
    the system, and the maker's addresses.

    The program was made for macOS. On other systems this class stands in for what
    macOS provides, and environment settings point it at test folders and servers:

    - FETCHWRIGHT_APPLICATIONS: a ':'-separated list of folders that replaces the
      folders searched for installed application bundles;
    - FETCHWRIGHT_SERVER: a site root (ending in "/") that replaces the catalogue
      server's root, from which the catalogue and download-counter addresses follow;
    - FETCHWRIGHT_HELP_URL: replaces the help page's address;
    - FETCHWRIGHT_STARTUP_TRACE: an absolute file path to which start-up milestones are
      appended (see StartupTrace), for the start-up benchmark.

    Every hand-over to another program starts it with an argument list and never
    through a shell, so a file name or address can never become part of a command.
*/
class Platform final
{
public:
    Platform() = delete;

    //==============================================================================
    /** True when the system counts as macOS for the catalogue's "Mac" entries. */
    static bool countsAsMac();

    /** The platform word of the interface engine's show and hide conditions ("Mac "). */
    static juce::String getPlatformWord();

    /** True when the code runs inside a standalone application, i.e. JUCE's application
        factory is set. Tests may pin the answer with overrideStandaloneApplication. */
    static bool runsInStandaloneApplication();

    /** Pins (or, with an empty optional, releases) the answers of the two calls above. */
    static void overrideStandaloneApplication (std::optional<bool> isStandalone);
    static void overridePlatformWord (std::optional<juce::String> word);

    //==============================================================================
    /** Empty when windows can be shown; otherwise one line saying that the X display
        (the one DISPLAY names) cannot be opened, for the program to print before it
        makes any window. */
    static juce::String findDisplayProblem();

    //==============================================================================
    /** The folders searched for installed application bundles, in search order:
        /Applications, ~/Applications and /System/Applications, or the folders of
        FETCHWRIGHT_APPLICATIONS when it is set. */
    static juce::Array<juce::File> getApplicationRoots();

    //==============================================================================
    /** The system's temporary folder: the one TMPDIR names, or /tmp when TMPDIR is not
        set, empty or not an absolute path. JUCE takes an empty TMPDIR for a folder
        without a name and a relative one against the working folder. */
    static juce::File getTemporaryFolder();

    /** The user's application-data folder (~/.config), found as JUCE finds it, through
        the desktop's folder list ~/.config/user-dirs.dirs; but that list is read only
        when it is a regular file of at most maximumFolderListSize bytes. JUCE reads it
        whole whatever it is: a link to /dev/zero grows the memory without end, and a
        FIFO holds the start for good. */
    static juce::File getUserApplicationDataFolder();

    /** The user's desktop folder (~/Desktop), found the same way. */
    static juce::File getUserDesktopFolder();

    /** A larger desktop folder list is not read (it holds a few lines). */
    static constexpr int maximumFolderListSize = 64 * 1024;

    //==============================================================================
    /** The name of the program that hands a package to the system's installer
        ("open" on macOS, "xdg-open" here). */
    static juce::String getInstallerLauncher();

    /** Starts the installer launcher with the package's full path as its one argument.
        Returns the running process, or nullptr when it could not be started. */
    static std::unique_ptr<juce::ChildProcess> startInstaller (const juce::File& package);

    /** Opens a document or folder with its default application. */
    static bool openDocument (const juce::File& fileOrFolder);

    /** Shows a file in the file manager (its folder is opened). */
    static bool revealInFileManager (const juce::File& file);

    /** Opens an http, https or file address in the default browser; anything else is refused. */
    static bool openWebPage (const juce::String& address);

    //==============================================================================
    /** The catalogue server's root, ending in "/": also the maker's site. */
    static juce::String getServerRoot();

    /** The catalogue document's address: the server root followed by "xmldownloads.asp". */
    static juce::String getCatalogueAddress();

    /** The download counter's address, to be followed by an entry's DIDN. */
    static juce::String getDownloadCounterAddress();

    /** The maker's help page. */
    static juce::String getHelpPageAddress();

    //==============================================================================
    /** The file FETCHWRIGHT_STARTUP_TRACE names, or an empty File when it is not set or
        not an absolute path. */
    static juce::File getStartupTraceFile();
};
