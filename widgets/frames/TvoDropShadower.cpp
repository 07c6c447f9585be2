#include "TvoDropShadower.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
    int toIntSaturated (std::int64_t value)
    {
        return (int) std::clamp<std::int64_t> (value, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max());
    }
}

TvoDropShadower::TvoDropShadower (juce::Component& targetToShadow, juce::Colour colour, int requestedRadius,
                                  juce::Point<int> offset, juce::Path shapeToCast)
    : target (targetToShadow),
      shape (std::move (shapeToCast))
{
    const auto radius = juce::jmin (requestedRadius, maximumRadius);
    setInterceptsMouseClicks (false, false);

    // Set field by field: DropShadow's constructor asserts on a radius of 0, which a
    // description may well ask for.
    shadow.colour = colour;
    shadow.radius = radius;
    shadow.offset = offset;

    const std::int64_t r = radius;
    setBounds (toIntSaturated ((std::int64_t) target.getX() + offset.x - r),
               toIntSaturated ((std::int64_t) target.getY() + offset.y - r),
               toIntSaturated (std::max<std::int64_t> (target.getWidth() + 2 * r, 0)),
               toIntSaturated (std::max<std::int64_t> (target.getHeight() + 2 * r, 0)));

    auto* parent = target.getParentComponent();
    const auto count = parent != nullptr ? parent->getNumChildComponents() : 0;

    // A target that is its parent's front child (as a widget just built is) gets the
    // shadow slipped in right behind it: the order that adding the shadow in front and
    // bringing the target forward again gives, without two searches of what may be a
    // long list of children.
    if (count > 0 && parent->getChildComponent (count - 1) == &target && ! target.isAlwaysOnTop()
         && (count == 1 || ! parent->getChildComponent (count - 2)->isAlwaysOnTop()))
    {
        parent->addAndMakeVisible (this, count - 1);
    }
    else if (parent != nullptr)
    {
        parent->addAndMakeVisible (this);
        target.toFront (false);
    }
    else
    {
        setVisible (true);
        target.toFront (false);
    }

    const auto dx = (float) (r - offset.x);
    const auto dy = (float) (r - offset.y);

    if (shape.isEmpty())
        shape.addRectangle (dx, dy, (float) target.getWidth(), (float) target.getHeight());
    else
        shape.applyTransform (juce::AffineTransform::translation (dx, dy));
}

TvoDropShadower::~TvoDropShadower() = default;

void TvoDropShadower::paint (juce::Graphics& g)
{
    // The stored shape is drawn where the constructor put it: the shadow then lies under
    // the widget, moved by the offset, inside the shadower's bounds.
    auto* parent = getParentComponent();

    if (parent == nullptr || ! parent->isVisible())
        return;

    // DropShadow blurs only by a radius above 0 (and asserts otherwise); without blur the
    // shadow is the shape itself, moved by the offset.
    if (shadow.radius > 0)
    {
        shadow.drawForPath (g, shape);
        return;
    }

    g.setColour (shadow.colour);
    g.fillPath (shape, juce::AffineTransform::translation (shadow.offset.toFloat()));
}
