#include "SvgInputGuard.h"

#include "common/XmlInputGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

    bool isAsciiLetter (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool isAsciiDigit (juce::juce_wchar c) noexcept
    {
        return c >= '0' && c <= '9';
    }

    bool isNamePart (juce::juce_wchar c) noexcept
    {
        return isAsciiLetter (c) || isAsciiDigit (c) || c == '_' || c == '-';
    }

    /** The magnitude of the largest number in the text that JUCE could read as one.
        Outside path data, the digits of a colour or link after a "#" ("#336699",
        "url(#shape12)") are none; JUCE's path reader skips a "#" like any other
        character and reads what follows. Infinity for a number beyond the double
        range. */
    double largestNumberIn (const juce::String& text, bool isPathData)
    {
        double largest = 0.0;
        auto p = text.getCharPointer();

        while (! p.isEmpty())
        {
            const auto c = *p;

            if (c == '#' && ! isPathData)
            {
                for (++p; isNamePart (*p); ++p) {}
                continue;
            }

            auto next = p;
            ++next;
            const auto startsNumber = isAsciiDigit (c)
                                   || (c == '.' && isAsciiDigit (*next))
                                   || ((c == '-' || c == '+') && (isAsciiDigit (*next) || *next == '.'));

            if (! startsNumber)
            {
                ++p;
                continue;
            }

            const auto start = p;

            if (c == '-' || c == '+')
                ++p;

            for (; isAsciiDigit (*p); ++p) {}

            if (*p == '.')
                for (++p; isAsciiDigit (*p); ++p) {}

            if (*p == 'e' || *p == 'E')
            {
                auto exponent = p;
                ++exponent;

                if (*exponent == '-' || *exponent == '+')
                    ++exponent;

                if (isAsciiDigit (*exponent))
                {
                    // JUCE's number reader sums exponent digits in an int, which more
                    // than a few of them overflow: such a number counts as infinite.
                    int significant = 0;

                    for (p = exponent; isAsciiDigit (*p); ++p)
                        if (significant > 0 || *p != '0')
                            ++significant;

                    if (significant > 4)
                        return std::numeric_limits<double>::infinity();
                }
            }

            const auto value = std::abs (juce::String (start, p).getDoubleValue());

            if (! std::isfinite (value))
                return std::numeric_limits<double>::infinity();

            largest = std::max (largest, value);
        }

        return largest;
    }

    /** The largest lengths an attribute value or style sheet can give, in pixels, and
        the largest percentage in it. JUCE multiplies a number by 96 when its text ends
        in "in" (less for "cm", "mm" and "pc"), wherever a list puts it; path data has
        no units. */
    struct Lengths
    {
        double pixels = 0.0, percent = 0.0;
    };

    Lengths lengthsIn (const juce::String& value, bool isPathData)
    {
        const auto largest = largestNumberIn (value, isPathData);

        if (! isPathData && value.containsChar ('%'))
            return { largest, largest };

        const auto hasUnits = ! isPathData && (value.contains ("in") || value.contains ("cm")
                                               || value.contains ("mm") || value.contains ("pc"));
        return { largest * (hasUnits ? 96.0 : 1.0), 0.0 };
    }

    /** Attributes JUCE reads no number from. */
    bool holdsNoNumber (const juce::String& name)
    {
        return name == "id" || name == "class" || name == "xlink:href" || name == "href" || name == "version"
            || name == "font-family" || name.startsWith ("xmlns");
    }

    float readFloat (const juce::String& s)
    {
        const auto n = s.getFloatValue();
        return (std::isnan (n) || std::isinf (n)) ? 0.0f : n;
    }

    /** A transform attribute read the way JUCE's SVG reader reads it. */
    juce::AffineTransform readTransform (juce::String t)
    {
        juce::AffineTransform result;

        while (t.isNotEmpty())
        {
            juce::StringArray tokens;
            tokens.addTokens (t.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false), ", ", "");
            tokens.removeEmptyStrings (true);

            float numbers[6];

            for (int i = 0; i < 6; ++i)
                numbers[i] = readFloat (tokens[i]);

            juce::AffineTransform step;

            if (t.startsWithIgnoreCase ("matrix"))
                step = juce::AffineTransform (numbers[0], numbers[2], numbers[4], numbers[1], numbers[3], numbers[5]);
            else if (t.startsWithIgnoreCase ("translate"))
                step = juce::AffineTransform::translation (numbers[0], numbers[1]);
            else if (t.startsWithIgnoreCase ("scale"))
                step = juce::AffineTransform::scale (numbers[0], numbers[tokens.size() > 1 ? 1 : 0]);
            else if (t.startsWithIgnoreCase ("rotate"))
                step = juce::AffineTransform::rotation (juce::degreesToRadians (numbers[0]), numbers[1], numbers[2]);
            else if (t.startsWithIgnoreCase ("skewX"))
                step = juce::AffineTransform::shear (std::tan (juce::degreesToRadians (numbers[0])), 0.0f);
            else if (t.startsWithIgnoreCase ("skewY"))
                step = juce::AffineTransform::shear (0.0f, std::tan (juce::degreesToRadians (numbers[0])));

            result = step.followedBy (result);
            t = t.fromFirstOccurrenceOf (")", false, false).trimStart();
        }

        return result;
    }

    /** How far a point may lie from the origin after an element's transforms: at most
        scale times its own distance, plus shift. */
    struct Reach
    {
        double scale = 1.0, shift = 0.0;

        /** This reach with a transform applied inside it. */
        Reach inside (double innerScale, double innerShift) const noexcept
        {
            return { scale * innerScale, scale * innerShift + shift };
        }
    };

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

        if (isTagged (*element, "text") || isTagged (*element, "tspan"))
            element->setTagName ("undrawnText");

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

