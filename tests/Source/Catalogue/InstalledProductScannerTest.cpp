/*
 * Checks how InstalledProductScanner finds application bundles below a set of root folders and
 * reads the name, version and identifier from each bundle's Contents/Info.plist. The tests lay out
 * bundles in temporary folders, with property lists written by Python's plistlib or by hand, and
 * compare the results as short strings. Text rules are tested through readPropertyList, folder
 * rules through findBundles, scan and scanApplicationRoots; the last takes its roots from
 * FETCHWRIGHT_APPLICATIONS, which must be set before the call. A python3 and a POSIX system are
 * needed.
 */
#include "Catalogue/InstalledProductScanner.h"
#include "Platform/Platform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using testing_support::ScopedEnvironmentVariable;
using testing_support::TemporaryFolder;

namespace
{
    // The binary form exists to show that the scanner gives no product for it.
    enum class Format { xml, binary };

    /** Writes a property list with Python's plistlib; the JSON object gives the entries in
        their order (keys are not sorted). */
    void writePropertyList (const juce::File& file, const juce::String& json, Format format = Format::xml)
    {
        file.getParentDirectory().createDirectory();

        // Falls back to whichever python3 the search path offers.
        const juce::String python = juce::File ("/usr/bin/python3").existsAsFile() ? "/usr/bin/python3" : "python3";
        // With -c, sys.argv[0] is "-c" itself, so the JSON, the path and the format are arguments
        // 1 to 3. Without sort_keys=False plistlib would sort the keys, and the cases in which the
        // later of two names wins would lose their meaning.
        const juce::String script =
            "import json, plistlib, sys\n"
            "fmt = plistlib.FMT_BINARY if sys.argv[3] == 'binary' else plistlib.FMT_XML\n"
            "with open(sys.argv[2], 'wb') as f:\n"
            "    f.write(plistlib.dumps(json.loads(sys.argv[1]), fmt=fmt, sort_keys=False))\n";

        juce::ChildProcess process;
        // The arguments go over as a list, so the quotes in the JSON need no escaping. A failed
        // assertion ends only this helper, not the test that called it.
        ASSERT_TRUE (process.start (juce::StringArray { python, "-c", script, json, file.getFullPathName(),
                                                        format == Format::binary ? "binary" : "xml" }));
        // The output is read to its end before waiting: a child that fills the pipe would
        // otherwise block while this process waits for it. A Python error message ends up here and
        // is printed with the exit code.
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (10000));
        ASSERT_EQ (process.getExitCode(), 0u) << output;
        ASSERT_TRUE (file.existsAsFile());
    }

    juce::File propertyListOf (const juce::File& bundle)
    {
        return bundle.getChildFile ("Contents/Info.plist");
    }

    // The name is pasted in without escaping, so it must not hold quotes or backslashes. It also
    // ends the identifier, whose beginning is one the scanner accepts as the maker's.
    juce::String productJson (const juce::String& name)
    {
        return "{\"CFBundleName\": \"" + name + "\", \"CFBundleShortVersionString\": \"1.0\", "
               "\"CFBundleIdentifier\": \"com.tarvello." + name + "\"}";
    }

    // The product name comes from the property list and need not match the bundle's file name;
    // tests that compare names rely on the one given here.
    void makeProduct (const juce::File& bundle, const juce::String& name)
    {
        writePropertyList (propertyListOf (bundle), productJson (name));
    }

    // One line per product, as "name|version|identifier", in the order of the scan.
    juce::StringArray describe (const juce::Array<AppInfo>& apps)
    {
        juce::StringArray result;

        for (const auto& a : apps)
            result.add (a.name + "|" + a.version + "|" + a.identifier);

        return result;
    }

    // Sorted by default because a folder listing comes in no fixed order; pass false where the
    // order itself is tested. The sort minds case, so expected lists must be written in that
    // order.
    juce::StringArray namesOf (const juce::Array<AppInfo>& apps, bool sorted = true)
    {
        juce::StringArray result;

        for (const auto& a : apps)
            result.add (a.name);

        if (sorted)
            result.sort (false);

        return result;
    }

    // Writes "(none)" for an empty optional, so a missing product can be compared like any other
    // value.
    juce::String describe (const std::optional<AppInfo>& app)
    {
        return app.has_value() ? app->name + "|" + app->version + "|" + app->identifier : juce::String ("(none)");
    }

    // The body is inserted as markup, without escaping, directly into the outer dictionary.
    juce::String xmlPropertyList (const juce::String& dictionaryBody)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n" + dictionaryBody + "\n</dict>\n</plist>\n";
    }

    // Read on its own this gives "Synth|2.1|com.tvo.synth". The name has to stay first: one test
    // cuts the text after the first closing string tag to replace just that entry.
    const juce::String productEntries = "<key>CFBundleName</key><string>Synth</string>"
                                        "<key>CFBundleShortVersionString</key><string>2.1</string>"
                                        "<key>CFBundleIdentifier</key><string>com.tvo.synth</string>";
}

