/*
 * Checks how a local file name is taken from a download address and which names are refused. The
 * first suite passes whole addresses to fromUrl(), where an empty result means refusal; the last
 * test passes bare names to isUsable(), which judges them both as written and after decoding.
 */
#include "Network/DownloadFileName.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    struct NameCase
    {
        const char* fileUrl;
        const char* expected;   // "" when the name must be refused
    };

    class LocalFileName : public ::testing::TestWithParam<NameCase> {};
}

TEST_P (LocalFileName, IsTheLastSegmentOrNothing)
{
    EXPECT_EQ (DownloadFileName::fromUrl (juce::String (GetParam().fileUrl)), juce::String (GetParam().expected));
}

// Query and fragment are cut off before the last segment is chosen: "setup.pkg?v=2&x=a/b" gives
// "setup.pkg", not "b". Escapes are decoded only for judging, so "Synth%20Installer.zip" keeps its
// "%20". Only the last segment counts, so a hidden folder earlier in the path does no harm.
INSTANTIATE_TEST_SUITE_P (Addresses, LocalFileName, ::testing::Values (
    NameCase { "https://dl.example.invalid/files/setup.pkg?v=2", "setup.pkg" },
    NameCase { "https://dl.example.invalid/files/setup.pkg?v=2&x=a/b", "setup.pkg" },
    NameCase { "https://dl.example.invalid/files/setup.pkg#part", "setup.pkg" },
    NameCase { "https://dl.example.invalid/files/Synth%20Installer.zip", "Synth%20Installer.zip" },
    NameCase { "a.zip", "a.zip" },
    NameCase { "https://dl.example.invalid/files/", "" },
    NameCase { "https://dl.example.invalid/files/.", "" },
    NameCase { "https://dl.example.invalid/files/..", "" },
    NameCase { "https://dl.example.invalid/files/%2e%2E", "" },
    NameCase { "https://dl.example.invalid/files/..%2F..%2Fetc%2Fpasswd", "" },
    NameCase { "https://dl.example.invalid/files/a%2fb.pkg", "" },
    NameCase { "https://dl.example.invalid/files/a%5Cb.pkg", "" },
    NameCase { "https://dl.example.invalid/files/a\\b.pkg", "" },
    NameCase { "https://dl.example.invalid/files/.bashrc", "" },
    NameCase { "https://dl.example.invalid/files/.profile?v=2", "" },
    NameCase { "https://dl.example.invalid/files/%2Ebashrc", "" },
    NameCase { "https://dl.example.invalid/files/%2e%2e%2e", "" },
    NameCase { "https://dl.example.invalid/.ssh/setup.pkg", "setup.pkg" },
    NameCase { "https://dl.example.invalid/files/setup.pkg.", "setup.pkg." },
    NameCase { "", "" }));

TEST (DownloadFileName, JudgesNamesAsWrittenAndDecoded)
{
    // Decoding happens once: "%252E" becomes "%2E", which is an ordinary name, whereas "%2E"
    // becomes "." and is refused below.
    for (const auto* name : { "setup.pkg", "a.b.c", "setup.", "%252E", "%252F", "a%20b" })
        EXPECT_TRUE (DownloadFileName::isUsable (name)) << name;

    // Hidden files are refused like paths: a catalogue must not replace a shell's
    // start-up file in a download folder that is the home folder.
    for (const auto* name : { "", ".", "..", "...", ".hidden", ".bashrc", "%2E", "%2Ebashrc", "a/b", "a\\b", "%2F", "%5c" })
        EXPECT_FALSE (DownloadFileName::isUsable (name)) << name;
}
