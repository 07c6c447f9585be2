// The XML guard: any text gets a verdict, and whatever it lets through, JUCE's parser
// reads to the end (a hang or a crash there is a finding) and reads as a document.

#include "FuzzSupport.h"

#include "common/XmlInputGuard.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    // The first byte picks the depth limit, the rest is the text.
    const auto maxDepth = 1 + (data[0] & 63);
    const auto text = fuzz_support::toText (data + 1, size - 1);

    for (const auto documentType : { XmlInputGuard::DocumentType::keep, XmlInputGuard::DocumentType::remove })
    {
        const auto checked = XmlInputGuard::check (text, maxDepth, documentType);

        if (! checked.has_value())
            continue;

        fuzz_support::require (juce::parseXML (*checked) != nullptr, "text the guard lets through parses");

        if (documentType == XmlInputGuard::DocumentType::keep)
            fuzz_support::require (*checked == text, "a kept DOCTYPE leaves the text as it is");
        else
            fuzz_support::require (XmlInputGuard::check (*checked, maxDepth, documentType) == checked,
                                   "a checked text passes again unchanged");
    }

    return 0;
}