//==============================================================================
TEST (InstalledProductScanner, ReadsPropertyListsWrittenByPlistlib)
{
    struct Case
    {
        const char* what;
        juce::String json;
        Format format;
        juce::String expected;
    };

    // A product needs a name, a version and an identifier of the maker's, each a string that is
    // not blank after trimming; if one is missing the result is "(none)". CFBundleName and
    // CFBundleDisplayName fill the same field, so whichever is written later stays. Keys inside
    // nested dictionaries and arrays belong to those and must not reach the outer values.
    const Case cases[] = {
        { "short name in lower case, values trimmed",
          R"({"CFBundleName": "  Synth One ", "CFBundleShortVersionString": " 1.2.3 ", "CFBundleIdentifier": " com.tvo.synthone "})",
          Format::xml, "Synth One|1.2.3|com.tvo.synthone" },
        { "maker's name in upper case",
          R"({"CFBundleIdentifier": "COM.TARVELLO.KEYS", "CFBundleName": "Keys", "CFBundleShortVersionString": "3"})",
          Format::xml, "Keys|3|COM.TARVELLO.KEYS" },
        { "another maker", R"({"CFBundleName": "Synth", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.othermaker.synth"})",
          Format::xml, "(none)" },
        { "no identifier", R"({"CFBundleName": "Synth", "CFBundleShortVersionString": "1"})", Format::xml, "(none)" },
        { "display name written later wins",
          R"({"CFBundleName": "Plain", "CFBundleDisplayName": "Shown", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, "Shown|1|com.tvo.a" },
        { "name written later wins",
          R"({"CFBundleDisplayName": "Shown", "CFBundleName": "Plain", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, "Plain|1|com.tvo.a" },
        { "display name alone", R"({"CFBundleDisplayName": "Shown", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, "Shown|1|com.tvo.a" },
        { "no version", R"({"CFBundleName": "Synth", "CFBundleVersion": "77", "CFBundleIdentifier": "com.tvo.a"})", Format::xml, "(none)" },
        { "blank version", R"({"CFBundleName": "Synth", "CFBundleShortVersionString": "  ", "CFBundleIdentifier": "com.tvo.a"})", Format::xml, "(none)" },
        { "version as a number", R"({"CFBundleName": "Synth", "CFBundleShortVersionString": 2, "CFBundleIdentifier": "com.tvo.a"})", Format::xml, "(none)" },
        { "values only in a nested dictionary",
          R"({"CFBundleIdentifier": "com.tvo.a", "Nested": {"CFBundleName": "Inner", "CFBundleShortVersionString": "9"}})", Format::xml, "(none)" },
        { "nested dictionary and array do not override",
          R"({"CFBundleName": "Top", "CFBundleShortVersionString": "1", "Nested": {"CFBundleName": "Inner", "CFBundleShortVersionString": "9"},
              "List": ["CFBundleName", "Listed"], "Flag": true, "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, "Top|1|com.tvo.a" },
        { "non-ASCII text", R"({"CFBundleName": "Sch\u00f6n \u266b", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, juce::String (juce::CharPointer_UTF8 ("Sch\xc3\xb6n \xe2\x99\xab|1|com.tvo.a")) },
        { "markup characters in values", R"({"CFBundleName": "A & B <C>", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::xml, "A & B <C>|1|com.tvo.a" },
        { "binary form", R"({"CFBundleName": "Synth", "CFBundleShortVersionString": "1", "CFBundleIdentifier": "com.tvo.a"})",
          Format::binary, "(none)" },
    };

    for (const auto& c : cases)
    {
        // A new folder for each case, so that a bundle from an earlier one cannot be found again.
        const TemporaryFolder root;
        writePropertyList (propertyListOf (root.getChildFile ("Product.app")), c.json, c.format);

        // A bundle that gives no product is left out of the list altogether, hence an empty array
        // and not a blank entry.
        EXPECT_EQ (describe (InstalledProductScanner::scan ({ root.getFolder() })),
                   c.expected == "(none)" ? juce::StringArray() : juce::StringArray (c.expected))
            << c.what;
    }
}

TEST (InstalledProductScanner, HandWrittenPropertyLists)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::String expected;
    };

    // Supplies the version and the identifier, so the cases using it only vary how the name is
    // written.
    const juce::String tail = "<key>CFBundleShortVersionString</key><string>1</string>"
                              "<key>CFBundleIdentifier</key><string>com.tvo.a</string>";

    // A key stays pending until a string element arrives: after CFBundleName, the true and integer
    // elements are passed over and "Late" becomes the name. The key and string tags must be in
    // lower case, the dictionary tag may be in any. In the last case the reference to v is read as
    // its bare name, so the version is "v" and not "7".
    const Case cases[] = {
        { "plain", xmlPropertyList (productEntries), "Synth|2.1|com.tvo.synth" },
        { "no header and no declaration", "<plist><dict>" + productEntries + "</dict></plist>", "Synth|2.1|com.tvo.synth" },
        { "a value after another kind of element keeps its key",
          xmlPropertyList ("<key>CFBundleName</key><true/><integer>4</integer><string>Late</string>" + tail), "Late|1|com.tvo.a" },
        { "key text trimmed and taken whole", xmlPropertyList ("<key>\n  CFBundle<!-- x -->Name </key><string>Synth</string>" + tail),
          "Synth|1|com.tvo.a" },
        { "key names compared with case", xmlPropertyList ("<key>cfbundlename</key><string>Synth</string>" + tail), "(none)" },
        { "key and string tags compared with case",
          xmlPropertyList ("<KEY>CFBundleName</KEY><string>Wrong</string><key>CFBundleName</key><STRING>Wrong</STRING><string>Right</string>" + tail),
          "Right|1|com.tvo.a" },
        { "dictionary tag in any case", "<plist><DICT>" + productEntries + "</DICT></plist>", "Synth|2.1|com.tvo.synth" },
        { "first dictionary only", "<plist><array/><dict><key>Other</key><string>x</string></dict><dict>" + productEntries + "</dict></plist>",
          "(none)" },
        { "no dictionary", "<plist><array><string>Synth</string></array></plist>", "(none)" },
        { "references and character data", xmlPropertyList ("<key>CFBundleName</key><string>A&amp;B &#x263A;<![CDATA[<raw>]]></string>" + tail),
          juce::String (juce::CharPointer_UTF8 ("A&B \xe2\x98\xba<raw>|1|com.tvo.a")) },
        { "not closed", "<plist><dict>" + productEntries + "</dict>", "(none)" },
        { "not XML", "bplist00" + productEntries, "(none)" },
        { "empty", "", "(none)" },
        // Entities declared in the document are not expanded: one that recurses into markup
        // would otherwise never end.
        { "declared entities", "<!DOCTYPE plist [ <!ENTITY n \"<dict>&n;</dict>\" > <!ENTITY v \"7\" > ]>"
                               "<plist><dict><key>CFBundleName</key><string>Synth</string><key>X</key><string>&n;</string>"
                               "<key>CFBundleShortVersionString</key><string>&v;</string>"
                               "<key>CFBundleIdentifier</key><string>com.tvo.a</string></dict></plist>",
          "Synth|v|com.tvo.a" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (InstalledProductScanner::readPropertyList (c.text)), c.expected) << c.what;
}

TEST (InstalledProductScanner, DeepNestingIsRefusedBeforeParsing)
{
    // JUCE's parser recurses per level and overflows the stack on tens of thousands.
    const auto nested = [] (int levels)
    {
        juce::String open, close;

        for (int i = 0; i < levels; ++i)
        {
            // Each level opens a dictionary whose only key holds the next one, so the depth grows
            // by one per round.
            open << "<dict><key>k</key>";
            close << "</dict>";
        }

        // The product's entries stand before the deep part. A result of "(none)" therefore means
        // that the whole text was refused, not that reading stopped on the way down.
        return xmlPropertyList (productEntries + "<key>Deep</key>" + open + close);
    };

    EXPECT_EQ (describe (InstalledProductScanner::readPropertyList (nested (50))), "Synth|2.1|com.tvo.synth");
    EXPECT_EQ (describe (InstalledProductScanner::readPropertyList (nested (40000))), "(none)");

    // Self-closing elements do not add up to depth.
    juce::String flat;

    // All these elements lie side by side. A depth count that took every self-closing element for
    // an open one would reach 1,000 here and refuse a flat list.
    for (int i = 0; i < 1000; ++i)
        flat << "<key>Flag" << i << "</key><true/>";

    EXPECT_EQ (describe (InstalledProductScanner::readPropertyList (xmlPropertyList (flat + productEntries))), "Synth|2.1|com.tvo.synth");
}

TEST (InstalledProductScanner, ProcessingInstructionsInTheContentAreRefused)
{
    // Followed by text inside an element, one sends JUCE's parser round a loop for
    // ever, so each case runs on a thread with a deadline.
    struct Case
    {
        const char* what;
        juce::String text;
        juce::String expected;
    };

    // The first case replaces the name entry and keeps the rest of productEntries. The literal in
    // the smallest case is split because two question marks and a closing angle bracket in a row
    // form a trigraph, which older C++ standards replace with a brace. Before the root element or
    // inside a comment, an instruction does no harm and the product is read.
    const Case cases[] = {
        { "in a value", xmlPropertyList ("<key>CFBundleName</key><string>Syn<?x?>th</string>" + productEntries.fromFirstOccurrenceOf ("</string>", false, false)),
          "(none)" },
        { "in the dictionary", xmlPropertyList ("<?x?>\n" + productEntries), "(none)" },
        { "the smallest", "<s><?" "?>t</", "(none)" },
        { "in the prolog", "<?xml version=\"1.0\"?>\n<?x?>\n<plist><dict>" + productEntries + "</dict></plist>", "Synth|2.1|com.tvo.synth" },
        { "in a comment", xmlPropertyList ("<!-- <?x?> -->t" + productEntries), "Synth|2.1|com.tvo.synth" },
    };

    for (const auto& c : cases)
    {
        auto found = std::make_shared<juce::String>();
        // Copied so that the closure owns its text and holds no reference to the local table,
        // which goes away if the deadline assertion ends the test.
        const auto text = c.text;

        ASSERT_TRUE (testing_support::finishesWithin ([text, found]
        {
            *found = describe (InstalledProductScanner::readPropertyList (text));
        })) << c.what;

        EXPECT_EQ (*found, c.expected) << c.what;
    }

    // And from a bundle anywhere in a root, before the window would appear.
    const TemporaryFolder root;
    // Two folders below the root is as deep as the scanner looks, so this bundle is really opened.
    // Its text is the case with the instruction directly in the dictionary.
    const auto plist = propertyListOf (root.getChildFile ("Tarvello/Tools/Hung.app"));
    plist.getParentDirectory().createDirectory();
    ASSERT_TRUE (plist.replaceWithText (cases[1].text));
    // The refused bundle must not cost the others: this one still has to be listed.
    makeProduct (root.getChildFile ("Fine.app"), "Fine");

    const auto rootFolder = root.getFolder();
    auto apps = std::make_shared<juce::Array<AppInfo>>();
    ASSERT_TRUE (testing_support::finishesWithin ([rootFolder, apps] { *apps = InstalledProductScanner::scan ({ rootFolder }); }));
    EXPECT_EQ (namesOf (*apps), juce::StringArray ("Fine"));
}

TEST (InstalledProductScanner, ExternalEntitiesAreNeverLoaded)
{
    const TemporaryFolder root;
    const auto secretFile = root.getChildFile ("outside.dtd");
    const juce::String secret = "SECRET-FROM-OUTSIDE-4711";
    // The same file serves both declarations below: as the document type's external part, and as a
    // parameter entity that is expanded inside the internal part. Either way it would define the
    // entity leak.
    secretFile.replaceWithText ("<!ENTITY leak \"" + secret + "\">");
    const auto path = secretFile.getFullPathName();

    // The reference stands in the name and in the version, the two values checked for the outside
    // text.
    const juce::String body = "<plist><dict><key>CFBundleName</key><string>Synth&leak;</string>"
                              "<key>CFBundleShortVersionString</key><string>1&leak;</string>"
                              "<key>CFBundleIdentifier</key><string>com.tvo.a</string></dict></plist>";

    const juce::String declarations[] = {
        "<!DOCTYPE plist SYSTEM \"" + path + "\">",
        "<!DOCTYPE plist [<!ENTITY % outside SYSTEM \"" + path + "\"> %outside; ]>",
    };

    for (const auto& declaration : declarations)
    {
        // The same bundle is used for each declaration, and its property list is overwritten.
        const auto bundle = root.getChildFile ("Product.app");
        propertyListOf (bundle).getParentDirectory().createDirectory();
        ASSERT_TRUE (propertyListOf (bundle).replaceWithText ("<?xml version=\"1.0\"?>\n" + declaration + "\n" + body));

        // The fixture is hostile: JUCE's parser reading the file itself takes the text in.
        const auto fromFile = juce::XmlDocument (propertyListOf (bundle)).getDocumentElement();
        // If JUCE did not load the file here, the checks below would pass without showing anything
        // about the scanner.
        ASSERT_NE (fromFile, nullptr);
        ASSERT_TRUE (fromFile->getAllSubText().contains (secret)) << declaration;

        const auto apps = InstalledProductScanner::scan ({ root.getFolder() });
        // A reference that cannot be resolved does not cost the product; it is still listed.
        ASSERT_EQ (apps.size(), 1) << declaration;
        EXPECT_FALSE (apps[0].name.contains (secret)) << declaration;
        EXPECT_FALSE (apps[0].version.contains (secret)) << declaration;
        // Only the beginning of the name is fixed. What takes the place of the unresolved
        // reference is left open here.
        EXPECT_TRUE (apps[0].name.startsWith ("Synth"));
    }
}

TEST (InstalledProductScanner, PropertyListFiles)
{
    const TemporaryFolder root;
    const auto text = xmlPropertyList (productEntries);

    struct Case
    {
        const char* what;
        // Puts something at the path of the property list; the Contents folder already exists when
        // it is called.
        std::function<void (const juce::File& plist)> make;
        bool found;
    };

    // Fills the file up to totalSize with spaces after the closing tag. They are allowed there in
    // XML, so the two size cases differ in nothing but one byte of length.
    const auto writePadded = [&] (const juce::File& f, juce::int64 totalSize)
    {
        juce::MemoryBlock data (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // The added bytes are not cleared by this call, so the next line has to set them.
        data.setSize ((size_t) totalSize, false);
        std::memset (static_cast<char*> (data.getData()) + text.getNumBytesAsUTF8(), ' ', data.getSize() - text.getNumBytesAsUTF8());
        ASSERT_TRUE (f.replaceWithData (data.getData(), data.getSize()));
        ASSERT_EQ (f.getSize(), totalSize);
    };

    // The size limit is inclusive. In the symbolic link case the file on the left is the target
    // and f becomes the link. The last case appends bytes that are not UTF-8 after a complete
    // document, so it shows that the whole file is refused, not merely its end.
    const Case cases[] = {
        { "UTF-16 text", [&] (const juce::File& f) { f.replaceWithText (text, true, true); }, true },
        { "UTF-8 byte-order mark", [&] (const juce::File& f) { f.replaceWithData ("\xef\xbb\xbf", 3); f.appendText (text); }, true },
        { "at the size limit", [&] (const juce::File& f) { writePadded (f, InstalledProductScanner::maximumPropertyListSize); }, true },
        { "beyond the size limit", [&] (const juce::File& f) { writePadded (f, InstalledProductScanner::maximumPropertyListSize + 1); }, false },
        { "a device without end", [&] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, true)); }, false },
        { "a FIFO", [&] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, false },
        { "a folder", [&] (const juce::File& f) { f.createDirectory(); f.getChildFile ("x").replaceWithText (text); }, false },
        { "missing", [&] (const juce::File&) {}, false },
        { "invalid UTF-8", [&] (const juce::File& f) { f.replaceWithText (text); f.appendData ("\xff\xfe\xfd", 3); }, false },
    };

    for (const auto& c : cases)
    {
        const TemporaryFolder folder;
        const auto bundle = folder.getChildFile ("Product.app");
        propertyListOf (bundle).getParentDirectory().createDirectory();
        c.make (propertyListOf (bundle));

        // Opening a FIFO the usual way waits for a writer for good: a thread with a deadline.
        const auto applications = folder.getFolder();
        // Starts at -1 so that a scan that never stored its count cannot pass for one that found
        // nothing.
        auto found = std::make_shared<int> (-1);
        ASSERT_TRUE (testing_support::finishesWithin ([applications, found] { *found = InstalledProductScanner::scan ({ applications }).size(); }, 10000))
            << c.what << " held the scan";
        EXPECT_EQ (*found, c.found ? 1 : 0) << c.what;
    }
}

//==============================================================================
TEST (InstalledProductScanner, FolderTrees)
{
    struct Case
    {
        const char* what;
        // "|Alpha.app" creates Alpha.app in the second root; an entry without the bar goes into
        // the first.
        juce::StringArray productBundles; // relative to the first root, a "|" starts the second root
        juce::StringArray expected;       // product names
        bool inOrder = false;             // else compared sorted
    };

    // Bundles count directly in a root, in a subfolder whose name begins with one of the prefixes,
    // and one folder further down; Gamma.app lies a level too deep. A folder with the app
    // extension is treated as a bundle even if its name begins with a prefix, so nothing inside it
    // is searched.
    const Case cases[] = {
        { "directly in the root", { "Alpha.app" }, { "Alpha" } },
        { "upper-case extension", { "Alpha.APP" }, { "Alpha" } },
        { "hidden bundle", { ".Alpha.app" }, { ".Alpha" } },
        { "below the maker's name, one and two levels",
          { "Tarvello/Alpha.app", "Tarvello/Sub/Beta.app", "Tarvello/Sub/Deeper/Gamma.app" }, { "Alpha", "Beta" } },
        { "prefixes compared ignoring case, longer names match",
          { "tvo Instruments/Alpha.app", "TARVELLO Effects/Sub/Beta.app", "nordlichtX/Gamma.app", "Kestrel Suite 2/a/Delta.app" },
          { "Alpha", "Beta", "Delta", "Gamma" } },
        { "no prefix, or shorter than it", { "Other/Alpha.app", "Tv/Beta.app", "Plug-Ins Tvo/Gamma.app", "Other/Sub/Delta.app" }, {} },
        { "a bundle is not searched", { "Alpha.app", "Alpha.app/Contents/Beta.app", "Tvo.app/Gamma.app" }, { "Alpha" } },
        { "a bundle inside a bundle below a prefix is not searched", { "Tvo/Alpha.app", "Tvo/Alpha.app/Beta.app" }, { "Alpha" } },
        { "roots in order", { "Beta.app", "|Alpha.app" }, { "Beta", "Alpha" }, true },
    };

    for (const auto& c : cases)
    {
        const TemporaryFolder first, second;

        for (const auto& entry : c.productBundles)
        {
            const auto& root = entry.startsWith ("|") ? second : first;
            const auto path = entry.trimCharactersAtStart ("|");
            // The File made from the path only serves to cut off the folders and the extension:
            // ".Alpha.app" gives ".Alpha". The leading slash makes it an absolute path, as
            // juce::File expects, and nothing is read from the disk.
            makeProduct (root.getChildFile (path), juce::File::createFileWithoutCheckingPath ("/" + path).getFileNameWithoutExtension());
        }

        // The roots are separated by colons and searched in the order given. The setting lasts for
        // one round of the loop and has to be in place before the scan.
        const ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS",
                                               first.getFolder().getFullPathName() + ":" + second.getFolder().getFullPathName());
        const auto apps = InstalledProductScanner::scanApplicationRoots();
        // Unless the order is tested the names are compared sorted, so the expected names of those
        // cases must be written in sorted order.
        EXPECT_EQ (namesOf (apps, ! c.inOrder), c.expected) << c.what;
    }
}

