/*
 * Tests a box that shows one item's text beside an icon and moves to the next item on each click.
 * Painting and selection are checked on boxes from makeBox(), whose distinct colours let the pixel
 * counts tell background, text and icon apart. The mouse tests hand such a box to place(), which
 * owns it, puts it in a desktop window and collects the ids passed to changeCallback in reports.
 */
#include "PaintProbe.h"
#include "PeerMouse.h"
#include "TestSupport.h"
#include "selectors/TvoRollerBox.h"

#include <gtest/gtest.h>

#include <vector>

using paint_probe::pixelIs;

namespace
{
    const juce::Colour background { 0xFF202020 };
    const juce::Colour text { 0xFFE0E0E0 };
    const juce::Colour icon { 0xFFA0A0A0 }; // text darkened by 0.4: 0xE0 / 1.4 = 160

    std::unique_ptr<TvoRollerBox> makeBox (std::initializer_list<int> ids)
    {
        auto box = std::make_unique<TvoRollerBox>();
        box->backgroundColour = background;
        box->textColour = text;

        for (const auto id : ids)
            box->addItem ("Item " + juce::String (id), id, juce::var (id * 100));

        return box;
    }

    /** Pixels of the icon's exact colour, and the smallest box holding them. */
    juce::Rectangle<int> iconArea (const juce::Image& image, int& count)
    {
        // Exact colour matches leave out the blended pixels at the icon's edges, so the area can
        // come out slightly smaller than the icon drawn. Without a match it stays empty and count
        // is 0.
        juce::Rectangle<int> area;
        count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) == icon)
                {
                    area = count++ == 0 ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
                }

        return area;
    }

    class RollerBoxInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            host.setBounds (10, 10, 300, 100);
            host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            host.setVisible (true);
            mouse = std::make_unique<PeerMouse> (host);
        }

        void TearDown() override
        {
            mouse.reset();
            box.reset();
            host.removeFromDesktop();
        }

        TvoRollerBox& place (std::unique_ptr<TvoRollerBox> newBox)
        {
            box = std::move (newBox);
            box->setBounds (20, 20, 160, 40);
            host.addAndMakeVisible (*box);
            box->changeCallback = [this] (int id) { reports.push_back (id); };
            return *box;
        }

        juce::Point<float> inBox (float x, float y) { return mouse->at (*box, {}) + juce::Point<float> (x, y); }

        juce::Component host;
        std::unique_ptr<TvoRollerBox> box;
        std::unique_ptr<PeerMouse> mouse;
        std::vector<int> reports;
    };
}