bool SvgInputGuard::staysWithinReach (const juce::XmlElement& document)
{
    // JUCE's drawables hold their bounds as integers, made from coordinates that any
    // number of the document may have scaled: every number (a length in inches, a
    // percentage of a view box), times every transform and view box on the way down,
    // must stay well inside that range.
    Lengths largest;
    const auto include = [&largest] (Lengths found)
    {
        largest.pixels = std::max (largest.pixels, found.pixels);
        largest.percent = std::max (largest.percent, found.percent);
    };

    std::vector<std::pair<const juce::XmlElement*, Reach>> pending { { &document, {} } };
    std::vector<std::pair<const juce::XmlElement*, Reach>> reached;

    while (! pending.empty())
    {
        const auto [element, outer] = pending.back();
        pending.pop_back();

        auto reach = outer;

        if (element->isTextElement())
            continue;

        // Style sheets hold lengths too.
        if (isTagged (*element, "style"))
            include (lengthsIn (element->getAllSubText(), false));

        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (const auto name = element->getAttributeName (i); ! holdsNoNumber (name))
                include (lengthsIn (element->getAttributeValue (i), name == "d"));

        // Numbers are read below only once they are known to be readable.
        if (! std::isfinite (largest.pixels) || ! std::isfinite (largest.percent))
            return false;

        if (isTagged (*element, "svg") && element->hasAttribute ("viewBox"))
        {
            const auto viewBox = element->getStringAttribute ("viewBox");

            if (viewBox.containsChar ('%'))
                return false;

            juce::StringArray parts;
            parts.addTokens (viewBox.replaceCharacter (',', ' '), " \t\r\n", "");
            parts.removeEmptyStrings();

            // Fitted to the element's size by a scale of its size over the box's, the
            // box's corner moved to the origin; sizes are bounded like every length.
            if (parts.size() >= 4)
            {
                const auto smallest = std::min (std::abs (parts[2].getDoubleValue()), std::abs (parts[3].getDoubleValue()));

                if (smallest > 0.0)
                {
                    // The box is fitted to the element's own size: its width and height,
                    // lengths bounded like every other, or JUCE's default of 512.
                    const auto size = std::max ({ 512.0, largest.pixels, 0.01 * largest.percent * std::max (512.0, largest.pixels) });
                    const auto boxScale = size / smallest;
                    reach = reach.inside (boxScale, boxScale * (std::abs (parts[0].getDoubleValue()) + std::abs (parts[1].getDoubleValue())));
                }
            }
        }

        if (element->hasAttribute ("transform"))
        {
            const auto t = readTransform (element->getStringAttribute ("transform"));
            reach = reach.inside ((double) std::abs (t.mat00) + std::abs (t.mat01) + std::abs (t.mat10) + std::abs (t.mat11),
                                  (double) std::abs (t.mat02) + std::abs (t.mat12));
        }

        if (! std::isfinite (reach.scale) || ! std::isfinite (reach.shift) || reach.scale > maximumReach || reach.shift > maximumReach)
            return false;

        reached.emplace_back (element, reach);

        for (auto* child : element->getChildIterator())
            pending.emplace_back (child, reach);
    }

    // A length is one of those, or a percentage of a size that is itself one or the
    // default of 512; shapes add a few lengths together.
    const auto length = std::max (largest.pixels, 0.01 * largest.percent * std::max (512.0, largest.pixels));

    for (const auto& [element, reach] : reached)
        if (! (reach.scale * 4.0 * length + reach.shift <= maximumReach))
            return false;

    return true;
}

std::unique_ptr<juce::Drawable> SvgInputGuard::createDrawable (const juce::String& svgText)
{
    auto document = XmlInputGuard::parse (svgText);

    if (document == nullptr)
        return nullptr;

    makeSafe (*document);

    if (! staysWithinReach (*document))
        return nullptr;

    return juce::Drawable::createFromSVG (*document);
}
