/*
 * Paints TvoSquareButton2 into an image and reads single pixels or counts of a colour from it, so
 * the look is checked by outcome rather than by calls. Most probes rest on the 120 x 40 size the
 * helpers give the button, and their coordinates must change with it. The fixture tests send mouse
 * events through a MouseDriver while a ClickCounter records what the button reports. They build
 * the button first, then the driver, then the counter, so that the objects referring to the button
 * are destroyed before it.
 */
#include "buttons/TvoSquareButton2.h"
#include "MouseDriver.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using paint_probe::pixelIs;

namespace
{
    // Serves both as the colour given to most buttons and as the fill expected of a disabled one,
    // whatever its own colour. It is light enough to get black text.
    const juce::Colour midGrey { 0xFF808080 };

    /** A button with a text wide enough to leave solid glyph cores in any font. */
    std::unique_ptr<TvoSquareButton2> makeButton (bool momentary, juce::Colour colour = midGrey)
    {
        // The test is constructed with four wide letters because colour counts need some pixels
        // wholly covered by a glyph; thin strokes could leave nothing but blended edge pixels.
        auto button = std::make_unique<TvoSquareButton2> ("WWWW", momentary);
        button->setColour (juce::TextButton::buttonColourId, colour);
        button->setSize (120, 40);
        return button;
    }

    // Samples row 2 at half the width: inside the top edge, yet above the line of text, so a glyph
    // does not hide the fill. For a 120 x 40 button that is pixel (60, 2).
    juce::Colour fillAtCentre (TvoSquareButton2& button)
    {
        return paint_probe::paint (button).getPixelAt (button.getWidth() / 2, 2);
    }

    // Counts the two ways a click is reported, separately, so a test can tell a missing report
    // from a doubled one. It keeps a reference to the button and takes over its onClick, so it
    // must be destroyed before the button, and clicks must come while it lives.
    class ClickCounter final : public juce::Button::Listener
    {
    public:
        explicit ClickCounter (juce::Button& b)
            : button (b)
        {
            button.addListener (this);
            button.onClick = [this] { ++onClicks; };
        }

        // Unregisters from a button that must still exist, which holds because the tests declare
        // the counter after the button and locals are destroyed in reverse order.
        ~ClickCounter() override { button.removeListener (this); }

        void buttonClicked (juce::Button*) override { ++listenerClicks; }

        int listenerClicks = 0, onClicks = 0;

    private:
        juce::Button& button;
    };

    class TvoSquareButton2Mouse : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A skip in SetUp also keeps the test body from running, so without a display these
            // tests are reported as skipped, not failed.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }
    };
}

TEST (TvoSquareButton2, ShowsItsNameInBothStatesAndOnlyAMomentaryOneShowsTheHand)
{
    // Sets the toggle state without a notification, so the state is in place for painting without
    // any click being reported.
    const auto make = [] (const juce::String& name, bool momentary, bool on)
    {
        auto button = std::make_unique<TvoSquareButton2> (name, momentary);
        button->setColour (juce::TextButton::buttonColourId, midGrey);
        button->setSize (120, 40);
        button->setToggleState (on, juce::dontSendNotification);
        return button;
    };

    // Where a button's text lies: the pixels that differ from a button without a name in
    // the same state.
    const auto textOf = [&make] (const juce::String& name, bool momentary, bool on)
    {
        // Painting the same state with and without a name cancels out the fill, which changes when
        // a latching button is on. What remains is the shape of the text, whether it is drawn in
        // black or in white.
        const auto image = paint_probe::paint (*make (name, momentary, on));
        const auto blank = paint_probe::paint (*make ({}, momentary, on));
        std::vector<bool> mask;

        // Goes row by row, so an index stands for the same pixel in each mask. The tolerance of 60
        // keeps faint edge pixels out of the mask.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                mask.push_back (! paint_probe::near (image.getPixelAt (x, y), blank.getPixelAt (x, y), 60));

        return mask;
    };

    // Uses the length of the first mask for both, so they must come from buttons of one size.
    const auto differing = [] (const std::vector<bool>& a, const std::vector<bool>& b)
    {
        int count = 0;

        for (size_t i = 0; i < a.size(); ++i)
            count += a[i] != b[i] ? 1 : 0;

        return count;
    };

    // The difference between two unlike texts, "Go" and "ii", sets the scale for the comparison.
    // If they differ in 300 pixels, "Go" on and "Go" off may differ in fewer than 100, which
    // leaves room for edges that blend differently in black and white.
    for (const auto momentary : { true, false })
    {
        SCOPED_TRACE (momentary ? "momentary" : "latching");
        const auto goOff = textOf ("Go", momentary, false), goOn = textOf ("Go", momentary, true);
        const auto otherText = differing (goOn, textOf ("ii", momentary, true));

        // Guards the next check: were no text drawn at all, the masks would be equal and a
        // comparison of shapes would mean nothing.
        EXPECT_GT (otherText, 100);
        EXPECT_LT (3 * differing (goOn, goOff), otherText) << "the same text when on";

        EXPECT_TRUE (make ("Go", momentary, false)->getMouseCursor() == (momentary ? juce::MouseCursor::PointingHandCursor
                                                                                   : juce::MouseCursor::NormalCursor));
    }
}