//==============================================================================
TEST (TvoRollerBox, StartsEmptyBlackAndWhiteWithAPointingHand)
{
    TvoRollerBox box;
    EXPECT_EQ (box.dragThreshold, 2);
    EXPECT_EQ (box.selectedIndex, 0);
    EXPECT_TRUE (box.items.isEmpty());
    EXPECT_EQ (box.backgroundColour, juce::Colour (0xFF000000));
    EXPECT_EQ (box.textColour, juce::Colour (0xFFFFFFFF));
    EXPECT_TRUE (box.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // Two arrows in a 1024-unit square.
    const auto bounds = box.getIcon().getBounds();
    EXPECT_NEAR (bounds.getX(), 128.0f, 0.5f);
    EXPECT_NEAR (bounds.getRight(), 896.0f, 0.5f);
    EXPECT_NEAR (bounds.getY(), 170.7f, 0.5f);
    EXPECT_NEAR (bounds.getBottom(), 853.2f, 0.5f);
    EXPECT_TRUE (box.getIcon().isUsingNonZeroWinding());
}

TEST (TvoRollerBox, IconFitsTheSquareAtTheLeftAndTheTextStaysRightOfIt)
{
    auto box = makeBox ({ 1 });
    box->setSize (200, 40);

    const auto image = paint_probe::paint (*box);
    int count = 0;
    const auto area = iconArea (image, count);

    // s = 30: the square (4, 5, 30, 30); the icon is wider than high, so it spans the
    // square's width and is centred in its height.
    ASSERT_GT (count, 100);
    EXPECT_GE (area.getX(), 4);
    EXPECT_LE (area.getRight(), 34);
    EXPECT_GE (area.getY(), 5);
    EXPECT_LE (area.getBottom(), 35);
    // The icon path is about 768 x 682 units, so at 30 pixels wide it is about 26.7 high. The
    // bound of 27 leaves up to three columns for blended edges that do not match exactly.
    EXPECT_GE (area.getWidth(), 27);

    EXPECT_TRUE (pixelIs (image, 1, 1, background, 0));
    EXPECT_TRUE (pixelIs (image, 199, 39, background, 0));

    // Text glyphs lie in the rectangle right of the box's height.
    bool textLeftOfRectangle = false;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            textLeftOfRectangle = textLeftOfRectangle || image.getPixelAt (x, y) == text;

    EXPECT_GT (paint_probe::countOpaque (image, text), 0);
    EXPECT_FALSE (textLeftOfRectangle);
}

TEST (TvoRollerBox, PaintingAtHeightZeroLeavesTheIconIntact)
{
    auto fresh = makeBox ({});
    fresh->setSize (200, 40);
    int expected = 0;
    iconArea (paint_probe::paint (*fresh), expected);

    auto box = makeBox ({});
    const auto original = box->getIcon().getBounds();

    // Scaling the stored path itself to height 0 would flatten it for good. The later paintings at
    // height 40 must therefore match a box that never was flat, and the path's bounds must be
    // unchanged. Neither box has items, so no text enters the count.
    box->setSize (200, 0);
    paint_probe::paint (*box);
    box->setSize (200, 40);
    paint_probe::paint (*box);

    int count = 0;
    iconArea (paint_probe::paint (*box), count);
    EXPECT_EQ (count, expected);
    EXPECT_EQ (box->getIcon().getBounds(), original);
}

TEST (TvoRollerBox, NarrowBoxDrawsNoText)
{
    auto box = makeBox ({ 1 });
    // The text starts at x = 40, the box's height, which is already past the right edge of a box
    // 30 wide.
    box->setSize (30, 40);
    EXPECT_EQ (paint_probe::countOpaque (paint_probe::paint (*box), text), 0);
}

TEST (TvoRollerBox, SetSelectedIdTakesTheLastMatchKeepsTheItemOnAMissAndReportsNothing)
{
    auto box = makeBox ({ 1, 2, 2, 3 });
    int reports = 0;
    box->changeCallback = [&] (int) { ++reports; };

    // The items with id 2 sit at indices 1 and 2, and the later one wins. Even
    // sendNotificationSync does not call changeCallback, which leaves reporting to clicks.
    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (box->selectedIndex, 2);

    box->setSelectedId (99, juce::sendNotificationSync);
    EXPECT_EQ (box->selectedIndex, 2);

    box->setSelectedId (3);
    EXPECT_EQ (box->selectedIndex, 3);
    EXPECT_EQ (reports, 0);
}

TEST (TvoRollerBox, AnIndexOutsideTheItemsShowsNoText)
{
    auto box = makeBox ({ 1 });
    box->setSize (200, 40);
    // selectedIndex is a plain field and is not checked on assignment, so looking up the item has
    // to handle an index past the end and give null.
    box->selectedIndex = 5;
    EXPECT_EQ (box->getSelectedItem(), nullptr);
    EXPECT_EQ (paint_probe::countOpaque (paint_probe::paint (*box), text), 0);
}

//==============================================================================
TEST_F (RollerBoxInWindow, ClicksCycleWrapAndReportTheIdsOfTheItemsShown)
{
    auto& b = place (makeBox ({ 7, 5, 9 }));
    // Starting on the last item, index 2, makes the very first click wrap to index 0 and report 7.
    // The fourth click wraps again.
    b.setSelectedId (9);

    for (int i = 0; i < 4; ++i)
        mouse->click (inBox (80, 20));

    EXPECT_EQ (reports, (std::vector<int> { 7, 5, 9, 7 }));
    EXPECT_EQ (b.selectedIndex, 0);
}

TEST_F (RollerBoxInWindow, EmptyBoxReportsZero)
{
    place (makeBox ({}));
    mouse->click (inBox (80, 20));
    EXPECT_EQ (reports, std::vector<int> { 0 });
}

TEST_F (RollerBoxInWindow, PressesMovedMoreThanTwoPixelsAreNoClicks)
{
    struct Case
    {
        juce::Point<float> movement;
        bool clicks;
    };

    // The limit of 2 applies to each axis by itself: (-2, 2) is about 2.83 pixels long and still a
    // click, while 3 along one axis is not.
    const Case cases[] = {
        { { 2.0f, 0.0f }, true },
        { { 0.0f, -2.0f }, true },
        { { -2.0f, 2.0f }, true },
        { { 3.0f, 0.0f }, false },
        { { 0.0f, 3.0f }, false },
        { { -3.0f, -1.0f }, false },
    };

    // Two items are needed for the index check, as a click in a box with a single item would wrap
    // back to the same index.
    auto& b = place (makeBox ({ 1, 2 }));

    for (const auto& c : cases)
    {
        reports.clear();
        const auto before = b.selectedIndex;
        const auto start = inBox (80, 20);

        mouse->move (start);
        mouse->down (start);
        mouse->drag (start + c.movement);
        mouse->up (start + c.movement);
        mouse->wait (1000);

        EXPECT_EQ (reports.size(), c.clicks ? 1u : 0u) << c.movement.toString();
        EXPECT_EQ (b.selectedIndex != before, c.clicks) << c.movement.toString();
    }
}

TEST_F (RollerBoxInWindow, AMovementBackToTheStartIsStillNoClick)
{
    auto& b = place (makeBox ({ 1, 2 }));
    const auto start = inBox (80, 20);

    mouse->move (start);
    mouse->down (start);
    // The press goes 5 pixels away and is released where it began. Comparing the start and end
    // points alone would call this a click, so the movement during the drag has to count.
    mouse->drag (start + juce::Point<float> (5.0f, 0.0f));
    mouse->drag (start);
    mouse->up (start);

    EXPECT_TRUE (reports.empty());
    EXPECT_EQ (b.selectedIndex, 0);
}
