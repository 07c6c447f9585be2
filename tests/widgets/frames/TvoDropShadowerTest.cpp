/*
 * Checks a drop shadow component against real JUCE component trees: where it lands, what it
 * paints, how far its radius may go, where it sits among its siblings and which clicks pass
 * through it. The tests build a small parent holding one target and construct the shadower on that
 * target, which makes it a child of the same parent. Painting is judged by rendering into an image
 * and reading single pixels, so no window is needed. The shadower is declared after the scene and
 * is therefore destroyed before the components it was attached to.
 */
#include "frames/TvoDropShadower.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <limits>
#include <string>
#include <unistd.h>

namespace
{
    /** Everything written to the standard error stream while it lives, where JUCE's debug
        build reports a failed assertion. */
    class StandardErrorCapture
    {
    public:
        // The temporary file is open by now, because members are initialised before the
        // constructor body runs. The flush sends text buffered earlier to the real stream, not
        // into the capture.
        StandardErrorCapture()
        {
            std::fflush (stderr);
            saved = dup (2);
            dup2 (fileno (file), 2);
        }

        // Restores the stream through finish() even when a test leaves early, and only then closes
        // the file that descriptor 2 was pointing at.
        ~StandardErrorCapture() { finish(); std::fclose (file); }

        // Puts the real stream back and returns the captured text. A second call finds saved at
        // -1, skips the restoring and just reads the file again.
        std::string finish()
        {
            if (saved >= 0)
            {
                // Both flushes must come while descriptor 2 still leads to the file, or buffered
                // text would escape to the real stream.
                std::cerr.flush();
                std::fflush (stderr);
                dup2 (saved, 2);
                close (saved);
                saved = -1;
            }

            std::string text;
            std::rewind (file);
            // The character is kept as an int, so that a byte of 0xFF is not taken for EOF.
            for (int c; (c = std::fgetc (file)) != EOF;)
                text += (char) c;
            return text;
        }

    private:
        std::FILE* file = std::tmpfile();
        int saved = -1;
    };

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

    // The bounds are the target moved by the offset and grown by the radius on each side: x is 50
    // + 2 - 10 = 42 and the width 100 + 2 * 10 = 120. The shape keeps the target's own place
    // inside them, 50 - 42 = 8. A negative radius shrinks instead: 40 - 60 would give a height of
    // -20, which ends as 0.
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
        // The target is a plain component that paints nothing, so the shadow below it stays
        // readable in the image.
        scene.parent.paintEntireComponent (g, false);
    }

    // Dark under the widget, white well outside the blurred area.
    EXPECT_LT (image.getPixelAt (100, 80).getBrightness(), 0.2f);
    // The unblurred shadow ends at row 60 + 2 + 40 = 102 and the blur at 112, so row 105 lies in
    // the fade.
    EXPECT_GT (image.getPixelAt (100, 105).getBrightness(), 0.3f);       // fading at the lower edge
    EXPECT_LT (image.getPixelAt (100, 105).getBrightness(), 1.0f);
    EXPECT_EQ (image.getPixelAt (20, 20).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (image.getPixelAt (200, 150).getARGB(), 0xFFFFFFFFu);

    scene.parent.setVisible (false);
    // The snapshot paints the shadower itself, whatever its parent's visibility, so the empty
    // pixel at its centre must come from its own painting.
    const auto hidden = shadower.createComponentSnapshot (shadower.getLocalBounds());
    EXPECT_EQ (hidden.getPixelAt (60, 30).getAlpha(), 0);
}

TEST (TvoDropShadower, RadiusIsHeldToItsMaximum)
{
    constexpr auto m = TvoDropShadower::maximumRadius;

    // The limit works upwards only: zero and negative radii pass through unchanged. The largest
    // int would overflow when doubled for the width, so the radius has to be held before the
    // bounds are computed.
    const struct { int radius; int drawn; } cases[] =
    {
        { 1, 1 }, { m - 1, m - 1 }, { m, m }, { m + 1, m }, { 320, m }, { 1000000, m },
        { std::numeric_limits<int>::max(), m }, { 0, 0 }, { -30, -30 },
    };

    for (const auto& c : cases)
    {
        Scene scene ({ 50, 60, 200, 100 });
        TvoDropShadower shadower (scene.target, juce::Colour (0x80000000), c.radius, { 2, 2 }, {});

        EXPECT_EQ (shadower.getShadow().radius, c.drawn) << c.radius;
        EXPECT_EQ (shadower.getBounds(), juce::Rectangle<int> (52 - c.drawn, 62 - c.drawn,
                                                               juce::jmax (0, 200 + 2 * c.drawn),
                                                               juce::jmax (0, 100 + 2 * c.drawn))) << c.radius;
        EXPECT_EQ (shadower.getShape().getBounds(), juce::Rectangle<float> ((float) (c.drawn - 2), (float) (c.drawn - 2), 200.0f, 100.0f))
            << c.radius;
    }
}