TEST (InstalledProductScanner, OnlyFoldersAreListedAndLinksAreFollowed)
{
    const TemporaryFolder root, elsewhere;
    makeProduct (elsewhere.getChildFile ("Linked.app"), "Linked");
    makeProduct (elsewhere.getChildFile ("Group/Inner.app"), "Inner");
    ASSERT_TRUE (elsewhere.getChildFile ("Linked.app").createSymbolicLink (root.getChildFile ("Linked.app"), true));
    // The target is called "Group", which has no prefix; only the link's name does. Finding Inner
    // shows that the name seen in the root decides whether a folder is searched.
    ASSERT_TRUE (elsewhere.getChildFile ("Group").createSymbolicLink (root.getChildFile ("Tvo Group"), true));

    // A plain file that looks like a bundle, with a property list beside it.
    root.getChildFile ("File.app").replaceWithText ("not a folder");

    EXPECT_EQ (namesOf (InstalledProductScanner::scan ({ root.getFolder() })), juce::StringArray ({ "Inner", "Linked" }));
}

TEST (InstalledProductScanner, PrefixList)
{
    const auto& prefixes = InstalledProductScanner::getBundleNamePrefixes();
    // The loops below start at 2 because the first two entries are the maker's own names and the
    // rest are product folders. A new prefix must go after them, and the count here must be
    // raised.
    ASSERT_EQ (prefixes.size(), 4);
    EXPECT_EQ (prefixes[0], "Tvo");
    EXPECT_EQ (prefixes[1], "Tarvello");

    // Each product folder is searched like the maker's own.
    for (int i = 2; i < prefixes.size(); ++i)
    {
        const TemporaryFolder root;
        // The extra folder Plug puts the bundle on the second level, so the test covers the deeper
        // search as well.
        makeProduct (root.getChildFile (prefixes[i] + "/Plug/Product.app"), "Product");
        EXPECT_EQ (InstalledProductScanner::scan ({ root.getFolder() }).size(), 1) << prefixes[i];
    }

    // No product folder begins with another prefix, so no folder is searched twice.
    for (int i = 2; i < prefixes.size(); ++i)
        for (int j = 0; j < prefixes.size(); ++j)
            EXPECT_TRUE (i == j || ! prefixes[i].startsWithIgnoreCase (prefixes[j])) << prefixes[i];
}

