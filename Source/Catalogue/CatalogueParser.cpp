#include "CatalogueParser.h"

#include "common/XmlInputGuard.h"

namespace
{
    FileListStruct readEntry (const juce::XmlElement& element, int index, const juce::String& baseUrl)
    {
        FileListStruct entry;
        entry.index = index;
        entry.name = element.getAllSubText();

        entry.DIDN = element.getStringAttribute ("DIDN");
        entry.PIDN = element.getStringAttribute ("PIDN");
        entry.PID = element.getStringAttribute ("PID");
        entry.CAT = element.getStringAttribute ("CAT");
        entry.ImageURL = CatalogueParser::makeAbsolute (element.getStringAttribute ("ImageURL"), baseUrl);
        entry.FileURL = CatalogueParser::makeAbsolute (element.getStringAttribute ("FileURL"), baseUrl);
        entry.VersionString = element.getStringAttribute ("VersionString");
        entry.SizeString = element.getStringAttribute ("SizeString");

        entry.Installer = element.getBoolAttribute ("Installer", false);
        entry.Windows = element.getBoolAttribute ("Windows", false);
        entry.Mac = element.getBoolAttribute ("Mac", false);
        entry.Linux = element.getBoolAttribute ("Linux", false);
        entry.Hardware = element.getBoolAttribute ("Hardware", false);
        return entry;
    }
}

juce::String CatalogueParser::makeAbsolute (const juce::String& address, const juce::String& baseUrl)
{
    return address.startsWithIgnoreCase ("http") ? address : baseUrl + address;
}

CatalogueParser::Result CatalogueParser::parse (const juce::String& reply)
{
    std::unique_ptr<juce::XmlDocument> document;
    return parse (reply, document);
}

CatalogueParser::Result CatalogueParser::parse (const juce::String& reply, std::unique_ptr<juce::XmlDocument>& catalogueXml)
{
    Result outcome;

    if (reply.startsWith ("Error"))
    {
        outcome.result = reply;
        return outcome;
    }

    outcome.result = "KO";

    // A hostile reply must not reach JUCE's parser: it can crash it or make it loop.
    if (! XmlInputGuard::isWithinDepth (reply, maxNestingDepth))
    {
        catalogueXml.reset();
        return outcome;
    }

    catalogueXml = std::make_unique<juce::XmlDocument> (reply);
    const auto root = catalogueXml->getDocumentElement();

    // getTagName rather than hasTagName, which asserts when only the case differs.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Downloads"))
        return outcome;

    outcome.baseUrl = root->getStringAttribute ("BaseURL");

    for (const auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("File"))
            outcome.files.add (readEntry (*child, outcome.files.size(), outcome.baseUrl));

    outcome.result = "OK";
    return outcome;
}
