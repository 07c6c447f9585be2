#pragma once

#include "FileListStruct.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/**
    Turns the catalogue server's reply into catalogue entries.

    The reply is the text that the HTTP worker delivers: either the catalogue document
    (root "Downloads" with the attribute BaseURL, one "File" element per entry) or an
    error text beginning with "Error". The outcome is one of the worker's result
    strings: the error text unchanged, "KO" for a reply that is not a catalogue, or "OK"
    with the entries in catalogue order.
*/
class CatalogueParser final
{
public:
    CatalogueParser() = delete;

    /** Replies nested deeper than this many elements are refused unparsed. */
    static constexpr int maxNestingDepth = 256;

    /** What one reply gave. */
    struct Result
    {
        /** "OK", "KO", or the reply itself when it begins with "Error". */
        juce::String result;

        /** The entries, in catalogue order; empty unless result is "OK". */
        juce::Array<FileListStruct> files;

        /** The root's BaseURL (empty when absent or when result is not "OK"). */
        juce::String baseUrl;

        /** The parse was stopped part-way by its stop check; result is then "KO". */
        bool stopped = false;
    };

    /** Asked at every element while a reply is read; true stops the parse. */
    using StopCheck = std::function<bool()>;

    /** Parses a reply. The document over the reply replaces (and so deletes) the one
        held in catalogueXml; a reply beginning with "Error" leaves it as it is, and one
        that is refused before parsing leaves it empty.

        The entries are read straight from the text in time linear in its length,
        without JUCE's parser and without touching anything shared with other threads,
        so a parse on a worker thread can be stopped at once through shouldStop. */
    static Result parse (const juce::String& reply, std::unique_ptr<juce::XmlDocument>& catalogueXml,
                         const StopCheck& shouldStop = nullptr);

    /** Parses a reply without keeping its document. */
    static Result parse (const juce::String& reply);

    /** An address as the catalogue gives it, made absolute: one that does not begin with
        "http" (in any case) is appended to the base as it stands, nothing in between. */
    static juce::String makeAbsolute (const juce::String& address, const juce::String& baseUrl);
};
