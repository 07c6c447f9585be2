// What the program does with a catalogue reply, as a program of its own for timing
// against other tools (scripts/bench-catalogue): reads the file as the reply's text,
// parses it and builds the product list, and prints how many entries, tiles and
// extra-file items it gave.
//
//     ListCatalogue catalogue.xml

#include "Catalogue/CatalogueParser.h"
#include "Catalogue/ProductListBuilder.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: ListCatalogue catalogue.xml\n");
        return 2;
    }

    juce::MemoryBlock bytes;

    if (! juce::File (juce::String::fromUTF8 (argv[1])).loadFileAsData (bytes))
    {
        std::fprintf (stderr, "ListCatalogue: cannot read %s\n", argv[1]);
        return 2;
    }

    const auto reply = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    auto parsed = CatalogueParser::parse (reply);

    if (parsed.result != "OK")
    {
        std::fprintf (stderr, "ListCatalogue: %s\n", parsed.result.toRawUTF8());
        return 1;
    }

    const auto list = ProductListBuilder::build (parsed.files, {}, {}, true);
    std::printf ("%d entries, %d tiles, %d extra files\n", parsed.files.size(), list.mainList.size(), list.extraFiles.size());
    return 0;
}
