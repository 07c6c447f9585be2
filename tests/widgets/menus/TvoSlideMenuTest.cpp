/*
 * Tests a menu whose drawer slides in over a cover. The plain tests build a TvoSlideMenu without a
 * window and check its fields, colours and painted pixels. The fixture puts one in a desktop
 * window and drives it with mouse and key events. Its animations need the message loop, so a
 * typical test calls open(), sends an input and then pumps in closes(). The outcome shows in two
 * places: chosenId changes with the input itself, while reports is filled by the callback after
 * the drawer is out. In chosenId, -1 means nothing chosen yet and -2 means closed without a
 * choice.
 */
#include "PaintProbe.h"
#include "PeerMouse.h"
#include "TestSupport.h"
#include "menus/TvoSlideMenu.h"

#include <gtest/gtest.h>

#include <vector>

using paint_probe::pixelIs;

namespace
{
    const juce::Colour menuBlue { 0xFF3060A0 };
    // In milliseconds; the menu's own default is 250.
    constexpr int animationTime = 60;

    juce::Colour backgroundOf (const juce::Label& label)
    {
        return label.findColour (juce::Label::backgroundColourId);
    }

    /** The engine's area with the menu over it, in a window of its own. */
    class SlideMenuWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // GTEST_SKIP returns from SetUp. googletest then leaves out the test body but still
            // calls TearDown, where menu and mouse are null.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            host.setBounds (10, 10, 400, 300);
            host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            host.setVisible (true);
            mouse = std::make_unique<PeerMouse> (host);

            menu = std::make_unique<TvoSlideMenu> (400, 300, "Menu", false);
            // addChildComponent leaves the menu invisible, so it is openMenu that has to show it.
            host.addChildComponent (*menu);
            // Set before any item is added, because a separator is handed its line colour when it
            // is built.
            menu->menuColour = menuBlue;
            // The drawer paints from a colour field of its own, so it is set along with
            // menuColour.
            menu->panel.colour = menuBlue;
            menu->setItemHeight (30, 0);
            menu->animationTime = animationTime;
            menu->setMenuSize (150, 300);

            // Items from y = 35, 30 high: Open 35..65, separator 65..95, Save 95..125,
            // Quiet 125..155.
            menu->addMenuItem ("Open", 7, "");
            menu->addMenuItem ("-", 0, "");
            menu->addMenuItem ("Save", 9, "Ctrl+S");
            menu->addMenuItem ("Quiet", -1, "");
            // Notes the menu's state at the very moment of the report. Afterwards a test could no
            // longer tell whether hiding came before or after it.
            menu->itemSelectedCallback = [this] (int id)
            {
                reports.push_back (id);
                animatingAtReport = menu->animator.isAnimating();
                visibleAtReport = menu->isVisible();
            };
        }

        // Also runs after a skipped SetUp: resetting a null pointer does nothing, and neither does
        // removing a component that is not on the desktop. The menu goes before host, its parent.
        void TearDown() override
        {
            mouse.reset();
            menu.reset();
            host.removeFromDesktop();
        }

        bool settled() const { return ! menu->animator.isAnimating(); }

        // Opens the menu and waits until the drawer rests in place. A failed ASSERT leaves only
        // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        void open()
        {
            menu->openMenu();
            ASSERT_TRUE (menu->isVisible());
            ASSERT_TRUE (testing_support::pumpUntil ([this] { return settled() && menu->panel.getBounds() == menu->shownBounds; }));
        }

        // Waits for the menu to hide itself, which happens at the end of the closing animation.
        // Callers read reports as soon as this returns, so the hiding and the report have to come
        // without a return to the message loop between them.
        bool closes()
        {
            return testing_support::pumpUntil ([this] { return ! menu->isVisible(); });
        }

        // A point inside an item, halfway down its 30 pixels. The index counts separators: 0 is
        // Open, 1 the separator, 2 Save, 3 Quiet. Items have empty bounds until the menu opens, so
        // call this after open().
        juce::Point<float> onItem (int index, int x = 40) { return mouse->at (*menu->items[index], { x, 15 }); }

        juce::Component host;
        std::unique_ptr<TvoSlideMenu> menu;
        std::unique_ptr<PeerMouse> mouse;
        std::vector<int> reports;
        // Both start as true, so a test that expects false also fails if the callback never ran.
        bool animatingAtReport = true, visibleAtReport = true;
    };

    // Opening takes the keyboard focus.
    using TvoSlideMenuOnScreen = SlideMenuWindow;
}