TEST (TvoSquareButton2, FillAndTextColourFollowStateAndContrast)
{
    // Colour and the three flags go in; fill and text are the colours that must come out.
    struct Case
    {
        const char* what;
        juce::Colour colour;
        bool momentary, on, enabled;
        juce::Colour fill, text;
    };

    // The red can be worked out: 0.75 of 255 is 191, or 0xBF, and the 0.15 left by the saturation
    // gives 29, or 0x1D. The blue keeps the same ratio, 0x23 being about 0.15 of 0xEA. The
    // disabled dark button is also on, which shows that being disabled wins over the on colour.
    const Case cases[] = {
        { "latching off", midGrey, false, false, true, midGrey, juce::Colours::black },
        // Lightness 0.75 makes a light grey; saturation 0.85 on hue 0 then turns it red.
        { "latching on", midGrey, false, true, true, juce::Colour (0xFFBF1D1D), juce::Colours::white },
        { "latching on, blue", juce::Colour (0xFF2060A0), false, true, true, juce::Colour (0xFF2386EA), juce::Colours::white },
        { "momentary on keeps its colour", midGrey, true, true, true, midGrey, juce::Colours::black },
        { "dark colour", juce::Colour (0xFF102030), false, false, true, juce::Colour (0xFF102030), juce::Colours::white },
        { "disabled dark colour", juce::Colour (0xFF102030), false, true, false, midGrey, juce::Colours::black },
        { "disabled light colour", juce::Colour (0xFFF0F0F0), true, false, false, midGrey, juce::Colours::black },
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (c.momentary, c.colour);
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setEnabled (c.enabled);

        const auto image = paint_probe::paint (*button);
        const auto other = c.text == juce::Colours::black ? juce::Colours::white : juce::Colours::black;

        EXPECT_TRUE (pixelIs (image, 60, 2, c.fill, 3)) << c.what;
        EXPECT_GT (paint_probe::countOpaque (image, c.text), 0) << c.what;
        // The opposite text colour must be wholly absent, so a button that drew its text in both
        // colours would fail here.
        EXPECT_EQ (paint_probe::countOpaque (image, other), 0) << c.what;
    }
}

TEST (TvoSquareButton2, DisabledParentMakesItGrey)
{
    // The parent does not own the button. Declared first, it outlives the button, which takes
    // itself out of its parent when destroyed.
    juce::Component parent;
    auto button = makeButton (false, juce::Colour (0xFF2060A0));
    parent.addAndMakeVisible (*button);
    // The button's own enabled flag is left alone; JUCE counts a component as disabled when a
    // parent is.
    parent.setEnabled (false);

    EXPECT_TRUE (paint_probe::near (fillAtCentre (*button), midGrey));
}

