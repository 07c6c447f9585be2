// The combo's model, list geometry and looks: everything that needs no window.

#include "lists/TvoCustomComboBox.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    // This is the animator shared by the whole desktop. The tests can ask it where a list is
    // heading only because the combo animates its list through the same object.
    juce::ComponentAnimator& animator() { return juce::Desktop::getInstance().getAnimator(); }

    /** A combo inside a 400 x 300 parent, as the engine places it in a panel. */
    struct ParentedCombo
    {
        // The face is placed after the combo has its parent, so every opening is computed inside a
        // known 400 x 300 area. The short default animation time keeps the waits in settleOpen()
        // brief.
        explicit ParentedCombo (juce::Rectangle<int> face = { 50, 20, 120, 24 }, int animationTime = 20, bool menuMode = false)
            : combo (animationTime, true, menuMode, false)
        {
            parent.setSize (400, 300);
            parent.addAndMakeVisible (combo);
            combo.setBounds (face);
        }

        // Ids count from 1, so the row at index i has id i + 1. Tests that select by index rely on
        // this, and it avoids id 0, which shows no check mark.
        void addItems (int count)
        {
            for (int i = 1; i <= count; ++i)
                combo.addItem ("Item " + juce::String (i), i);
        }

        /** Waits until the opening has had its time and the list stands still. */
        bool settleOpen()
        {
            // Both conditions are needed: isOpen is the combo's own flag, while the animator
            // decides when the viewport stops moving. Checking bounds on one condition alone could
            // catch the list short of its target.
            return testing_support::pumpUntil ([this] { return combo.isOpen && ! animator().isAnimating (&combo.listViewport); });
        }

        // Declared before the combo, so it is destroyed after it. The combo can then still detach
        // itself from a living parent.
        juce::Component parent;
        TvoCustomComboBox combo;
    };

    // Each channel may differ by up to 12 of 255, which absorbs rounding and anti-aliasing at
    // edges: 250 passes for 255, 240 does not. Alpha counts too, so an unpainted pixel never
    // passes for an opaque colour.
    bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 12)
    {
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
            && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
    }

    // Paints the component and its children into an image without a window. At scale 1 an image
    // pixel has the same coordinates as the component, so the tests can name pixels by layout
    // positions.
    juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    // A macro rather than a function, so that a failure is reported at the calling line. The
    // arguments are evaluated again for the message, so pass plain values or variables without
    // side effects.
    #define EXPECT_PIXEL(image, x, y, colour) \
        EXPECT_TRUE (isNear ((image).getPixelAt ((x), (y)), (colour))) \
            << "pixel (" << (x) << ", " << (y) << ") is " << (image).getPixelAt ((x), (y)).toDisplayString (true) \
            << ", expected " << juce::Colour (colour).toDisplayString (true)
}