//==============================================================================
TEST (TvoSlideMenu, StartsHiddenWithTheDrawerClosedAboveTheCover)
{
    TvoSlideMenu menu (400, 300, "Title", true);

    EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_FALSE (menu.isVisible());
    EXPECT_FALSE (menu.cover.isVisible());
    EXPECT_EQ (menu.cover.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_EQ (menu.panel.getBounds(), juce::Rectangle<int> (-200, 0, 200, 300));
    EXPECT_EQ (menu.hiddenBounds, juce::Rectangle<int> (-200, 0, 200, 300));
    EXPECT_EQ (menu.shownBounds, juce::Rectangle<int> (0, 0, 200, 300));
    // JUCE paints children in index order, so the drawer at 1 lies over the cover at 0.
    EXPECT_EQ (menu.getIndexOfChildComponent (&menu.cover), 0);
    EXPECT_EQ (menu.getIndexOfChildComponent (&menu.panel), 1);
    EXPECT_EQ (menu.panel.title, "Title");
    EXPECT_EQ (menu.panel.headerHeight, 30);
    EXPECT_EQ (menu.itemHeight, 30);
    EXPECT_EQ (menu.itemSpacing, 0);
    EXPECT_EQ (menu.animationTime, 250);
    EXPECT_EQ (menu.menuHeight, 300);
    EXPECT_TRUE (menu.useBlur);
    EXPECT_EQ (menu.chosenId, -1);

    // The cover has to follow a resize, or a strip of the menu would stay uncovered.
    menu.setSize (500, 350);
    EXPECT_EQ (menu.cover.getBounds(), juce::Rectangle<int> (0, 0, 500, 350));
}

TEST (TvoSlideMenu, ItemSpacingIsAPercentageOfTheItemHeightUpToHalf)
{
    struct Case
    {
        int height, percent, spacing;
    };

    // The percentage is held to 0..50: 80 % of 40 counts as 50 % and gives 20, and -5 % gives 0. A
    // fraction is dropped, as 10 % of 33 is 3.3 and gives 3.
    const Case cases[] = { { 40, 25, 10 }, { 40, -5, 0 }, { 40, 80, 20 }, { 33, 10, 3 } };

    for (const auto& c : cases)
    {
        TvoSlideMenu menu (400, 300, "", false);
        menu.setItemHeight (c.height, c.percent);
        EXPECT_EQ (menu.itemHeight, c.height);
        EXPECT_EQ (menu.itemSpacing, c.spacing) << c.percent;
        EXPECT_EQ (menu.panel.headerHeight, c.height);
    }
}

// The text alone decides the kind of item. Separators lose their leading dashes, and the id passed
// in is replaced by -2. "Back" with id -3 stays an ordinary item, so a negative id does not make a
// separator.
TEST (TvoSlideMenu, TextsBeginningWithADashMakeSeparators)
{
    TvoSlideMenu menu (400, 300, "", false);
    menu.menuColour = menuBlue;
    menu.addMenuItem ("-", 5, "x");
    menu.addMenuItem ("--Tools", 6, "");
    menu.addMenuItem ("-x", 8, "");
    menu.addMenuItem ("Open", 7, "Ctrl+O");
    menu.addMenuItem ("Back", -3, "");

    ASSERT_EQ (menu.items.size(), 5);

    // Captions of the first three items, in the order they were added.
    const char* captions[] = { "", "Tools", "x" };

    for (int i = 0; i < 3; ++i)
    {
        auto* separator = dynamic_cast<TvoSlideMenu::MenuSeparator*> (menu.items[i]);
        ASSERT_NE (separator, nullptr) << i;
        EXPECT_EQ (separator->getName(), "-");
        EXPECT_EQ (separator->getComponentID(), "-2");
        EXPECT_EQ (separator->getText(), captions[i]);
        EXPECT_EQ (separator->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (separator->lineColour, menuBlue.contrasting (0.25f));
        EXPECT_EQ (separator->findColour (juce::Label::textColourId), separator->lineColour);
    }

    auto* open = dynamic_cast<TvoSlideMenu::MenuLabel*> (menu.items[3]);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (open->getName(), "Open");
    EXPECT_EQ (open->getText(), "Open");
    EXPECT_EQ (open->getComponentID(), "7");
    EXPECT_EQ (open->shortcut, "Ctrl+O");
    EXPECT_EQ (menu.items[4]->getComponentID(), "-3");

    for (auto* item : menu.items)
    {
        EXPECT_EQ (item->getParentComponent(), &menu.panel);
        EXPECT_TRUE (item->isVisible());
        EXPECT_TRUE (item->getBounds().isEmpty()) << "items are placed when the menu opens";
    }
}

TEST (TvoSlideMenu, DrawerCoverAndSeparatorsPaintWhereTheyShould)
{
    TvoSlideMenu::MenuPanel panel;
    panel.setSize (150, 200);
    panel.colour = menuBlue;
    panel.headerHeight = 30;
    const auto drawer = paint_probe::paint (panel);

    EXPECT_TRUE (pixelIs (drawer, 148, 2, menuBlue.darker (0.4f), 0)) << "header";
    EXPECT_TRUE (pixelIs (drawer, 148, 34, menuBlue.darker (0.4f), 0)) << "the header band is 5 pixels deeper";
    EXPECT_TRUE (pixelIs (drawer, 148, 35, menuBlue, 0));
    EXPECT_TRUE (pixelIs (drawer, 75, 150, menuBlue, 0));
    // darker divides each channel by 1 + 0.4 and drops the fraction: 48, 96 and 160 become 34, 68
    // and 114, which is 22, 44 and 72 in hex.
    EXPECT_EQ (menuBlue.darker (0.4f), juce::Colour (0xFF224472));

    TvoSlideMenu::BackgroundCover cover;
    cover.setSize (50, 50);
    // The plain veil is black with alpha 0xA0, about 63 % opaque.
    EXPECT_TRUE (pixelIs (paint_probe::paint (cover), 25, 25, juce::Colour (0xA0000000), 1));

    // In blur mode the picture replaces the veil. Until there is one the cover paints nothing at
    // all, not even the dark veil.
    cover.showBlur = true;
    EXPECT_TRUE (pixelIs (paint_probe::paint (cover), 25, 25, juce::Colour (0x00000000), 0)) << "no picture yet";

    cover.blurImage = paint_probe::solid (50, 50, juce::Colour (0xFF00FF00));
    EXPECT_TRUE (pixelIs (paint_probe::paint (cover), 25, 25, juce::Colour (0xFF00FF00), 0));

    const juce::Colour line { 0xFFFF8000 };

    // The line is 3 pixels thick: across the middle without a caption, along the bottom
    // edge below one.
    TvoSlideMenu::MenuSeparator plain ("-", line);
    plain.setSize (100, 30);
    const auto plainImage = paint_probe::paint (plain);
    EXPECT_TRUE (pixelIs (plainImage, 50, 15, line, 0));
    // In a height of 30 the bottom line would fill rows 27 to 29, so row 28 shows that the plain
    // separator has none there.
    EXPECT_FALSE (pixelIs (plainImage, 50, 28, line, 40));

    TvoSlideMenu::MenuSeparator captioned ("--Tools", line);
    captioned.setSize (100, 30);
    const auto captionedImage = paint_probe::paint (captioned);
    // x = 2 is far left of the centred caption, so these two pixels test the line and not the
    // text.
    EXPECT_TRUE (pixelIs (captionedImage, 2, 29, line, 0));
    EXPECT_FALSE (pixelIs (captionedImage, 2, 15, line, 40));
}

// Returning true keeps JUCE from passing the key on to parent components, so keys typed while the
// menu has the focus do not reach what lies behind it.
TEST (TvoSlideMenu, EveryKeyIsConsumedAndOnlyAPlainEscapeCloses)
{
    TvoSlideMenu menu (400, 300, "", false);
    menu.setVisible (true);

    // KeyPress compares modifiers too, so Escape with Shift, Ctrl or Alt is not equal to plain
    // Escape.
    const juce::KeyPress ignored[] = {
        { juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0 },
        { juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0 },
        { juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0 },
        juce::KeyPress (juce::KeyPress::returnKey),
        juce::KeyPress ('a'),
    };

    for (const auto& key : ignored)
    {
        EXPECT_TRUE (menu.keyPressed (key, &menu));
        EXPECT_EQ (menu.chosenId, -1) << key.getTextDescription();
        EXPECT_FALSE (menu.animator.isAnimating());
    }

    // The menu was only made visible, never opened, so the drawer is already at hiddenBounds. The
    // closing animation still runs its course, and its end hides the menu.
    EXPECT_TRUE (menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &menu));
    EXPECT_EQ (menu.chosenId, -2);
    EXPECT_TRUE (menu.animator.isAnimating (&menu.panel));
    EXPECT_EQ (menu.animator.getComponentDestination (&menu.panel), menu.hiddenBounds);
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! menu.isVisible(); }));
}