TEST (TvoSquareButton2, RoundButtonIsAnEllipse)
{
    auto button = makeButton (false, juce::Colours::blue);
    button->textOff = {};

    auto image = paint_probe::paint (*button);
    EXPECT_TRUE (pixelIs (image, 5, 1, juce::Colours::blue)); // a corner of 3 barely rounds
    EXPECT_TRUE (pixelIs (image, 1, 5, juce::Colours::blue));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255); // the rounded corner

    button->isRound = true;
    image = paint_probe::paint (*button);
    // The ellipse has half axes of 60 and 20. The centre of pixel (5, 1) gives (54.5 / 60)² +
    // (18.5 / 20)², about 1.68, which is more than 1 and so outside. Pixel (60, 1) gives about
    // 0.86 and is filled.
    EXPECT_TRUE (pixelIs (image, 5, 1, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, 1, 5, juce::Colours::transparentBlack));
    EXPECT_TRUE (pixelIs (image, 60, 1, juce::Colours::blue));
    // Lies right at the left tip, where the edge is blended with what is behind it, hence the wide
    // tolerance.
    EXPECT_TRUE (pixelIs (image, 1, 20, juce::Colours::blue, 60));
}

TEST (TvoSquareButton2, PictureIsCentredAtItsSizeOrFitted)
{
    auto button = makeButton (false, juce::Colours::blue);
    button->image = paint_probe::solid (4, 4, juce::Colours::red);

    // Fitted: 4 x 4 grows to 40 x 40, centred in 120 x 40, and replaces the text.
    auto image = paint_probe::paint (*button);
    // The picture covers columns 40 to 79. The probes stay one pixel inside its corners and at
    // least one pixel clear of its sides, since scaling up may soften the border.
    EXPECT_TRUE (pixelIs (image, 41, 1, juce::Colours::red, 8));
    EXPECT_TRUE (pixelIs (image, 78, 38, juce::Colours::red, 8));
    EXPECT_TRUE (pixelIs (image, 38, 20, juce::Colours::blue));
    EXPECT_TRUE (pixelIs (image, 81, 20, juce::Colours::blue));
    // Neither count can be negative, so a sum of 0 means that no text is left in either colour.
    EXPECT_EQ (paint_probe::countOpaque (image, juce::Colours::white) + paint_probe::countOpaque (image, juce::Colours::black), 0);

    // Given size: 10 x 6 at (55, 17).
    button->imageWidth = 10;
    button->imageHeight = 6;
    image = paint_probe::paint (*button);
    // (120 - 10) / 2 is 55 and (40 - 6) / 2 is 17, so the picture fills columns 55 to 64 and rows
    // 17 to 22. The four blue probes are the pixels just beyond each side.
    EXPECT_TRUE (pixelIs (image, 55, 17, juce::Colours::red));
    EXPECT_TRUE (pixelIs (image, 64, 22, juce::Colours::red));
    EXPECT_TRUE (pixelIs (image, 54, 20, juce::Colours::blue));
    EXPECT_TRUE (pixelIs (image, 65, 20, juce::Colours::blue));
    EXPECT_TRUE (pixelIs (image, 60, 16, juce::Colours::blue));
    EXPECT_TRUE (pixelIs (image, 60, 23, juce::Colours::blue));

    // Only one of the two given: fitted again.
    button->imageHeight = 0;
    EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 41, 1, juce::Colours::red, 8));

    button->imageHeight = 6;
    button->imageOpacity = 0.5f;
    // Half red over blue leaves about 128 of each, which is 0x80 in both channels.
    EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 60, 20, juce::Colour (0xFF800080), 3));
}

