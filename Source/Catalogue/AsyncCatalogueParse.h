#pragma once

#include "CatalogueParser.h"

#include <functional>
#include <memory>

/**
    Parses one catalogue reply on a thread of its own and hands the outcome to the
    callback on the message thread, so that a large or hostile reply never holds up the
    interface.

    Destroying the object drops an outcome not yet delivered: the callback is never
    called afterwards. A parse still under way then finishes on its own thread, holding
    only its own copy of the reply, and its outcome goes nowhere. Create and destroy the
    object on the message thread.
*/
class AsyncCatalogueParse final
{
public:
    /** What a parse gives: the parser's result and the document it was read into (null
        when the reply was refused before parsing). */
    struct Outcome
    {
        CatalogueParser::Result parsed;
        std::unique_ptr<juce::XmlDocument> document;
    };

    using Parser = std::function<Outcome (const juce::String& reply)>;
    using Callback = std::function<void (Outcome&)>;

    /** Starts parsing the reply with CatalogueParser. */
    AsyncCatalogueParse (const juce::String& reply, Callback callback);

    /** Starts parsing the reply with the given parser, which runs on the parse thread. */
    AsyncCatalogueParse (const juce::String& reply, Callback callback, Parser parser);

    ~AsyncCatalogueParse();

    /** CatalogueParser's parse, keeping the document. */
    static Outcome parseWithCatalogueParser (const juce::String& reply);

private:
    struct Job;
    std::shared_ptr<Job> job;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncCatalogueParse)
};
