// The catalogue parser, the product list built from what it gives, and the local file
// name of every entry: any reply ends in a result, and no entry names a file outside
// the download folder or a hidden one.

#include "FuzzSupport.h"

#include "Catalogue/CatalogueParser.h"
#include "Catalogue/ProductListBuilder.h"
#include "Network/DownloadFileName.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto reply = fuzz_support::toText (data, size);
    std::unique_ptr<juce::XmlDocument> document;
    auto parsed = CatalogueParser::parse (reply, document);

    fuzz_support::require (parsed.result == "OK" || parsed.result == "KO" || parsed.result == reply,
                           "the result is OK, KO or the error text");

    if (parsed.result != "OK")
        return 0;

    juce::Array<AppInfo> installed;
    installed.add ({ "Velvet Keys", "1.0", "com.tvo.velvetkeys" });

    for (const auto runsOnMac : { true, false })
    {
        auto files = parsed.files;
        const auto list = ProductListBuilder::build (files, installed, "velvet", runsOnMac);

        fuzz_support::require (list.unattendedIndex < files.size(), "the unattended entry is one of the catalogue's");
        fuzz_support::require (list.mainList.size() <= files.size(), "no more tiles than entries");
    }

    for (const auto& entry : parsed.files)
    {
        const auto name = DownloadFileName::fromUrl (entry.FileURL);

        if (name.isEmpty())
            continue;

        const auto decoded = juce::URL::removeEscapeChars (name);
        fuzz_support::require (DownloadFileName::isUsable (name), "a file name given is usable");
        fuzz_support::require (! name.startsWithChar ('.') && ! decoded.startsWithChar ('.'), "no hidden file name");
        fuzz_support::require (! decoded.containsAnyOf ("/\\"), "no path in a file name");
    }

    return 0;
}