TEST (TvoSquareButton2, PictureSizeIsHeldToItsMaximum)
{
    constexpr auto m = TvoSquareButton2::maximumImageSize;

    // Width and height are held separately, without keeping the proportions: 12 x 50000 becomes 12
    // x m, not something narrower. The largest int checks that centring works from the held size.
    const struct { int width, height; int drawnWidth, drawnHeight; } cases[] =
    {
        { 10, 6, 10, 6 }, { m, m, m, m }, { m + 1, 20, m, 20 }, { 50000, 10, m, 10 }, { 12, 50000, 12, m },
        { 3000, 3000, m, m }, { std::numeric_limits<int>::max(), 1, m, 1 },
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (false, juce::Colours::blue);
        button->image = paint_probe::solid (4, 4, juce::Colours::red);
        button->imageWidth = c.width;
        button->imageHeight = c.height;

        const auto image = paint_probe::paint (*button);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (button->getScaledImage().getWidth(), c.drawnWidth);
        EXPECT_EQ (button->getScaledImage().getHeight(), c.drawnHeight);

        // Still centred: the middle of the button is the picture's.
        EXPECT_TRUE (pixelIs (image, 60, 19, juce::Colours::red, 8));
    }
}

TEST (TvoSquareButton2, PictureIsScaledOnceForEachPictureAndSize)
{
    auto button = makeButton (false, juce::Colours::blue);
    button->image = paint_probe::solid (4, 4, juce::Colours::red);
    button->imageWidth = 10;
    button->imageHeight = 6;

    paint_probe::paint (*button);
    // Images compare equal when they share the same pixel data, not when they look alike. Holding
    // this copy also keeps its data alive, so a later image cannot turn up at the same address and
    // pass for it.
    const auto first = button->getScaledImage();
    ASSERT_TRUE (first.isValid());

    for (int i = 0; i < 3; ++i)
    {
        paint_probe::paint (*button);
        EXPECT_TRUE (button->getScaledImage() == first) << "scaled again at paint " << i;
    }

    // A new size, then a new picture, are each scaled once more.
    button->imageWidth = 20;
    // A width of 20 starts at column 50, so column 51 was blue at the old width, which began at
    // 55.
    EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 51, 20, juce::Colours::red, 8));
    const auto resized = button->getScaledImage();
    EXPECT_EQ (resized.getWidth(), 20);
    paint_probe::paint (*button);
    EXPECT_TRUE (button->getScaledImage() == resized);

    // The new picture has the same 4 x 4 size and the same target size as the old one, so a check
    // of sizes alone would miss the change.
    button->image = paint_probe::solid (4, 4, juce::Colours::green);
    EXPECT_TRUE (pixelIs (paint_probe::paint (*button), 60, 20, juce::Colours::green, 8));
    EXPECT_FALSE (button->getScaledImage() == resized);

    // Fitted pictures keep no scaled copy.
    button->imageWidth = 0;
    paint_probe::paint (*button);
    EXPECT_FALSE (button->getScaledImage().isValid());
}

TEST_F (TvoSquareButton2Mouse, HoverAndPressDoNotChangeTheLook)
{
    auto button = makeButton (false);
    MouseDriver mouse (*button);
    ClickCounter counter (*button);

    EXPECT_TRUE (paint_probe::near (fillAtCentre (*button), midGrey));
    mouse.move ({ 30, 20 });
    EXPECT_TRUE (button->isOver());
    EXPECT_TRUE (paint_probe::near (fillAtCentre (*button), midGrey)) << "hover";

    mouse.down ({ 30, 20 });
    EXPECT_TRUE (button->isDown());
    EXPECT_TRUE (paint_probe::near (fillAtCentre (*button), midGrey)) << "pressed";

    // The state changes on release, not on press: the fill was still grey while the button was
    // down.
    mouse.up ({ 30, 20 });
    EXPECT_TRUE (button->getToggleState());
    EXPECT_TRUE (paint_probe::near (fillAtCentre (*button), juce::Colour (0xFFBF1D1D), 3)) << "on";
    EXPECT_EQ (counter.listenerClicks, 1);
    EXPECT_EQ (counter.onClicks, 1);
}