//==============================================================================
class UserApplicationsFolder : public ::testing::Test
{
protected:
    // Must stay declared before homeSetting, whose initialiser reads home. Members are destroyed
    // in reverse, so the HOME setting also ends before the folder object it points to.
    TemporaryFolder home, root;
    ScopedEnvironmentVariable homeSetting { "HOME", home.getFolder().getFullPathName() };

    // Only a path. Each test decides whether a link or a real folder stands there.
    juce::File userApplications() const { return home.getChildFile ("Applications"); }
};

TEST_F (UserApplicationsFolder, ALinkToAnotherRootIsListedTwiceThroughItsTarget)
{
    makeProduct (root.getChildFile ("Synth.app"), "Synth");
    // Makes the Applications folder in the home folder a link to root, so the two roots set below
    // lead to the same place.
    ASSERT_TRUE (root.getFolder().createSymbolicLink (userApplications(), true));

    const ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS",
                                           root.getFolder().getFullPathName() + ":" + userApplications().getFullPathName());

    // The same folder reached through two roots is listed twice; duplicates are not removed.
    EXPECT_EQ (namesOf (InstalledProductScanner::scanApplicationRoots()), juce::StringArray ({ "Synth", "Synth" }));

    const auto bundles = InstalledProductScanner::findBundles (Platform::getApplicationRoots());
    ASSERT_EQ (bundles.size(), 2);

    // Both bundles must be reported below the link's target, including the one reached through the
    // home folder, so the link itself does not appear in the path.
    for (const auto& bundle : bundles)
        EXPECT_EQ (bundle.getParentDirectory(), root.getFolder()) << bundle.getFullPathName();
}