//==============================================================================
TEST_F (TvoSlideMenuOnScreen, OpeningSlidesTheDrawerInOverTheCoverAndStacksTheItems)
{
    // 20 % of 30 gives the spacing of 6. Set before openMenu, which places the items.
    menu->setItemHeight (30, 20);
    menu->openMenu();

    EXPECT_TRUE (menu->isOpen());
    EXPECT_TRUE (menu->cover.isVisible());
    EXPECT_EQ (menu->animator.getComponentDestination (&menu->panel), menu->shownBounds);
    // Read before any message is pumped: the cover has just begun to fade in.
    EXPECT_LT (menu->cover.getAlpha(), 1.0f);
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return settled(); }));

    EXPECT_EQ (menu->panel.getBounds(), juce::Rectangle<int> (0, 0, 150, 300));
    EXPECT_EQ (menu->cover.getAlpha(), 1.0f);
    EXPECT_EQ (menu->chosenId, -1);
    EXPECT_TRUE (reports.empty());

    // Header 30 + 5, then items 30 high with 6 pixels between them.
    for (int i = 0; i < menu->items.size(); ++i)
        EXPECT_EQ (menu->items[i]->getBounds(), juce::Rectangle<int> (0, 41 + 36 * i, 150, 30)) << i;

    const auto image = paint_probe::paint (*menu);
    EXPECT_TRUE (pixelIs (image, 140, 290, menuBlue, 0)) << "drawer";
    EXPECT_TRUE (pixelIs (image, 300, 150, juce::Colour (0xA0000000), 1)) << "veil right of the drawer";
}