TEST_F (TvoSquareButton2Mouse, MomentaryClickFlipsItsTextEachTime)
{
    auto button = makeButton (true);
    button->textOn = "I";
    button->textOff = "WWWWWW";
    MouseDriver mouse (*button);
    ClickCounter counter (*button);

    // Black pixels can be compared between the states because a momentary button keeps its grey
    // fill, and with it black text, when on.
    const auto ink = [&] { return paint_probe::countOpaque (paint_probe::paint (*button), juce::Colours::black); };
    const auto offInk = ink();

    mouse.click ({ 30, 20 });
    EXPECT_TRUE (button->getToggleState());
    EXPECT_LT (ink() * 3, offInk);

    // Far enough apart in time not to count as a double click.
    testing_support::pump (450);
    mouse.click ({ 30, 20 });
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (ink(), offInk);

    EXPECT_EQ (counter.onClicks, 2);
    EXPECT_EQ (counter.listenerClicks, 2);
}

TEST_F (TvoSquareButton2Mouse, DragToleranceCancelsOnlyWithNoDragConflict)
{
    struct Case
    {
        bool noDragConflict;
        float dx, dy;
        bool clicks;
    };

    // The limit holds for each axis by itself: 5.4 on both is about 7.6 away in a straight line
    // and still clicks. Between whole pixels, 5.4 passes as 5 and 5.6 fails as 6. Without
    // noDragConflict even a release at x = 330, far outside the 120 pixels, is a click.
    const Case cases[] = {
        { true, 5.0f, 0.0f, true },
        { true, 6.0f, 0.0f, false },
        { true, -6.0f, 0.0f, false },
        { true, 0.0f, 5.0f, true },
        { true, 0.0f, -6.0f, false },
        { true, 5.4f, 5.4f, true },
        { true, 5.6f, 0.0f, false },
        { false, 6.0f, 0.0f, true },
        { false, 300.0f, 0.0f, true }, // released away from the button
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (true);
        button->noDragConflict = c.noDragConflict;
        MouseDriver mouse (*button);
        ClickCounter counter (*button);

        const juce::Point<float> start { 30.0f, 20.0f };
        const auto end = start + juce::Point<float> (c.dx, c.dy);
        mouse.down (start);
        mouse.drag (end);
        mouse.up (end);

        EXPECT_EQ (counter.onClicks, c.clicks ? 1 : 0) << c.noDragConflict << " " << c.dx << ", " << c.dy;
        // The flag keeps its value after the release, so it can be read here; it stays set where
        // no limit applies.
        EXPECT_EQ (button->armed, c.clicks) << c.noDragConflict << " " << c.dx << ", " << c.dy;
    }
}

TEST_F (TvoSquareButton2Mouse, DisarmedPressStaysDisarmed)
{
    auto button = makeButton (false);
    button->noDragConflict = true;
    MouseDriver mouse (*button);
    ClickCounter counter (*button);

    mouse.down ({ 30, 20 });
    // Moves 10 pixels, past the limit of 5 but still inside the button, so the lost click comes
    // from the distance and not from leaving it. Returning to the start must not arm it again.
    mouse.drag ({ 30, 30 });
    mouse.drag ({ 30, 20 });
    mouse.up ({ 30, 20 });
    EXPECT_EQ (counter.listenerClicks, 0);
    EXPECT_FALSE (button->getToggleState());

    // The next press is armed again.
    testing_support::pump (450);
    mouse.click ({ 30, 20 });
    EXPECT_EQ (counter.listenerClicks, 1);
}

TEST_F (TvoSquareButton2Mouse, DisabledButtonDoesNotClick)
{
    auto button = makeButton (true);
    button->setEnabled (false);
    MouseDriver mouse (*button);
    ClickCounter counter (*button);

    mouse.click ({ 30, 20 });
    // A momentary button would otherwise flip its state on a click, so the unchanged state below
    // shows that the click did nothing.
    EXPECT_EQ (counter.onClicks + counter.listenerClicks, 0);
    EXPECT_FALSE (button->getToggleState());
}
