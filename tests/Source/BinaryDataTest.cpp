#include "BinaryData.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // The path starts at a source directory fixed at compile time, so the tests do not depend on
    // the working directory.
    juce::File resourceFile (const char* name)
    {
        return juce::File (FETCHWRIGHT_SOURCE_DIR).getChildFile ("Source/Resources").getChildFile (name);
    }

    // The size starts at -1 so that a failed lookup has to write 0 itself to pass. The check is an
    // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    juce::MemoryBlock lookUp (const char* name)
    {
        int size = -1;
        const auto* data = BinaryData::getNamedResource (name, size);

        if (data == nullptr)
        {
            EXPECT_EQ (size, 0) << name;
            return {};
        }

        return { data, (size_t) size };
    }
}

TEST (BinaryData, NamedResourcesGiveTheFilesBytes)
{
    // Resource names are the file names with the dot turned into an underscore.
    const std::pair<const char*, const char*> resources[] = {
        { "Fetchwright_xml", "Fetchwright.xml" },
        { "logo_Tvo_680x219_png", "logo_Tvo_680x219.png" },
        { "icon_png", "icon.png" },
    };

    for (const auto& [name, file] : resources)
    {
        juce::MemoryBlock expected;
        // Stops at an unreadable file, as comparing with an empty block would only hide the cause.
        ASSERT_TRUE (resourceFile (file).loadFileAsData (expected)) << file;
        EXPECT_EQ (lookUp (name), expected) << name;
    }

    // The size constant is separate from the size the lookup reports, so it is compared on its
    // own.
    EXPECT_EQ (BinaryData::Fetchwright_xmlSize, (int) resourceFile ("Fetchwright.xml").getSize());
}

TEST (BinaryData, UnknownNamesGiveNothing)
{
    // 123 is a marker: only a lookup that writes to size can turn it into 0. It is set again for
    // each name below.
    int size = 123;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // Near misses of real names: the file name with its dot, another case, a hyphen for an
    // underscore, a name cut short and one with a trailing space.
    for (const auto* name : { "", "Fetchwright.xml", "fetchwright_xml", "logo-Tvo_680x219_png", "icon", "icon_png ", "x" })
    {
        size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }
}

TEST (BinaryData, OnlyTheHashIsCompared)
{
    // "ic" -> "id" adds 31 at the second letter, "o" -> "P" takes 31 away at the third:
    // h = h * 31 + b gives the same hash, so the name finds the icon.
    EXPECT_EQ (lookUp ("idPn_png"), lookUp ("icon_png"));
    // Two failed lookups would also be equal, so this makes sure that the icon was really found.
    EXPECT_GT (lookUp ("idPn_png").getSize(), 0u);

    // Names outside ASCII are hashed like any other and find nothing here.
    EXPECT_EQ (lookUp ("icon\xE9_png").getSize(), 0u);
}

