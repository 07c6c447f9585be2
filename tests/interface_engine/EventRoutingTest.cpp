/*
 * Checks how PluginUI reports slider changes through valueCallback and how one help bubble takes
 * the place of another. The slider test opens no window, while the bubble test puts a component on
 * the desktop and skips where there is no display.
 */
#include "DescriptionFixtures.h"
#include "PluginUI.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST (EventRouting, SlidersReportTheirValueWithTheProductCode)
{
    PluginUI ui;
    ui.ParseXmlUI (fixtures::product (fixtures::panel (""), "Code=\"SLD1\""));

    auto* slider = ui.sliders.add (std::make_unique<juce::Slider>());
    slider->setComponentID ("sld");
    slider->setRange (0.0, 10.0);
    slider->addListener (&ui);

    slider->setValue (4.0, juce::sendNotificationSync);    // dropped: no callback yet

    juce::StringArray calls;
    ui.valueCallback = [&calls] (const juce::String& code, const juce::String& id, double value)
    {
        calls.add (code + " " + id + " " + juce::String (value));
    };

    slider->setValue (7.5, juce::sendNotificationSync);
    // Moves the slider from 7.5 to 2.0 without notification, so the list must still hold just the
    // entry for 7.5.
    ui.Update ("sld", 2.0, juce::dontSendNotification);
    EXPECT_EQ (slider->getValue(), 2.0);
    EXPECT_EQ (calls.joinIntoString ("|"), "SLD1 sld 7.5");
}

TEST (EventRouting, HelpBubblesReplaceEachOther)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    juce::Component target;
    target.setBounds (100, 100, 50, 20);
    target.addToDesktop (0);
    target.setVisible (true);

    std::unique_ptr<juce::BubbleMessageComponent> holder;
    PluginUI::showBubbleMessage (target, "First help", holder);
    // A SafePointer turns null when its component is deleted, so it can show that the second call
    // destroys the first bubble instead of changing its text.
    juce::Component::SafePointer<juce::Component> first (holder.get());

    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (holder->getTitle(), "First help");
    EXPECT_EQ (holder->findColour (juce::BubbleComponent::backgroundColourId).getARGB(), 0xE6E7E7E7u);
    EXPECT_EQ (holder->findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0xFF000000u);
    EXPECT_TRUE (holder->isOnDesktop());
    EXPECT_TRUE (holder->isAlwaysOnTop());

    PluginUI::showBubbleMessage (target, "Second help", holder);
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (holder->getTitle(), "Second help");
    holder.reset();
}
