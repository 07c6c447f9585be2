// The catalogue parser, the product list built from what it gives, and the local file
// name of every entry: any reply ends in a result, the parser reads every reply as
// JUCE's own parser reads the same guarded text (the same result, entries, names and
// attributes), and no entry names a file outside the download folder or a hidden one.

#include "FuzzSupport.h"

#include "Catalogue/CatalogueParser.h"
#include "Catalogue/ProductListBuilder.h"
#include "Network/DownloadFileName.h"
#include "common/XmlInputGuard.h"

namespace
{
    /** What JUCE's parser makes of a reply that has passed the guard, compared with the
        parser's own reading. */
    void compareWithJuce (const juce::String& reply, const CatalogueParser::Result& parsed)
    {
        // Two kinds of reply are left uncompared: text starting with "Error", which is not read as
        // XML here, and text nested deeper than the parser's limit, which must not reach JUCE's
        // recursive parser below.
        if (reply.startsWith ("Error") || ! XmlInputGuard::isWithinDepth (reply, CatalogueParser::maxNestingDepth))
            return;

        // Null when the text is not well-formed XML, so the tag name is read only after the null
        // test.
        const auto root = juce::XmlDocument (reply).getDocumentElement();
        const auto isCatalogue = root != nullptr && root->getTagName().equalsIgnoreCase ("Downloads");
        // Checked both ways: a root of <downloads/> must give OK, since case is ignored, while
        // <Files/> or broken XML must not.
        fuzz_support::require ((parsed.result == "OK") == isCatalogue, "the result is JUCE's");

        if (! isCatalogue)
            return;

        fuzz_support::require (parsed.baseUrl == root->getStringAttribute ("BaseURL"), "the base is JUCE's");
        // Counts File children only, so for File, Note, File the second File is compared with
        // files[1].
        int index = 0;

        for (const auto* child : root->getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase ("File"))
                continue;

            // Has to come before getReference, which needs an index inside the array.
            fuzz_support::require (index < parsed.files.size(), "no entry is missing");
            const auto& entry = parsed.files.getReference (index++);

            // getAllSubText joins nested text as well: <File>a<b>c</b></File> is named "ac".
            fuzz_support::require (entry.name == child->getAllSubText(), "the name is JUCE's");
            fuzz_support::require (entry.DIDN == child->getStringAttribute ("DIDN")
                                       && entry.PIDN == child->getStringAttribute ("PIDN")
                                       && entry.PID == child->getStringAttribute ("PID")
                                       && entry.CAT == child->getStringAttribute ("CAT")
                                       && entry.VersionString == child->getStringAttribute ("VersionString")
                                       && entry.SizeString == child->getStringAttribute ("SizeString"),
                                   "the text attributes are JUCE's");
            // Both sides use makeAbsolute, so this checks which attribute and base go into an
            // address, not how they are joined.
            fuzz_support::require (entry.FileURL == CatalogueParser::makeAbsolute (child->getStringAttribute ("FileURL"), parsed.baseUrl)
                                       && entry.ImageURL == CatalogueParser::makeAbsolute (child->getStringAttribute ("ImageURL"), parsed.baseUrl),
                                   "the addresses are JUCE's");
            fuzz_support::require (entry.Installer == child->getBoolAttribute ("Installer")
                                       && entry.Windows == child->getBoolAttribute ("Windows")
                                       && entry.Mac == child->getBoolAttribute ("Mac")
                                       && entry.Linux == child->getBoolAttribute ("Linux")
                                       && entry.Hardware == child->getBoolAttribute ("Hardware"),
                                   "the flags are JUCE's");
        }

        // The loop finds entries that are missing; this finds extra ones. With two File children
        // and three parsed entries, index ends at 2 and the check fails.
        fuzz_support::require (index == parsed.files.size(), "no entry is added");
    }
}

// Parses the reply once, then checks that one result in stages; the list and file name stages run
// only for a catalogue that parsed as OK.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto reply = fuzz_support::toText (data, size);
    std::unique_ptr<juce::XmlDocument> document;
    auto parsed = CatalogueParser::parse (reply, document);

    fuzz_support::require (parsed.result == "OK" || parsed.result == "KO" || parsed.result == reply,
                           "the result is OK, KO or the error text");
    compareWithJuce (reply, parsed);

    if (parsed.result != "OK")
        return 0;

    juce::Array<AppInfo> installed;
    installed.add ({ "Velvet Keys", "1.0", "com.tvo.velvetkeys" });

    for (const auto runsOnMac : { true, false })
    {
        // A copy for each pass, so that nothing done to the list for one platform carries over to
        // the other or to the file name checks below.
        auto files = parsed.files;
        const auto list = ProductListBuilder::build (files, installed, "velvet", runsOnMac);

        // Only the upper bound is checked. For an empty catalogue the size is 0, so even index 0
        // fails.
        fuzz_support::require (list.unattendedIndex < files.size(), "the unattended entry is one of the catalogue's");
        fuzz_support::require (list.mainList.size() <= files.size(), "no more tiles than entries");
    }

    for (const auto& entry : parsed.files)
    {
        const auto name = DownloadFileName::fromUrl (entry.FileURL);

        // An empty name means the address gave no file name, so there is nothing to check.
        if (name.isEmpty())
            continue;

        // Names are checked decoded too: "%2Ehidden" starts with a percent sign but decodes to
        // ".hidden", and "a%2Fb" decodes to "a/b".
        const auto decoded = juce::URL::removeEscapeChars (name);
        fuzz_support::require (DownloadFileName::isUsable (name), "a file name given is usable");
        fuzz_support::require (! name.startsWithChar ('.') && ! decoded.startsWithChar ('.'), "no hidden file name");
        fuzz_support::require (! decoded.containsAnyOf ("/\\"), "no path in a file name");
    }

    return 0;
}