TEST_F (TvoSlideMenuOnScreen, ClickOnAnItemReportsItsIdOnceAfterTheAnimationsEnd)
{
    ASSERT_NO_FATAL_FAILURE (open());
    mouse->click (onItem (0));

    // No message has been pumped since the click. The choice is stored, the cover hidden and
    // isOpen false at once, while the menu stays visible until the drawer is out.
    EXPECT_EQ (menu->chosenId, 7);
    EXPECT_TRUE (reports.empty()) << "nothing before the drawer is out";
    EXPECT_FALSE (menu->cover.isVisible());
    EXPECT_FALSE (menu->isOpen());

    ASSERT_TRUE (closes());
    EXPECT_EQ (reports, std::vector<int> { 7 });
    EXPECT_FALSE (animatingAtReport);
    EXPECT_FALSE (visibleAtReport) << "the menu hides itself first";
    EXPECT_EQ (menu->panel.getBounds(), menu->hiddenBounds);

    // Three more animation times, in which a second report would turn up.
    testing_support::pump (3 * animationTime);
    EXPECT_EQ (reports.size(), 1u);
}

// The first release stores 9. If the second click, which meets the menu instead of the item,
// replaced it with -2, nothing would be reported.
TEST_F (TvoSlideMenuOnScreen, ADoubleClickOnAnItemStillReportsItOnce)
{
    ASSERT_NO_FATAL_FAILURE (open());

    // The second click lands on the menu itself, the drawer being on its way out.
    mouse->move (onItem (2));
    mouse->down (onItem (2));
    mouse->up (onItem (2));
    mouse->down (onItem (2));
    mouse->up (onItem (2));

    ASSERT_TRUE (closes());
    EXPECT_EQ (reports, std::vector<int> { 9 });
}

