#pragma once

#include "CatalogueParser.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/**
    Parses one catalogue reply on a thread of its own and hands the outcome to the
    callback on the message thread, so that a large or hostile reply never holds up the
    interface.

    The thread belongs to the object: destroying the object asks the parse to stop (the
    parser checks at every element) and waits for the thread, so no parse outlives its
    owner or runs on into the program's shut-down, where the globals it may use are
    destroyed. An outcome not yet delivered is dropped: the callback is never called
    afterwards. Create and destroy the object on the message thread.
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

    /** Runs on the parse thread; shouldStop turns true once the parse is no longer
        wanted, and a long parser returns soon after. */
    using Parser = std::function<Outcome (const juce::String& reply, const CatalogueParser::StopCheck& shouldStop)>;
    using Callback = std::function<void (Outcome&)>;

    /** Starts parsing the reply with CatalogueParser. */
    AsyncCatalogueParse (const juce::String& reply, Callback callback);

    /** Starts parsing the reply with the given parser. */
    AsyncCatalogueParse (const juce::String& reply, Callback callback, Parser parser);

    /** Stops the parse and waits for its thread to end. */
    ~AsyncCatalogueParse();

    /** CatalogueParser's parse, keeping the document. */
    static Outcome parseWithCatalogueParser (const juce::String& reply, const CatalogueParser::StopCheck& shouldStop);

    /** True while the parse thread runs. */
    bool isParsing() const;

private:
    class ParseThread;
    struct Delivery;

    std::shared_ptr<Delivery> delivery;
    std::unique_ptr<ParseThread> thread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncCatalogueParse)
};
