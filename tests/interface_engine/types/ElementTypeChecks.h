#pragma once

// What the element-type tests share: finding a built widget, its shadow, its mouse
// settings, and running a table of descriptions that must build without reporting.

#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace elementTypes
{
    template <typename Type>
    Type* find (PluginUI& ui, const juce::String& id)
    {
        return dynamic_cast<Type*> (ui.getChildComponentByID (id));
    }

    inline juce::Rectangle<int> rect (int x, int y, int w, int h) { return { x, y, w, h }; }

    inline bool hasPointingHand (juce::Component& c)
    {
        return c.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    inline bool interceptsClicks (const juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self && children;
    }

    inline bool ignoresClicks (const juce::Component& c)
    {
        bool self = true, children = true;
        c.getInterceptsMouseClicks (self, children);
        return ! self && ! children;
    }

    /** The shadow made for a widget, found by the widget it lies behind. */
    inline TvoDropShadower* shadowOf (PluginUI& ui, juce::Component& widget)
    {
        auto* panel = widget.getParentComponent();

        for (auto* shadower : ui.dropShadowers)
            if (shadower->getParentComponent() == panel
                 && panel->getIndexOfChildComponent (shadower) + 1 == panel->getIndexOfChildComponent (&widget))
                return shadower;

        return nullptr;
    }

    /** A shadow of radius 0 without offset keeps the shape in the widget's coordinates. */
    constexpr auto plainShadow = "Shadow=\"0xFF000000,0,0,0\"";

    struct Case
    {
        const char* name;
        juce::String parameters;
        std::function<void (PluginUI&)> check;
    };

    inline juce::String parameter (const juce::String& attributes, const juce::String& widgetElement = {})
    {
        return "<Parameter " + attributes + ">" + widgetElement + "</Parameter>\n";
    }

    inline void runCases (std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            PluginUI ui;
            int reports = 0;
            ui.valueCallback = [&reports] (const juce::String&, const juce::String&, double) { ++reports; };
            ui.ParseXmlUI (fixtures::product (fixtures::panel (c.parameters)));
            c.check (ui);
            EXPECT_EQ (reports, 0) << "reported while building";
        }
    }
}