TEST_F (TvoSlideMenuOnScreen, ClicksOutsideTheItemsCloseWithoutAChoiceAndSeparatorsIgnoreClicks)
{
    struct Case
    {
        const char* what;
        juce::Point<int> where;
    };

    // In menu coordinates: y = 10 is above the first item at 35, y = 250 is below the last one,
    // which ends at 155, and x = 300 is right of the drawer, 150 wide.
    const Case cases[] = {
        { "header", { 60, 10 } },
        { "drawer below the items", { 60, 250 } },
        { "cover", { 300, 150 } },
    };

    // Each round opens the same menu again, so this also shows that it can be used again after
    // closing without a choice.
    for (const auto& c : cases)
    {
        reports.clear();
        ASSERT_NO_FATAL_FAILURE (open());

        mouse->click (mouse->at (*menu, c.where));
        EXPECT_EQ (menu->chosenId, -2) << c.what;
        ASSERT_TRUE (closes()) << c.what;
        EXPECT_TRUE (reports.empty()) << c.what;
    }

    ASSERT_NO_FATAL_FAILURE (open());
    mouse->click (onItem (1));
    EXPECT_TRUE (menu->isOpen()) << "a separator does not reach the menu";
    EXPECT_FALSE (menu->animator.isAnimating());
}

// Quiet is the fourth item and reports 3: Open is 0, the separator 1 and Save 2.
TEST_F (TvoSlideMenuOnScreen, AnItemWithIdMinusOneReportsItsPosition)
{
    ASSERT_NO_FATAL_FAILURE (open());
    mouse->click (onItem (3));

    ASSERT_TRUE (closes());
    EXPECT_EQ (reports, std::vector<int> { 3 }) << "separators count";
}

TEST_F (TvoSlideMenuOnScreen, AnItemWhoseIdIsZeroReportsZero)
{
    // 0 is the id of an item whose description gives none.
    menu->addMenuItem ("Zero", 0, "");
    ASSERT_NO_FATAL_FAILURE (open());
    mouse->click (onItem (4));

    // Zero counts as a choice; only the negative values of chosenId stand for none.
    EXPECT_EQ (menu->chosenId, 0);
    ASSERT_TRUE (closes());
    EXPECT_EQ (reports, std::vector<int> { 0 });
}

// JUCE sends a drag and its release to the component that took the press, here outside the drawer,
// even with the pointer over Quiet. The outcome has to be -2: neither Quiet's position 3 nor its
// raw id -1, which would read as nothing chosen yet.
TEST_F (TvoSlideMenuOnScreen, AReleaseOverTheMinusOneItemAfterAPressElsewhereStillCloses)
{
    ASSERT_NO_FATAL_FAILURE (open());

    const auto start = mouse->at (*menu, { 300, 150 });
    mouse->move (start);
    mouse->down (start);
    mouse->drag (onItem (3));
    mouse->up (onItem (3));

    EXPECT_EQ (menu->chosenId, -2);
    EXPECT_TRUE (closes());
    EXPECT_TRUE (reports.empty());
}

TEST_F (TvoSlideMenuOnScreen, WithNoCallbackTheMenuOnlyCloses)
{
    menu->itemSelectedCallback = nullptr;
    ASSERT_NO_FATAL_FAILURE (open());
    mouse->click (onItem (0));
    EXPECT_TRUE (closes());
    // The choice is still stored; only the report is left out.
    EXPECT_EQ (menu->chosenId, 7);
}

