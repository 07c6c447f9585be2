#include "frames/TvoDropShadower.h"

#include <gtest/gtest.h>

namespace
{
    struct Scene
    {
        Scene (juce::Rectangle<int> targetBounds)
        {
            parent.setBounds (0, 0, 300, 200);
            parent.setVisible (true);
            parent.addAndMakeVisible (target);
            target.setBounds (targetBounds);
        }

        juce::Component parent, target;
    };
}

TEST (TvoDropShadower, IsPlacedAroundItsTargetOnce)
{
    juce::Path knob;
    knob.addEllipse (0.0f, 0.0f, 60.0f, 60.0f);

    const struct { const char* what; juce::Rectangle<int> target; int radius; juce::Point<int> offset; juce::Path shape;
                   juce::Rectangle<int> bounds; juce::Rectangle<float> shapeBounds; } cases[] =
    {
        { "rectangle", { 50, 60, 100, 40 }, 10, { 2, 2 }, {},   { 42, 52, 120, 60 }, { 8.0f, 8.0f, 100.0f, 40.0f } },
        { "knob",      { 50, 60, 60, 60 },  10, { 2, 2 }, knob, { 42, 52, 80, 80 },  { 8.0f, 8.0f, 60.0f, 60.0f } },
        { "no offset", { 10, 10, 20, 20 },  5,  { 0, 0 }, {},   { 5, 5, 30, 30 },    { 5.0f, 5.0f, 20.0f, 20.0f } },
        { "negative",  { 50, 60, 100, 40 }, -30, { 0, 0 }, {},  { 80, 90, 40, 0 },   { -30.0f, -30.0f, 100.0f, 40.0f } },
    };

    for (const auto& c : cases)
    {
        Scene scene (c.target);
        TvoDropShadower shadower (scene.target, juce::Colour (0x80000000), c.radius, c.offset, c.shape);

        EXPECT_EQ (shadower.getBounds(), c.bounds) << c.what;
        EXPECT_EQ (shadower.getShape().getBounds(), c.shapeBounds) << c.what;
        EXPECT_EQ (shadower.getParentComponent(), &scene.parent) << c.what;
        EXPECT_TRUE (shadower.isVisible()) << c.what;
        EXPECT_EQ (scene.parent.getIndexOfChildComponent (&scene.target), 1) << c.what;    // the widget stays in front
        EXPECT_TRUE (shadower.getComponentID().isEmpty());

        // It does not follow the target.
        scene.target.setBounds (0, 0, 5, 5);
        EXPECT_EQ (shadower.getBounds(), c.bounds) << c.what;
    }
}

TEST (TvoDropShadower, DrawsTheShadowOnlyWhileItsParentIsVisible)
{
    Scene scene ({ 50, 60, 100, 40 });
    TvoDropShadower shadower (scene.target, juce::Colour (0xFF000000), 10, { 2, 2 }, {});

    juce::Image image (juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        scene.parent.paintEntireComponent (g, false);
    }

    // Dark under the widget, white well outside the blurred area.
    EXPECT_LT (image.getPixelAt (100, 80).getBrightness(), 0.2f);
    EXPECT_GT (image.getPixelAt (100, 105).getBrightness(), 0.3f);       // fading at the lower edge
    EXPECT_LT (image.getPixelAt (100, 105).getBrightness(), 1.0f);
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (image.getPixelAt (200, 150).getARGB(), 0xFFFFFFFFu);

    scene.parent.setVisible (false);
    const auto hidden = shadower.createComponentSnapshot (shadower.getLocalBounds());
    EXPECT_EQ (hidden.getPixelAt (60, 30).getAlpha(), 0);
}