TEST_F (UserApplicationsFolder, TheDefaultRootsUseTheHomeFolder)
{
    makeProduct (root.getChildFile ("Synth.app"), "Synth");

    // A relative link is resolved from the home folder.
    const auto relativeTarget = root.getFolder().getRelativePathFrom (home.getFolder());
    // symlink is called directly so that the link stores the relative text as it is. The path runs
    // from the home folder, where the link lies, and not from the working directory.
    ASSERT_EQ (::symlink (relativeTarget.toRawUTF8(), userApplications().getFullPathName().toRawUTF8()), 0);

    // With no value for the variable, the default roots are searched.
    const ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS", std::nullopt);
    const auto bundles = InstalledProductScanner::findBundles (Platform::getApplicationRoots());
    juce::Array<juce::File> ours;

    // The default roots may include folders with programs installed on the machine, so only
    // bundles below the two test folders are counted.
    for (const auto& bundle : bundles)
        if (bundle.isAChildOf (root.getFolder()) || bundle.isAChildOf (home.getFolder()))
            ours.add (bundle);

    ASSERT_EQ (ours.size(), 1);
    // The path is the one below the target, which shows that the relative link was resolved.
    EXPECT_EQ (ours[0], root.getChildFile ("Synth.app"));
    // Checks for the name alone, since other installed products of the maker may be in the list
    // too.
    EXPECT_TRUE (namesOf (InstalledProductScanner::scanApplicationRoots()).contains ("Synth"));
}