TEST (TvoDropShadower, WithoutRadiusDrawsTheShapeUnblurredAtItsOffset)
{
    for (const auto radius : { 0, -1, -5 })
    {
        Scene scene ({ 50, 60, 100, 40 });
        TvoDropShadower shadower (scene.target, juce::Colour (0xFF000000), radius, { 4, 6 }, {});

        // The target hidden, so that it does not cover its shadow.
        scene.target.setVisible (false);
        juce::Image image (juce::Image::ARGB, 300, 200, true);
        StandardErrorCapture errors;
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::white);
            scene.parent.paintEntireComponent (g, false);
        }
        EXPECT_EQ (errors.finish().find ("Assertion"), std::string::npos) << "painting asserted";

        // Hard edges: black up to the shadow's edge (the target moved by the offset), white
        // right outside it.
        const auto area = scene.target.getBounds().translated (4, 6).getIntersection (shadower.getBounds());
        SCOPED_TRACE (radius);
        EXPECT_LT (image.getPixelAt (area.getX(), area.getY()).getBrightness(), 0.02f);
        EXPECT_LT (image.getPixelAt (area.getRight() - 1, area.getBottom() - 1).getBrightness(), 0.02f);
        EXPECT_EQ (image.getPixelAt (area.getX() - 1, area.getCentreY()).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ (image.getPixelAt (area.getCentreX(), area.getBottom()).getARGB(), 0xFFFFFFFFu);
    }
}

TEST (TvoDropShadower, LiesRightBehindItsTargetWhichComesToTheFront)
{
    // The target in front, behind a sibling, and behind one that stays on top.
    for (const auto siblings : { 0, 1, 2 })
    {
        SCOPED_TRACE (siblings);
        Scene scene ({ 100, 80, 60, 30 });
        juce::Component inFront, onTop;
        onTop.setAlwaysOnTop (true);

        if (siblings >= 1)
            scene.parent.addAndMakeVisible (inFront);

        if (siblings >= 2)
            scene.parent.addAndMakeVisible (onTop);

        TvoDropShadower shadower (scene.target, juce::Colour (0x80000000), 6, { 2, 2 }, {});
        const auto targetIndex = scene.parent.getIndexOfChildComponent (&scene.target);

        // Building the shadower raises the target above ordinary siblings: inFront drops to 0, the
        // shadow takes 1 and the target 2. An always-on-top sibling keeps its place above them, at
        // 3.
        EXPECT_EQ (targetIndex, siblings >= 1 ? 2 : 1);
        EXPECT_EQ (scene.parent.getIndexOfChildComponent (&shadower), targetIndex - 1);

        if (siblings >= 2)
        {
            EXPECT_EQ (scene.parent.getIndexOfChildComponent (&onTop), 3);
        }
    }
}

TEST (TvoDropShadower, ClicksOverTheShadowReachWhatLiesUnderIt)
{
    Scene scene ({ 100, 80, 60, 30 });
    juce::Component neighbour;
    scene.parent.addAndMakeVisible (neighbour);
    neighbour.setBounds (60, 60, 45, 20);       // under the shadow's left margin
    // The neighbour was added later and so lies in front; this puts the target back on top before
    // the shadow is inserted.
    scene.target.toFront (false);

    // The shadow covers 83, 63 to 183, 133, so it holds both 90, 70 over the neighbour and 150,
    // 120 over the bare parent.
    TvoDropShadower shadower (scene.target, juce::Colour (0x80000000), 20, { 3, 3 }, {});
    ASSERT_TRUE (shadower.getBounds().contains (juce::Point<int> (90, 70)));
    ASSERT_EQ (scene.parent.getIndexOfChildComponent (&shadower), 1) << "the shadow lies over the neighbour";

    EXPECT_EQ (scene.parent.getComponentAt (90, 70), &neighbour);
    EXPECT_EQ (scene.parent.getComponentAt (150, 120), &scene.parent);     // margin over nothing
    EXPECT_EQ (scene.parent.getComponentAt (130, 95), &scene.target);
}
