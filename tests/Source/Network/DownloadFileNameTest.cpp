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
    NameCase { "", "" }));

TEST (DownloadFileName, JudgesNamesAsWrittenAndDecoded)
{
    for (const auto* name : { "setup.pkg", "...", ".hidden", "%252F", "a%20b" })
        EXPECT_TRUE (DownloadFileName::isUsable (name)) << name;

    for (const auto* name : { "", ".", "..", "%2E", "a/b", "a\\b", "%2F", "%5c" })
        EXPECT_FALSE (DownloadFileName::isUsable (name)) << name;
}
