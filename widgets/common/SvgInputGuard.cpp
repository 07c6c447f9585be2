#include "SvgInputGuard.h"

#include "common/XmlInputGuard.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
    const juce::Identifier linkAttribute ("xlink:href");

    /** Tag tests as loose as the loosest one JUCE's reader makes for that tag. */
    bool isTagged (const juce::XmlElement& element, const char* name)
    {
        return element.getTagName().equalsIgnoreCase (name)
            || element.getTagNameWithoutNamespace().equalsIgnoreCase (name);
    }

    /** Every element below the document element, in document order (JUCE looks links up
        in this order). */
    std::vector<juce::XmlElement*> descendantsOf (juce::XmlElement& document)
    {
        std::vector<juce::XmlElement*> found;
        std::vector<juce::XmlElement*> pending;

        // Children go on the stack last first, so that they come off it in their order.
        const auto pushChildren = [&pending] (juce::XmlElement& parent)
        {
            const auto firstNew = pending.size();

            for (auto* child : parent.getChildIterator())
                pending.push_back (child);

            std::reverse (pending.begin() + (std::ptrdiff_t) firstNew, pending.end());
        };

        pushChildren (document);

        while (! pending.empty())
        {
            auto* element = pending.back();
            pending.pop_back();
            found.push_back (element);
            pushChildren (*element);
        }

        return found;
    }

    /** A style list or style sheet with its dash arrays renamed to a property nobody reads. */
    juce::String withoutDashArrays (const juce::String& styles)
    {
        return styles.replace ("stroke-dasharray", "ignored-stroke-dasharray");
    }

    /** Keeps the first of attributes with one name, the only one JUCE reads; the others
        would survive any change made through the name. */
    void dropRepeatedAttributes (juce::XmlElement& element)
    {
        std::vector<std::pair<juce::String, juce::String>> kept;
        std::set<juce::String> names;
        bool repeated = false;

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto name = element.getAttributeName (i);

            if (names.insert (name).second)
                kept.emplace_back (name, element.getAttributeValue (i));
            else
                repeated = true;
        }

        if (! repeated)
            return;

        element.removeAllAttributes();

        for (const auto& [name, value] : kept)
            element.setAttribute (name, value);
    }

    bool isPathSpace (juce::juce_wchar c) noexcept
    {
        return c == ' ' || (c >= 9 && c <= 13);
    }
}

juce::String SvgInputGuard::trimPathData (const juce::String& pathData)
{
    // JUCE's reader steps over a character after an H, h, V or v that has no number,
    // without looking for the end of the text; blanks and commas are skipped first.
    // Text ending in anything else keeps it inside. Characters beyond ASCII count as
    // blanks, since JUCE asks the C library, whose answer depends on the locale; at
    // the end they are nothing else, as no command or number holds them.
    auto end = pathData.getCharPointer().findTerminatingNull();
    const auto start = pathData.getCharPointer();

    while (end != start)
    {
        auto last = end;
        --last;
        const auto c = *last;

        if (! (isPathSpace (c) || c == ',' || c > 127 || c == 'H' || c == 'h' || c == 'V' || c == 'v'))
            break;

        end = last;
    }

    return juce::String (start, end);
}

void SvgInputGuard::makeSafe (juce::XmlElement& document)
{
    const auto elements = descendantsOf (document);

    // JUCE links to the first element in document order with the id, a defs element
    // never counting.
    std::map<juce::String, juce::XmlElement*> byId;

    for (auto* element : elements)
        if (element->hasAttribute ("id") && ! element->hasTagName ("defs"))
            byId.emplace (element->getStringAttribute ("id"), element);

    // Styles are inherited from the document element too.
    auto everything = elements;
    everything.insert (everything.begin(), &document);

    std::vector<juce::XmlElement*> cutLinks;

    for (auto* element : everything)
    {
        if (element->isTextElement())
            continue;

        dropRepeatedAttributes (*element);

        if (element->hasAttribute ("d"))
            element->setAttribute ("d", trimPathData (element->getStringAttribute ("d")));

        element->removeAttribute ("stroke-dasharray");

        if (element->hasAttribute ("style"))
            element->setAttribute ("style", withoutDashArrays (element->getStringAttribute ("style")));

        if (isTagged (*element, "style"))
            for (auto* text : descendantsOf (*element))
                if (text->isTextElement())
                    text->setText (withoutDashArrays (text->getText()));

        if (isTagged (*element, "image"))
            cutLinks.push_back (element);

        if (isTagged (*element, "clipPath"))
            element->setTagName ("unappliedClipPath");

        // Decided on the links as written: cutting one changes no other's target.
        if (isTagged (*element, "use"))
        {
            const auto link = element->getStringAttribute (linkAttribute);

            if (link.startsWithChar ('#'))
            {
                const auto target = byId.find (link.substring (1));

                if (target != byId.end() && isTagged (*target->second, "use"))
                    cutLinks.push_back (element);
            }
        }
    }

    for (auto* element : cutLinks)
        element->removeAttribute (linkAttribute);
}

std::unique_ptr<juce::Drawable> SvgInputGuard::createDrawable (const juce::String& svgText)
{
    auto document = XmlInputGuard::parse (svgText);

    if (document == nullptr)
        return nullptr;

    makeSafe (*document);
    return juce::Drawable::createFromSVG (*document);
}