//==============================================================================
TEST (TvoCustomComboBoxItems, OnlyALoneDashMakesASeparator)
{
    struct Case { const char* text; bool separator; };
    // Only the exact text "-" counts. A doubled dash, a dash with a space on either side and an
    // empty text all give ordinary rows.
    const Case cases[] = { { "-", true }, { "--", false }, { " -", false }, { "- ", false }, { "", false }, { "Extra", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TvoCustomComboBox combo (0, true, false, false);
        combo.addItem (c.text, 4);

        ASSERT_EQ (combo.items.size(), 1);
        const auto* item = combo.items[0];
        EXPECT_EQ (item->isSeparator, c.separator);
        // The cast asks whether a callback is set. A separator has none, and as it stays enabled
        // like the other rows, this is what tells it apart when clicked.
        EXPECT_EQ ((bool) item->clickCallback, ! c.separator);
        EXPECT_EQ (item->itemId, 4);
        EXPECT_EQ (item->getName(), juce::String (c.text));
        EXPECT_EQ (item->getText(), juce::String (c.text));
        EXPECT_TRUE (item->isEnabled());
        EXPECT_EQ (item->getParentComponent(), nullptr) << "items are placed when the list opens";
    }
}

TEST (TvoCustomComboBoxItems, TakeTheTextColourOfTheMomentTheyAreAdded)
{
    // Each item takes its own copy of the colour in addItem(). Changing the combo's text colour
    // afterwards reaches later items only, so colours have to be set before the list is filled.
    TvoCustomComboBox combo (0, true, false, false);
    combo.setColour (juce::ComboBox::textColourId, juce::Colours::red);
    combo.addItem ("First", 1);
    combo.setColour (juce::ComboBox::textColourId, juce::Colours::blue);
    combo.addItem ("Second", 2);

    EXPECT_EQ (combo.items[0]->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_EQ (combo.items[1]->findColour (juce::Label::textColourId), juce::Colours::blue);
}

TEST (TvoCustomComboBoxSelection, SetSelectedIdMarksEveryMatchAndReportsNothing)
{
    TvoCustomComboBox combo (0, true, false, false);
    int changes = 0;
    // Counts every report of a change. The count must still be 0 at the end, although two of the
    // calls below ask for a synchronous notification.
    combo.changeCallback = [&changes] { ++changes; };

    combo.addItem ("A", 1);
    combo.addItem ("B", 2);
    combo.addItem ("C", 2);

    // Two items share id 2, so both are marked, and the text is overwritten at each match until
    // "C" remains.
    combo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (combo.selectedId, 2);
    EXPECT_EQ (combo.selectedText, "C") << "with several matches the last one's text stays";
    EXPECT_FALSE (combo.items[0]->isSelected);
    EXPECT_TRUE (combo.items[1]->isSelected);
    EXPECT_TRUE (combo.items[2]->isSelected);

    combo.setSelectedId (1);
    EXPECT_EQ (combo.selectedText, "A");
    EXPECT_TRUE (combo.items[0]->isSelected);
    // Every call decides the marks of all items anew, so the marks from the previous id do not
    // linger.
    EXPECT_FALSE (combo.items[1]->isSelected);

    // An id no item has: nothing marked, the face keeps its text.
    combo.setSelectedId (9, juce::sendNotificationSync);
    // The id is stored even though nothing matches it, so selectedId and selectedText can
    // disagree: here 9 beside "A".
    EXPECT_EQ (combo.selectedId, 9);
    EXPECT_EQ (combo.selectedText, "A");
    for (auto* item : combo.items)
        EXPECT_FALSE (item->isSelected);

    // Lets the message loop run first, so that a report sent asynchronously would also be counted.
    testing_support::pump (20);
    EXPECT_EQ (changes, 0);
}

TEST (TvoCustomComboBoxSelection, ClearEmptiesTheFaceButKeepsTheSelectedId)
{
    TvoCustomComboBox combo (0, true, false, false);
    combo.addItem ("Manual", 3);
    combo.setSelectedId (3);

    combo.clear();
    EXPECT_TRUE (combo.items.isEmpty());
    EXPECT_EQ (combo.selectedText, juce::String());
    // After clear() the id 3 outlives the item it belonged to. Code that refills the list can read
    // it and pass it to setSelectedId() again.
    EXPECT_EQ (combo.selectedId, 3);

    // Refilled items stay unmarked until an id is selected again.
    combo.addItem ("Manual", 3);
    // addItem() does not compare the new id with selectedId, so even a matching item starts
    // unmarked and the face stays empty.
    EXPECT_FALSE (combo.items[0]->isSelected);
    EXPECT_EQ (combo.selectedText, juce::String());

    combo.setSelectedId (3);
    EXPECT_EQ (combo.selectedText, "Manual");
}

//==============================================================================
TEST (TvoCustomComboBoxOpening, ListGrowsFromTheFaceEdgeToItsPlace)
{
    // One opening: the face and settings that go in, then the direction, starting edge, final
    // bounds and scroll position expected. For example, a face at y 20 with height 24 ends at 44,
    // and five rows of 24 give a list from 44 to 164.
    struct Case
    {
        const char* name;
        juce::Rectangle<int> face;
        int numItems, itemWidth, itemHeight;
        bool forceOpenBelow;
        int selectedIndex;
        // The list opens upward when it does not fit below and there is more room above. A face
        // ending at 274 leaves 26 pixels for 120, so it goes up; one ending at 224 leaves 76 for
        // 72, so it stays below. forceOpenBelow overrides this and cuts the list instead.
        bool upward;
        // The edge the list grows from: the face's bottom when opening downward, its top when
        // opening upward.
        int startLine;
        // The final bounds, cut to the parent. A list that would cross the right edge moves left
        // by its whole width: 330 + 100 is past 400, so x becomes 330 - 100 = 230. Ending exactly
        // at 400 is still allowed.
        juce::Rectangle<int> target;
        // The selected row's top, limited to the scroll range. Index 2 gives 2 * 24 = 48; index 11
        // would give 264, but 288 pixels of rows in a view of 176 can scroll only 112.
        int viewY;
    };

    // Parent 400 x 300; rows are the face's 24 pixels high unless itemHeight says otherwise.
    const Case cases[] = {
        { "below: more space below than above", { 50, 20, 120, 24 }, 5, 0, 0, false, -1, false, 44, { 50, 44, 120, 120 }, 0 },
        { "below: less space below, but the list fits", { 50, 200, 120, 24 }, 3, 0, 0, false, -1, false, 224, { 50, 224, 120, 72 }, 0 },
        { "above: near the parent's bottom", { 50, 250, 120, 24 }, 5, 0, 0, false, -1, true, 250, { 50, 130, 120, 120 }, 0 },
        { "above: cut at the parent's top", { 50, 200, 120, 24 }, 12, 0, 0, false, 3, true, 200, { 50, 0, 120, 200 }, 72 },
        { "forced below: cut at the parent's bottom", { 50, 250, 120, 24 }, 5, 0, 0, true, 4, false, 274, { 50, 274, 120, 26 }, 94 },
        { "below: cut, scrolled as far as the range allows", { 50, 100, 120, 24 }, 12, 0, 0, false, 11, false, 124, { 50, 124, 120, 176 }, 112 },
        { "below: cut, selected row first", { 50, 100, 120, 24 }, 12, 0, 0, false, 2, false, 124, { 50, 124, 120, 176 }, 48 },
        { "past the right edge: wholly left of the face", { 330, 20, 60, 24 }, 3, 100, 0, false, -1, false, 44, { 230, 44, 100, 72 }, 0 },
        { "ending at the right edge: stays", { 300, 20, 60, 24 }, 3, 100, 0, false, -1, false, 44, { 300, 44, 100, 72 }, 0 },
        { "own row height and width", { 50, 20, 120, 24 }, 4, 150, 30, false, -1, false, 44, { 50, 44, 150, 120 }, 0 },
        { "empty list", { 50, 20, 120, 24 }, 0, 0, 0, false, -1, false, 44, { 50, 44, 120, 0 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParentedCombo fixture (c.face);
        auto& combo = fixture.combo;
        fixture.addItems (c.numItems);
        // Zero for the width or height means that the rows take that measure from the face.
        combo.itemWidth = c.itemWidth;
        combo.itemHeight = c.itemHeight;
        combo.forceOpenBelow = c.forceOpenBelow;

        if (c.selectedIndex >= 0)
            combo.setSelectedId (c.selectedIndex + 1);

        combo.Show();

        EXPECT_EQ (combo.opensUpward, c.upward);
        // The list starts with no height and with the face's x and width, even where the target is
        // wider or lies further left. The animation changes those along with the height.
        EXPECT_EQ (combo.listViewport.getBounds(), juce::Rectangle<int> (c.face.getX(), c.startLine, c.face.getWidth(), 0));
        EXPECT_EQ (fixture.parent.getChildComponent (fixture.parent.getNumChildComponents() - 1), &combo.listViewport)
            << "the list is the parent's top-most child";
        // Show() has already started the animation, so the target can be read here before the
        // message loop has moved anything.
        EXPECT_EQ (animator().getComponentDestination (&combo.listViewport), c.target);
        EXPECT_FALSE (combo.isOpen) << "open only once the animation has had its time";

        ASSERT_TRUE (fixture.settleOpen());
        EXPECT_EQ (combo.listViewport.getBounds(), c.target);
        EXPECT_EQ (combo.listViewport.getViewPositionY(), c.viewY);
        EXPECT_EQ (combo.listViewport.getViewedComponent(), &combo.listContainer);
    }
}

TEST (TvoCustomComboBoxOpening, RowsLeaveAStripForTheCheckMarkAndTakeAFontOfTheRowHeight)
{
    // The font is 10 pixels lower than the row: 30 gives 20 and 24 gives 14. A row of 10 would
    // leave 0, which juce::Font raises to 0.1.
    struct Case { int itemHeight; float fontHeight; };
    const Case cases[] = { { 30, 20.0f }, { 0, 14.0f } /* the face's 24 */, { 10, 0.1f } /* JUCE's smallest height */ };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemHeight);
        ParentedCombo fixture;
        auto& combo = fixture.combo;
        combo.itemHeight = c.itemHeight;
        combo.itemWidth = 150;
        fixture.addItems (3);

        juce::Font faceFont (13.0f);
        combo.setFont (faceFont);
        // setFont() reaches the existing items at once, but Show() replaces their font height with
        // the one derived from the row.
        EXPECT_FLOAT_EQ (combo.items[2]->getFont().getHeight(), 13.0f);

        combo.Show();
        const auto rowHeight = c.itemHeight > 0 ? c.itemHeight : 24;

        EXPECT_EQ (combo.listContainer.getBounds().getWidth(), 150);
        EXPECT_EQ (combo.listContainer.getHeight(), 3 * rowHeight);

        for (int i = 0; i < 3; ++i)
        {
            auto* item = combo.items[i];
            EXPECT_EQ (item->getParentComponent(), &combo.listContainer);
            EXPECT_TRUE (item->isVisible());
            // The left 20 pixels of the list stay free for the check mark, so a list 150 wide has
            // rows 130 wide. The rows follow each other without gaps.
            EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (20, i * rowHeight, 130, rowHeight));
            EXPECT_FLOAT_EQ (item->getFont().getHeight(), c.fontHeight);
        }
    }
}

TEST (TvoCustomComboBoxOpening, CheckMarkSitsOnTheFirstSelectedRow)
{
    // The expected position is the row's bottom minus 5 minus half the row height, in whole
    // pixels. The second row of 25 gives 50 - 5 - 12 = 33. An unknown id counts as the row before
    // the first, giving 0 - 5 - 15 = -20, while 0 itself stands for no mark.
    struct Case
    {
        const char* name;
        int itemHeight;
        std::vector<int> ids;
        int selectId;
        bool menuMode;
        int checkMarkY;
    };

    const Case cases[] = {
        { "first of rows 30 high", 30, { 1, 2, 3 }, 1, false, 10 },
        { "third of rows 24 high", 24, { 1, 2, 3 }, 3, false, 55 },
        { "odd height halves toward zero", 25, { 1, 2 }, 2, false, 33 },
        { "several matches: the first", 30, { 1, 2, 2 }, 2, false, 40 },
        { "id 0 shows no mark", 30, { 0, 1 }, 0, false, 0 },
        { "negative id shows no mark", 30, { -1, 1 }, -1, false, 0 },
        { "menu mode shows no mark", 30, { 1, 2 }, 2, true, 0 },
        { "unknown id: above the list, no icon", 30, { 1, 2 }, 7, false, -20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParentedCombo fixture ({ 50, 20, 120, 24 }, 20, c.menuMode);
        fixture.combo.itemHeight = c.itemHeight;

        for (auto id : c.ids)
            fixture.combo.addItem ("Item", id);

        fixture.combo.setSelectedId (c.selectId);
        fixture.combo.Show();
        EXPECT_EQ (fixture.combo.listContainer.checkMarkY, c.checkMarkY);
    }
}

// Row heights are limited before they are multiplied. Unlimited, five rows of 1000000000 would
// make 5000000000, beyond the largest int of 2147483647. A row height taken from the face is
// limited in the same way.
TEST (TvoCustomComboBoxOpening, HugeRowsAndLongListsStayInsideAnInt)
{
    constexpr auto maxInt = std::numeric_limits<int>::max();
    constexpr auto rowLimit = TvoCustomComboBox::maximumItemHeight;

    // Here selected is both the id and the row's place counted from 1, so selected * rowHeight is
    // the bottom of the selected row.
    const struct { const char* name; int itemHeight, itemWidth, faceHeight, items, selected; int rowHeight, listWidth; } cases[] =
    {
        { "ordinary",                        30, 0, 24, 3, 3, 30, 120 },
        { "row at the limit",                rowLimit, 0, 24, 3, 2, rowLimit, 120 },
        { "rows of a billion pixels",        1000000000, 0, 24, 5, 5, rowLimit, 120 },
        { "rows of the largest int",         maxInt, maxInt, 24, 3, 3, rowLimit, TvoCustomComboBox::maximumItemWidth },
        { "a face of a hundred million",     0, 0, 100000000, 3, 3, rowLimit, 120 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParentedCombo fixture ({ 50, 20, 120, c.faceHeight });
        fixture.combo.itemHeight = c.itemHeight;
        fixture.combo.itemWidth = c.itemWidth;
        fixture.addItems (c.items);
        fixture.combo.setSelectedId (c.selected);
        fixture.combo.Show();

        const auto& list = fixture.combo.listContainer;
        EXPECT_EQ (list.getHeight(), c.items * c.rowHeight);
        EXPECT_EQ (list.getWidth(), c.listWidth);

        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ (fixture.combo.items[i]->getBounds(), juce::Rectangle<int> (20, i * c.rowHeight, c.listWidth - 20, c.rowHeight)) << i;

        EXPECT_EQ (list.checkMarkY, c.selected * c.rowHeight - 5 - c.rowHeight / 2);
        // A negative scroll position would be a sign that the row arithmetic had wrapped round.
        EXPECT_GE (fixture.combo.listViewport.getViewPositionY(), 0);
    }
}

// The division gives the whole rows that fit. With two more, the last row has one more than that
// number above it, so its top would lie past maximumListHeight.
TEST (TvoCustomComboBoxOpening, RowsPastTheTallestListStayAtItsEnd)
{
    // More rows of the tallest height than the tallest list holds.
    constexpr auto rows = TvoCustomComboBox::maximumListHeight / TvoCustomComboBox::maximumItemHeight + 2;
    ParentedCombo fixture;
    fixture.combo.itemHeight = TvoCustomComboBox::maximumItemHeight;

    for (int i = 1; i <= rows; ++i)
        fixture.combo.addItem ("Item", i);

    fixture.combo.setSelectedId (rows);
    fixture.combo.Show();

    EXPECT_EQ (fixture.combo.listContainer.getHeight(), TvoCustomComboBox::maximumListHeight);
    // The last row's top is held at the end of the list instead of running on, so positions stay
    // bounded however many rows are added.
    EXPECT_EQ (fixture.combo.items.getLast()->getY(), TvoCustomComboBox::maximumListHeight);
    EXPECT_GT (fixture.combo.listContainer.checkMarkY, 0);
    EXPECT_GE (fixture.combo.listViewport.getViewPositionY(), 0);
}

TEST (TvoCustomComboBoxOpening, ZeroAnimationTimeOpensAtTheNextLoopStep)
{
    ParentedCombo fixture ({ 50, 20, 120, 24 }, 0);
    fixture.addItems (2);
    fixture.combo.Show();

    // Even without animation time the test has to run the message loop, because the opening is
    // completed there and not inside Show().
    ASSERT_TRUE (fixture.settleOpen());
    EXPECT_EQ (fixture.combo.listViewport.getBounds(), juce::Rectangle<int> (50, 44, 120, 48));
}

TEST (TvoCustomComboBoxOpening, ClickingTheFaceAgainWhileOpeningRestartsFromTheEdge)
{
    // The long animation time leaves room to call Show() again while the list is still growing.
    ParentedCombo fixture ({ 50, 20, 120, 24 }, 200);
    fixture.addItems (4);
    fixture.combo.Show();
    testing_support::pumpUntil ([&] { return fixture.combo.listViewport.getHeight() > 0; });

    fixture.combo.Show();
    // The second Show() throws away the height reached so far and goes back to the face's edge at
    // once, before the loop runs again.
    EXPECT_EQ (fixture.combo.listViewport.getBounds(), juce::Rectangle<int> (50, 44, 120, 0));
    // The two children are the combo and its list viewport.
    EXPECT_EQ (fixture.parent.getNumChildComponents(), 2) << "the list is in the parent once";
    ASSERT_TRUE (fixture.settleOpen());
    EXPECT_EQ (fixture.combo.listViewport.getBounds(), juce::Rectangle<int> (50, 44, 120, 96));
}

TEST (TvoCustomComboBoxOpening, WithoutAParentNothingOpens)
{
    TvoCustomComboBox combo (0, true, false, false);
    combo.setBounds (0, 0, 100, 20);
    combo.addItem ("A", 1);
    combo.Show();

    EXPECT_EQ (combo.listViewport.getParentComponent(), nullptr);
    // Gives a pending opening time to run, so the check below would also catch one that was
    // started but delayed.
    testing_support::pump (30);
    EXPECT_FALSE (combo.isOpen);
}

TEST (TvoCustomComboBoxOpening, ListFollowsTheCombosColours)
{
    ParentedCombo fixture;
    auto& combo = fixture.combo;
    combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff102030));
    combo.setColour (juce::ComboBox::textColourId, juce::Colour (0xff00ff00));
    combo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xffff0000));

    // The colours arrive without Show(). The container needs background and text for its rows'
    // strip and check mark, the viewport needs outline and text for its frame and scroll arrows.
    EXPECT_EQ (combo.listContainer.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff102030));
    EXPECT_EQ (combo.listContainer.findColour (juce::ComboBox::textColourId), juce::Colour (0xff00ff00));
    EXPECT_EQ (combo.listViewport.findColour (juce::ComboBox::textColourId), juce::Colour (0xff00ff00));
    EXPECT_EQ (combo.listViewport.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xffff0000));
}