TEST_F (TvoSlideMenuOnScreen, WithoutAnimationTimeTheCoverHidesAtOnce)
{
    menu->animationTime = 0;
    ASSERT_NO_FATAL_FAILURE (open());
    EXPECT_EQ (menu->panel.getBounds(), menu->shownBounds);

    mouse->click (onItem (0));
    EXPECT_FALSE (menu->cover.isVisible());
    // With no time to fade, the cover must not be left in the animator.
    EXPECT_FALSE (menu->animator.isAnimating (&menu->cover));
    ASSERT_TRUE (closes());
    EXPECT_EQ (reports, std::vector<int> { 7 });
}

TEST_F (TvoSlideMenuOnScreen, HoverLightsTheItemUnderThePointerOnly)
{
    ASSERT_NO_FATAL_FAILURE (open());
    const auto lit = menuBlue.brighter (0.4f);
    // brighter moves each channel towards 255: for red, 255 - (255 - 48) / 1.4 is 107, or 6B in
    // hex.
    EXPECT_EQ (lit, juce::Colour (0xFF6B8DBB));

    mouse->move (onItem (2));
    EXPECT_EQ (backgroundOf (*menu->items[2]), lit);
    // An unlit item has exactly transparentWhite; another fully transparent colour, such as
    // transparentBlack, would not compare equal.
    EXPECT_EQ (backgroundOf (*menu->items[0]), juce::Colours::transparentWhite);
    EXPECT_TRUE (pixelIs (paint_probe::paint (*menu->items[2]), 5, 5, lit, 0));

    mouse->move (onItem (0));
    EXPECT_EQ (backgroundOf (*menu->items[0]), lit);
    EXPECT_EQ (backgroundOf (*menu->items[2]), juce::Colours::transparentWhite);

    mouse->move (mouse->at (*menu, { 300, 150 }));
    for (auto* item : menu->items)
        EXPECT_EQ (backgroundOf (*item), juce::Colours::transparentWhite);
}

TEST_F (TvoSlideMenuOnScreen, EscapeClosesWithoutAChoice)
{
    // Other style flags make JUCE replace the native window and its peer, so the mouse is built
    // again below and the test waits for the new window to get the focus.
    host.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    host.setVisible (true);
    host.toFront (true);
    mouse = std::make_unique<PeerMouse> (host);
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return host.getPeer() != nullptr && host.getPeer()->isFocused(); }));

    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_TRUE (menu->hasKeyboardFocus (true));
    auto* peer = host.getPeer();

    // Sent through the peer, so the key takes JUCE's way to the focused component instead of a
    // direct call to keyPressed.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (menu->isOpen());

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (menu->chosenId, -2);
    ASSERT_TRUE (closes());
    EXPECT_TRUE (reports.empty());
}

TEST_F (TvoSlideMenuOnScreen, ABlurredCoverShowsWhatLiesBehind)
{
    struct Backdrop final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xFFFF0000));
            g.setColour (juce::Colour (0xFF0000FF));
            g.fillRect (getLocalBounds().removeFromRight (getWidth() / 2));
        }
    } backdrop;

    backdrop.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (backdrop);
    menu->useBlur = true;
    // The backdrop was added after the menu and would lie in front of it. The false brings the
    // menu forward without activating it.
    menu->toFront (false);

    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_TRUE (menu->cover.showBlur);
    ASSERT_EQ (menu->cover.blurImage.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

    // Only the cover is painted here, not the backdrop, so red and blue can come from nowhere but
    // blurImage.
    const auto image = paint_probe::paint (menu->cover);
    EXPECT_TRUE (pixelIs (image, 100, 150, juce::Colour (0xFFFF0000), 8)) << "left half";
    EXPECT_TRUE (pixelIs (image, 350, 150, juce::Colour (0xFF0000FF), 8)) << "right half";
    // The colours meet at x = 200. Without blur this pixel would be pure red or pure blue, with
    // the other channel at 0.
    const auto edge = image.getPixelAt (200, 150);
    EXPECT_GT (edge.getRed(), 30) << "blurred across the edge";
    EXPECT_GT (edge.getBlue(), 30) << "blurred across the edge";

    // A component also leaves its parent when destroyed, so an ASSERT that returns early does not
    // leave the backdrop in host.
    host.removeChildComponent (&backdrop);
}
