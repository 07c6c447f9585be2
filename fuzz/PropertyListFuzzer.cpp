// Property lists: any text is read or refused, and a record found is a whole one.

#include "FuzzSupport.h"

#include "Catalogue/InstalledProductScanner.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (const auto app = InstalledProductScanner::readPropertyList (fuzz_support::toText (data, size)))
    {
        fuzz_support::require (app->name.isNotEmpty() && app->version.isNotEmpty(), "a record has a name and a version");
        fuzz_support::require (app->identifier.containsIgnoreCase ("tvo") || app->identifier.containsIgnoreCase ("tarvello"),
                               "a record names the maker");
    }

    return 0;
}