// Carriage returns and line feeds must come in pairs, so each is checked against its neighbour: a
// lone one of either kind fails.
TEST (BinaryData, TheInterfaceDescriptionIsPlainAsciiWithCrLfLines)
{
    const auto text = lookUp ("Fetchwright_xml");
    ASSERT_GT (text.getSize(), 0u);

    // Unsigned bytes keep values from 128 up positive; as signed characters they would be negative
    // and pass the ASCII check.
    const auto* bytes = static_cast<const unsigned char*> (text.getData());
    int lineEnds = 0;

    for (size_t i = 0; i < text.getSize(); ++i)
    {
        ASSERT_LT (bytes[i], 128) << "byte " << i;

        if (bytes[i] == '\n')
        {
            // Without this stop, a line feed as the first byte would make the next line read in
            // front of the block.
            ASSERT_GT (i, 0u);
            EXPECT_EQ (bytes[i - 1], '\r') << "line end at byte " << i;
            ++lineEnds;
        }
        else if (bytes[i] == '\r')
        {
            // The same guard at the other end: a carriage return as the last byte has no neighbour
            // to read.
            ASSERT_LT (i + 1, text.getSize());
            EXPECT_EQ (bytes[i + 1], '\n');
        }
    }

    // A file without line ends would pass the loop, so a minimum number is asked for.
    EXPECT_GT (lineEnds, 10);
    EXPECT_TRUE (text.toString().startsWith ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"));
}

// Compares the window description with a fixed table, element by element and in file order.
// Changing a position, text or type in the XML means changing the table with it.
TEST (BinaryData, TheInterfaceDescriptionHoldsTheInstallersWindow)
{
    const auto document = juce::parseXML (lookUp ("Fetchwright_xml").toString());
    ASSERT_NE (document, nullptr);

    EXPECT_EQ (document->getTagName(), "Product");
    EXPECT_EQ (document->getStringAttribute ("Name"), "Tarvello Installer");
    EXPECT_EQ (document->getStringAttribute ("Code"), "TVRX");
    EXPECT_EQ (document->getStringAttribute ("Width"), "1024");
    EXPECT_EQ (document->getStringAttribute ("Height"), "768");

    const auto* window = document->getChildByName ("MainWindow");
    ASSERT_NE (window, nullptr);
    ASSERT_EQ (window->getNumChildElements(), 1);

    const auto* panel = window->getChildElement (0);
    EXPECT_EQ (panel->getTagName(), "Panel");
    EXPECT_EQ (panel->getStringAttribute ("ID"), "panel_main");
    EXPECT_EQ (panel->getStringAttribute ("Name"), "MAIN");
    // getStringAttribute gives an empty string for a missing attribute as well, so its presence is
    // tested apart from its value.
    EXPECT_TRUE (panel->hasAttribute ("Background"));
    EXPECT_EQ (panel->getStringAttribute ("Background"), "");
    EXPECT_EQ (panel->getStringAttribute ("Color"), "0xFFF0F0F0");

    struct Row { const char* id; const char* type; const char* label; const char* posX; const char* posY; const char* width; const char* height; const char* text; };

    const Row rows[] = {
        { "btn_About", "SingleImgButton", "", "5", "5", "186", "60", "" },
        { "lbl_Help", "Label", "", "right-100", "last", "100", "18", "Help?" },
        { "lbl_Title", "Label", "", "200", "30", "400", "36", "Downloader / Installer" },
        { "btn_InstallAfterDownload", "RockerSwitch", "RUN INSTALLER", "10", "bottom-80", "120", "30", "" },
        { "btn_UseCustomPath", "RockerSwitch", "CUSTOM PATH", "last+130", "last", "120", "30", "" },
        { "btn_ShowExtraFiles", "RockerSwitch", "SHOW EXTRA", "last+130", "last", "120", "30", "" },
        { "cmb_SelectExtraFile", "CustomComboBox", "", "last+130", "last", "500", "30", "" },
        { "btn_DownloadExtraFile", "TextButton", "DOWNLOAD", "last+510", "last", "100", "30", "" },
        { "lbl_CustomPath", "Label", "", "10", "bottom-30", "width-20", "18", "Destination: System Temporary Directory" },
    };

    // Equal counts are a condition for the loop, which uses one index for both the children and
    // the rows.
    ASSERT_EQ (panel->getNumChildElements(), (int) std::size (rows));

    for (int i = 0; i < panel->getNumChildElements(); ++i)
    {
        const auto* parameter = panel->getChildElement (i);
        const auto& row = rows[i];

        EXPECT_EQ (parameter->getTagName(), "Parameter");
        EXPECT_EQ (parameter->getStringAttribute ("ID"), row.id);
        EXPECT_EQ (parameter->getStringAttribute ("Type"), row.type);
        EXPECT_TRUE (parameter->hasAttribute ("Label")) << row.id;
        EXPECT_EQ (parameter->getStringAttribute ("Label"), row.label);
        EXPECT_EQ (parameter->getStringAttribute ("PosX"), row.posX);
        EXPECT_EQ (parameter->getStringAttribute ("PosY"), row.posY);
        EXPECT_EQ (parameter->getStringAttribute ("Width"), row.width);
        EXPECT_EQ (parameter->getStringAttribute ("Height"), row.height);

        // Exactly one child is required, so the pointer fetched next can't be null. Its tag has to
        // repeat the Type of the parameter around it.
        ASSERT_EQ (parameter->getNumChildElements(), 1) << row.id;
        const auto* widget = parameter->getChildElement (0);
        EXPECT_EQ (widget->getTagName(), row.type);
        EXPECT_EQ (widget->getAllSubText().trim(), row.text);
    }

    // Indexes follow the table: 0 is btn_About, 6 is cmb_SelectExtraFile and 8 is lbl_CustomPath.
    const auto* combo = panel->getChildElement (6)->getChildElement (0);
    EXPECT_EQ (panel->getChildElement (6)->getStringAttribute ("LabelSize"), "20");
    EXPECT_EQ (combo->getStringAttribute ("ItemWidth"), "500");
    EXPECT_EQ (combo->getStringAttribute ("AnimationTime"), "150");
    EXPECT_EQ (panel->getChildElement (0)->getChildElement (0)->getStringAttribute ("ButtonImage"), "logo_Tvo_680x219.png");
    // Without Justify, buildLabel leaves the label at its default left alignment.
    EXPECT_FALSE (panel->getChildElement (8)->getChildElement (0)->hasAttribute ("Justify"));
}

TEST (BinaryData, PicturesAreRgbaPngsOfTheirSizes)
{
    const std::tuple<const char*, int, int> pictures[] = {
        { "logo_Tvo_680x219_png", 680, 219 },
        { "icon_png", 256, 256 },
    };

    for (const auto& [name, width, height] : pictures)
    {
        const auto bytes = lookUp (name);
        // A PNG has 8 signature bytes, then the IHDR chunk: 4 for length, 4 for type, 13 of data
        // and 4 of checksum, 33 in all. A larger size makes the fixed offsets below valid.
        ASSERT_GT (bytes.getSize(), 33u) << name;

        // IHDR: width, height, 8 bits per channel, colour type 6 (RGBA).
        const auto* header = static_cast<const unsigned char*> (bytes.getData());
        // The width starts at 8 + 4 + 4 = 16, with the highest byte first: 680 is stored as 00 00
        // 02 A8.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (header + 16), (juce::uint32) width) << name;
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (header + 20), (juce::uint32) height) << name;
        EXPECT_EQ (header[24], 8) << name;
        EXPECT_EQ (header[25], 6) << name;

        // Decoding the picture also covers the data after the header, which the byte checks don't
        // touch.
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), width);
        EXPECT_EQ (image.getHeight(), height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (BinaryData, TheTestsTableAlsoHoldsTheTestPictures)
{
    const auto bytes = lookUp ("strip64_60x60_png");
    ASSERT_GT (bytes.getSize(), 0u);

    const auto strip = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (strip.isValid());
    EXPECT_EQ (strip.getWidth(), 60);
    EXPECT_EQ (strip.getHeight(), 64 * 60);

    // Frame i is red 4i, so a frame can be told from a single pixel.
    EXPECT_EQ (strip.getPixelAt (30, 31 * 60 + 30).getRed(), 124);
}