TEST_F (UserApplicationsFolder, AFolderThatIsNoLinkIsSearchedAsItIs)
{
    makeProduct (userApplications().getChildFile ("Own.app"), "Own");

    // A single root without a colon, and a real folder instead of a link: its own path is used.
    const ScopedEnvironmentVariable roots ("FETCHWRIGHT_APPLICATIONS", userApplications().getFullPathName());
    EXPECT_EQ (namesOf (InstalledProductScanner::scanApplicationRoots()), juce::StringArray ({ "Own" }));
}

TEST (InstalledProductScanner, NoRoots)
{
    const TemporaryFolder folder;
    folder.getChildFile ("file").replaceWithText ("x");
    const auto dangling = folder.getChildFile ("dangling");
    // The target "gone" is never created, so the link leads nowhere.
    ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (dangling, true));

    // An empty list, an empty path, roots that cannot be listed (missing, a plain file, a link to
    // nothing) and a folder without bundles must all give an empty result, not an error.
    const juce::Array<juce::File> nothingThere[] = {
        {},
        { juce::File() },
        { folder.getChildFile ("missing"), folder.getChildFile ("file"), dangling },
        { folder.getFolder() },
    };

    for (const auto& roots : nothingThere)
        EXPECT_TRUE (InstalledProductScanner::scan (roots).isEmpty());

    // The same for a missing folder that is named through the environment variable.
    const ScopedEnvironmentVariable setting ("FETCHWRIGHT_APPLICATIONS", folder.getChildFile ("missing").getFullPathName());
    EXPECT_TRUE (InstalledProductScanner::scanApplicationRoots().isEmpty());
}