//==============================================================================
TEST (TvoCustomComboBoxLooks, FaceShowsBackgroundOutlineAndChevron)
{
    const auto background = juce::Colour (0xff203040);
    const auto outline = juce::Colour (0xffff0000);
    const auto text = juce::Colour (0xff00ff00);

    for (const bool drawArrow : { true, false })
    {
        SCOPED_TRACE (drawArrow ? "with chevron" : "without chevron");
        TvoCustomComboBox combo (0, drawArrow, false, false);
        combo.setSize (120, 24);
        // The face is filled with the label's background colour; the combo box's own background
        // colour belongs to the list.
        combo.setColour (juce::Label::backgroundColourId, background);
        combo.setColour (juce::ComboBox::outlineColourId, outline);
        combo.setColour (juce::ComboBox::textColourId, text);

        const auto image = snapshot (combo);

        // The 1-pixel outline on all four sides, the fill inside.
        EXPECT_PIXEL (image, 60, 0, outline);
        EXPECT_PIXEL (image, 60, 23, outline);
        EXPECT_PIXEL (image, 0, 12, outline);
        EXPECT_PIXEL (image, 119, 12, outline);
        EXPECT_PIXEL (image, 60, 12, background);

        // The chevron's lowest point is at (width - 20, height / 2 + 3); its ends at height / 2 - 2.
        EXPECT_PIXEL (image, 100, 14, drawArrow ? text : background);
        EXPECT_PIXEL (image, 96, 12, drawArrow ? text : background);
        EXPECT_PIXEL (image, 103, 12, drawArrow ? text : background);
        EXPECT_PIXEL (image, 100, 8, background) << "the chevron is open at the top";
    }
}

TEST (TvoCustomComboBoxLooks, MenuModeDrawsNoFace)
{
    TvoCustomComboBox combo (0, true, true, false);
    combo.setSize (120, 24);
    combo.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    combo.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    combo.addItem ("A", 1);
    combo.setSelectedId (1);

    const auto image = snapshot (combo);

    // The points cover the outline's corner, the fill, the chevron's tip and the left end where
    // text would begin. Alpha must be exactly 0, as the parent should show through untouched.
    for (const auto p : { juce::Point<int> (0, 0), juce::Point<int> (60, 12), juce::Point<int> (100, 14), juce::Point<int> (5, 12) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
}

TEST (TvoCustomComboBoxLooks, CheckMarkIsASquareWithTheCheckCutOut)
{
    TvoCustomComboBox::ListContainerComponent container;
    const auto& mark = container.checkMark;

    EXPECT_EQ (mark.getBounds(), juce::Rectangle<float> (1.0f, 1.0f, 30.0f, 30.0f));
    // Under this rule a hole appears only where the windings cancel, so the check must run in the
    // opposite direction to the square. Drawn the same way round, it would be filled in.
    EXPECT_TRUE (mark.isUsingNonZeroWinding());

    EXPECT_TRUE (mark.contains (16.0f, 4.0f)) << "the square";
    EXPECT_TRUE (mark.contains (5.0f, 26.0f));
    EXPECT_FALSE (mark.contains (1.3f, 1.3f)) << "the rounded corner";
    EXPECT_FALSE (mark.contains (19.38f, 15.5f)) << "the long stroke of the check";
    EXPECT_FALSE (mark.contains (10.1f, 18.45f)) << "the short stroke of the check";
}

TEST (TvoCustomComboBoxLooks, CheckMarkFillsItsBoxInTheStripLeftOfTheRows)
{
    ParentedCombo fixture;
    auto& combo = fixture.combo;
    const auto background = juce::Colour (0xff000040);
    const auto text = juce::Colour (0xffffff00);
    combo.setColour (juce::ComboBox::backgroundColourId, background);
    combo.setColour (juce::ComboBox::textColourId, text);
    combo.itemHeight = 30;
    fixture.addItems (3);
    combo.setSelectedId (1);
    combo.Show();
    // The first row ends at 30, and 30 - 5 - 15 = 10. The box drawn from it starts 2 pixels higher
    // and ends at x 18, inside the strip of 20.
    ASSERT_EQ (combo.listContainer.checkMarkY, 10);

    // The icon fills the box (2, 8, 16, 16).
    const auto image = snapshot (combo.listContainer);
    EXPECT_PIXEL (image, 4, 21, text);
    EXPECT_PIXEL (image, 16, 10, text);
    EXPECT_PIXEL (image, 10, 5, background);
    EXPECT_PIXEL (image, 10, 26, background);
    EXPECT_PIXEL (image, 19, 16, background);
    EXPECT_PIXEL (image, 10, 75, background) << "no mark on the other rows";

    // The position is read when painting, so setting it to 0 is enough to leave the mark out of
    // the next snapshot.
    combo.listContainer.checkMarkY = 0;
    const auto unmarked = snapshot (combo.listContainer);
    EXPECT_PIXEL (unmarked, 4, 21, background);
}

TEST (TvoCustomComboBoxLooks, SeparatorIsADarkerLineAndNeverShowsHover)
{
    TvoCustomComboBox::ClickableLabel separator ("-", 0);
    // The flag is set by hand because this label is built without a combo's addItem().
    separator.isSeparator = true;
    separator.setSize (100, 20);
    separator.setColour (juce::Label::textColourId, juce::Colour (0xff00ff00));

    // Hover colours the label's background; a separator does not draw it.
    separator.setColour (juce::Label::backgroundColourId, juce::Colours::white);
    const auto image = snapshot (separator);

    // darker() divides each channel by 1 + 0.4, so 255 becomes 182, which is 0xb6.
    const auto line = juce::Colour (0xff00ff00).darker (0.4f);
    EXPECT_EQ (line, juce::Colour (0xff00b600));
    // The line is two pixels thick and centred on half the height of 20, so it covers rows 9 and
    // 10.
    EXPECT_PIXEL (image, 50, 9, line);
    EXPECT_PIXEL (image, 50, 10, line);
    EXPECT_EQ (image.getPixelAt (50, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (97, 10).getAlpha(), 0) << "the line stops 5 pixels short of the right edge";
}

TEST (TvoCustomComboBoxLooks, ListShowsOutlineAndScrollHintsOnceItStands)
{
    ParentedCombo fixture ({ 50, 100, 120, 24 });
    auto& combo = fixture.combo;
    const auto background = juce::Colour (0xff000000);
    const auto outline = juce::Colour (0xffff0000);
    const auto text = juce::Colour (0xff00ff00);
    combo.setColour (juce::ComboBox::backgroundColourId, background);
    combo.setColour (juce::ComboBox::outlineColourId, outline);
    combo.setColour (juce::ComboBox::textColourId, text);
    fixture.addItems (12);
    combo.Show();
    // The outline and arrows are checked on the standing list, so the opening must be over before
    // the first snapshot.
    ASSERT_TRUE (fixture.settleOpen());

    auto& view = combo.listViewport;
    ASSERT_EQ (view.getBounds(), juce::Rectangle<int> (50, 124, 120, 176));
    // The arrows are the text colour at about half strength over the background: green 255 over
    // black gives about 128.
    const auto hint = background.interpolatedWith (text, 128.0f / 255.0f);

    // At the top: a down arrow at the bottom right, none at the top.
    auto image = snapshot (view);
    EXPECT_PIXEL (image, 0, 88, outline);
    EXPECT_PIXEL (image, 119, 88, outline);
    // The down arrow sits 20 pixels above the bottom, 176 - 20 = 156, and the up arrow 20 pixels
    // below the top, both 10 pixels from the right edge.
    EXPECT_PIXEL (image, 110, 156, hint);
    EXPECT_PIXEL (image, 110, 20, background);

    // Scrolled a little: both arrows.
    view.setViewPosition (0, 24);
    image = snapshot (view);
    EXPECT_PIXEL (image, 110, 156, hint);
    EXPECT_PIXEL (image, 110, 20, hint);

    // At the end: only the up arrow.
    view.setViewPosition (0, 1000);
    // The viewport limits the requested 1000 to the end of its range: 12 rows of 24 minus the
    // visible 176 leave 112.
    ASSERT_EQ (view.getViewPositionY(), 288 - 176);
    image = snapshot (view);
    EXPECT_PIXEL (image, 110, 156, background);
    EXPECT_PIXEL (image, 110, 20, hint);

    // A transparent outline is not drawn.
    combo.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    image = snapshot (view);
    // Without the outline the edge column shows the list's background, so no strip is left
    // unpainted there.
    EXPECT_PIXEL (image, 0, 88, background);
}
