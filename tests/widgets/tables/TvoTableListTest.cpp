// The table list: columns, fonts, painted stripes and text colours, cell components, and
// everything a user does with it, driven by real clicks, drags and keys in a window.

#include "tables/TvoTableList.h"
#include "FocusWindow.h"
#include "PaintProbe.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
    constexpr int headerHeight = 24, rowHeight = 20;

    // Columns: 1 Name (sortable), 2 City (sortable), 3 Email (edited in place), 4 Id
    // (read-only, painted).
    void buildColumns (TvoTableList& list)
    {
        list.addColumn ("Name", 100, true, {}, false);
        list.addColumn ("City", 100, true, "where", false);
        list.addColumn ("Email", 120, false, {}, false);
        list.addColumn ("Id", 60, false, {}, true);
    }

    void layOut (TvoTableList& list, int rows, juce::Rectangle<int> bounds = { 0, 0, 400, 300 })
    {
        list.setBounds (bounds);
        list.setHeaderHeight (headerHeight);
        list.setRowHeight (rowHeight);
        list.numRows = rows;
        list.table.updateContent();
    }

    // A cell's rectangle in the widget's own coordinates.
    juce::Rectangle<int> cell (TvoTableList& list, int columnId, int row)
    {
        return list.table.getCellPosition (columnId, row, true) + list.table.getPosition();
    }

    juce::Image paintOf (TvoTableList& list) { return paint_probe::paint (list); }

    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (paint_probe::near (image.getPixelAt (x, y), colour, 8))
                    ++count;

        return count;
    }
}

//==============================================================================
TEST (TvoTableList, ColumnsGetIdsInOrderAndKeepTheirWidth)
{
    TvoTableList list;
    buildColumns (list);
    auto& header = list.table.getHeader();

    ASSERT_EQ (header.getNumColumns (true), 4);
    EXPECT_EQ (list.getNumColumns(), 4);

    for (int index = 0; index < 4; ++index)
        EXPECT_EQ (header.getColumnIdOfIndex (index, true), index + 1);

    EXPECT_EQ (header.getColumnName (3), "Email");
    header.setColumnWidth (3, 300);
    header.setColumnWidth (2, 10);
    EXPECT_EQ (header.getColumnWidth (3), 120);
    EXPECT_EQ (header.getColumnWidth (2), 100);
    EXPECT_FALSE (header.isPopupMenuActive());
}

TEST (TvoTableList, AColumnWithoutAPositiveWidthIsStillUsable)
{
    TvoTableList list;
    list.addColumn ("A", 80, false, {}, false);
    list.addColumn ("B", 0, false, {}, false);
    list.addColumn ("C", -40, false, {}, false);
    const auto& header = list.table.getHeader();

    EXPECT_EQ (header.getColumnWidth (2), TvoTableList::defaultColumnWidth);
    EXPECT_EQ (header.getColumnWidth (3), TvoTableList::defaultColumnWidth);
    EXPECT_EQ (header.getColumnPosition (2).getX(), 80 + TvoTableList::defaultColumnWidth);
    EXPECT_EQ (header.getColumnIdAtX (80 + TvoTableList::defaultColumnWidth + 10), 3);
}

TEST (TvoTableList, RowHeightSetsTheCellFont)
{
    struct Case { int height, rowHeight; float fontHeight; };

    for (const auto c : { Case { 7, 7, 8.0f }, Case { 8, 8, 2.0f }, Case { 24, 24, 18.0f }, Case { 0, 1, 8.0f }, Case { -5, 1, 8.0f } })
    {
        TvoTableList list;
        list.setRowHeight (c.height);
        EXPECT_EQ (list.table.getRowHeight(), c.rowHeight) << c.height;
        EXPECT_FLOAT_EQ (list.getCellFont().getHeight(), c.fontHeight) << c.height;
    }
}

TEST (TvoTableList, NegativeHeaderHeightAndDragDelayAreHeldAtZero)
{
    TvoTableList list;
    list.setBounds (0, 0, 300, 200);
    list.setHeaderHeight (-12);
    list.setRowDragDelay (-300);

    EXPECT_EQ (list.table.getHeaderHeight(), 0);
    EXPECT_EQ (list.table.getViewport()->getY(), 2);
    EXPECT_EQ (list.rowDragDelay, 0);
}

TEST (TvoTableList, ConstructionSetsTheTablesLook)
{
    TvoTableList list;
    EXPECT_EQ (list.table.findColour (juce::ListBox::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (list.table.findColour (juce::ListBox::outlineColourId), juce::Colour (0xFF202020));
    EXPECT_EQ (list.table.getOutlineThickness(), 2);
    EXPECT_EQ (list.table.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xFFA0A0A0));

    auto* viewport = list.table.getViewport();
    EXPECT_EQ (viewport->getScrollBarThickness(), 10);
    EXPECT_FALSE (viewport->isHorizontalScrollBarShown());
    EXPECT_EQ (viewport->getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_EQ (list.getMobileEditor(), nullptr);
}

TEST (TvoTableList, TablesShareOneLookThatOutlivesEachOfThem)
{
    const juce::Colour thumb (0xFFA0A0A0);
    auto first = std::make_unique<TvoTableList>();
    auto second = std::make_unique<TvoTableList>();
    EXPECT_EQ (&first->table.getLookAndFeel(), &second->table.getLookAndFeel());
    EXPECT_NE (&second->table.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    first.reset();
    EXPECT_EQ (second->table.findColour (juce::ScrollBar::thumbColourId), thumb);
    EXPECT_EQ (second->table.getViewport()->getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), thumb);

    second.reset();
    TvoTableList later;
    EXPECT_NE (&later.table.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (later.table.findColour (juce::ScrollBar::thumbColourId), thumb);
}

//==============================================================================
TEST (TvoTableList, RowsAreStripedFromTheBackgroundWithContrastingText)
{
    TvoTableList list;
    buildColumns (list);
    layOut (list, 4);

    // The read-only column's painted text: white on the default black rows.
    auto image = paintOf (list);
    const auto row0 = cell (list, 4, 0), row1 = cell (list, 4, 1);
    EXPECT_TRUE (paint_probe::pixelIs (image, row0.getRight() - 3, row0.getCentreY(), juce::Colour (0xFF212121)));
    EXPECT_TRUE (paint_probe::pixelIs (image, row1.getRight() - 3, row1.getCentreY(), juce::Colours::black));
    EXPECT_GT (countNear (image, row0, juce::Colours::white), 3);
    EXPECT_GT (countNear (image, row1, juce::Colours::white), 3);

    // A white background gives white rows both, and black text.
    list.setBackgroundColour (juce::Colours::white);
    image = paintOf (list);
    EXPECT_TRUE (paint_probe::pixelIs (image, row0.getRight() - 3, row0.getCentreY(), juce::Colours::white));
    EXPECT_TRUE (paint_probe::pixelIs (image, row1.getRight() - 3, row1.getCentreY(), juce::Colours::white));
    EXPECT_GT (countNear (image, row0, juce::Colours::black), 3);
    EXPECT_EQ (list.table.getCellComponent (3, 0)->findColour (juce::Label::textColourId), juce::Colours::black);
}

TEST (TvoTableList, ASelectedRowIsHighlightedOnlyWhileSelectionIsOn)
{
    TvoTableList list;
    buildColumns (list);
    layOut (list, 4);
    list.table.selectRow (1);

    // Contrasted by 0.85 from black, with text in the background colour.
    auto image = paintOf (list);
    const auto selected = cell (list, 4, 1);
    EXPECT_TRUE (paint_probe::pixelIs (image, selected.getRight() - 3, selected.getCentreY(), juce::Colour (0xFFD9D9D9), 3));
    EXPECT_GT (countNear (image, selected, juce::Colours::black), 3);
    EXPECT_EQ (list.table.getCellComponent (3, 1)->findColour (juce::Label::textColourId), juce::Colours::black);

    list.selectionEnabled = false;
    list.table.updateContent();
    list.table.repaint();
    image = paintOf (list);
    EXPECT_TRUE (paint_probe::pixelIs (image, selected.getRight() - 3, selected.getCentreY(), juce::Colours::black));
    EXPECT_EQ (list.table.getCellComponent (3, 1)->findColour (juce::Label::textColourId), juce::Colours::white);
}

TEST (TvoTableList, EditableColumnsGetLabelsAndPaintedOnesNone)
{
    TvoTableList list;
    buildColumns (list);
    layOut (list, 5);

    EXPECT_EQ (list.refreshComponentForCell (3, 1, false, nullptr), nullptr);
    EXPECT_EQ (list.refreshComponentForCell (3, 4, false, nullptr), nullptr);

    auto* label = dynamic_cast<TvoTableList::EditableTextCustomComponent*> (list.table.getCellComponent (2, 3));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "3x2");
    EXPECT_EQ (label->row, 3);
    EXPECT_EQ (label->column, 2);
    EXPECT_EQ (label->getTooltip(), "where");
    EXPECT_TRUE (label->isEditableOnDoubleClick());
    EXPECT_FALSE (label->isEditableOnSingleClick());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), (float) (rowHeight - 6));
}

TEST (TvoTableList, CustomColumnsMakeTheOwnersComponents)
{
    TvoTableList list;
    buildColumns (list);

    std::vector<std::pair<int, int>> made, told;
    list.customColumns.add ({ 3, [&] (int row)
                                 {
                                     made.emplace_back (3, row);
                                     return std::make_unique<juce::ToggleButton>();
                                 } });
    list.cellComponentCallback = [&] (juce::Component* c, int column, int row, bool)
    {
        EXPECT_NE (dynamic_cast<juce::ToggleButton*> (c), nullptr);
        told.emplace_back (column, row);
    };

    layOut (list, 2);

    EXPECT_NE (dynamic_cast<juce::ToggleButton*> (list.table.getCellComponent (3, 1)), nullptr);
    EXPECT_EQ (made, (std::vector<std::pair<int, int>> { { 3, 0 }, { 3, 1 } }));
    EXPECT_EQ (told, made);
}

TEST (TvoTableList, OnlyColumnOneReportsDoubleClicks)
{
    TvoTableList list;
    std::vector<int> rows;
    list.cellDoubleClickedCallback = [&] (int row) { rows.push_back (row); };

    list.setSize (10, 10);
    const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                     &list, &list, juce::Time(), {}, juce::Time(), 2, false);
    list.cellDoubleClicked (4, 4, e);
    list.cellDoubleClicked (6, 1, e);
    EXPECT_EQ (rows, std::vector<int> { 6 });
}

TEST (TvoTableList, MobileStyleOwnsAHiddenEditorTintedFromTheBackground)
{
    TvoTableList list;
    list.setBounds (0, 0, 300, 200);
    list.setMobileStyle (true);

    auto* editor = list.getMobileEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->isVisible());
    EXPECT_EQ (editor->getBounds(), list.table.getBounds());

    list.setBackgroundColour (juce::Colour (0xFF70E0A8));
    EXPECT_EQ (editor->findColour (juce::Label::backgroundColourId), juce::Colour (0xF2408060));

    list.setMobileStyle (false);
    EXPECT_EQ (list.getMobileEditor(), nullptr);
}

TEST (TvoTableList, ATallTableOfThinRowsMakesRowsOnlyForWhatItHolds)
{
    TvoTableList list;
    buildColumns (list);
    list.setHeaderHeight (headerHeight);
    list.setRowHeight (2);
    list.setBounds (0, 0, 400, 3000);

    const auto rowComponents = [&] { return list.table.getViewport()->getViewedComponent()->getNumChildComponents(); };
    EXPECT_LE (rowComponents(), 4 + TvoTableList::Table::minimumRowsHeld);

    // 1000 rows of 2 pixels fill 2000 of the 2974 pixels below the header.
    list.numRows = 1000;
    list.table.updateContent();
    EXPECT_LE (rowComponents(), 4 + 1000);

    const auto bg = juce::Colours::black;
    const auto stripe = bg.brighter (0.15f);
    const auto rowY = [] (int row) { return 2 + headerHeight + 2 * row; };

    auto image = paintOf (list);
    EXPECT_TRUE (paint_probe::near (image.getPixelAt (200, rowY (998)), stripe, 8));
    EXPECT_TRUE (paint_probe::near (image.getPixelAt (200, rowY (999)), bg, 8));
    EXPECT_TRUE (paint_probe::near (image.getPixelAt (200, rowY (1200)), bg, 8)) << "no stripes below the last row";
    EXPECT_EQ (list.getRowAt ({ 200, rowY (999) }), 999);
    EXPECT_EQ (list.getRowAt ({ 200, rowY (1200) }), -1);

    // More rows, and the table holds them all.
    list.numRows = 1400;
    list.table.updateContent();
    image = paintOf (list);
    EXPECT_TRUE (paint_probe::near (image.getPixelAt (200, rowY (1398)), stripe, 8));
    EXPECT_TRUE (paint_probe::near (image.getPixelAt (200, rowY (1399)), bg, 8));
    EXPECT_EQ (list.getRowAt ({ 200, rowY (1399) }), 1399);
    EXPECT_EQ (list.table.getCellComponent (3, 1399) != nullptr, true);
}

//==============================================================================
namespace
{
    class TableListOnScreen : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";

            buildColumns (list);
            list.cellTextCallback = [] (int column, int row)
            {
                if (column == 1)
                    return juce::StringArray { "Eve", "Bea", "Cid", "Dan", "Ann", "Fay", "Gus", "Hal" }[row];

                return juce::String (row) + "x" + juce::String (column);
            };
            list.cellTextChangedCallback = [this] (int column, int row, const juce::String& text) { edits.push_back ({ column, row, text }); };
            list.selectionChangedCallback = [this] (int row) { selections.push_back (row); };
            list.rowClickedCallback = [this] (int row) { popupRows.push_back (row); };
            list.deleteKeyCallback = [this] (int row) { deletes.push_back (row); };
            list.sortOrderChangedCallback = [this] (int column, bool forwards) { sorts.push_back ({ column, forwards }); };
            list.rowMovedCallback = [this] (int from, int to) { moves.push_back ({ from, to }); };

            layOut (list, 8);
            window = std::make_unique<FocusWindow> (list);
            ASSERT_TRUE (window->waitForFocus());
        }

        juce::Point<float> onCell (int column, int row, int dx = 10)
        {
            const auto r = cell (list, column, row);
            return window->at (list, { r.getX() + dx, r.getCentreY() });
        }

        juce::Point<float> onHeader (int column)
        {
            auto& header = list.table.getHeader();
            return window->at (header, header.getColumnPosition (header.getIndexOfColumnId (column, true)).getCentre());
        }

        void doubleClick (juce::Point<float> p)
        {
            window->separate();
            window->click (p);
            window->click (p);
        }

        TvoTableList::EditableTextCustomComponent* label (int column, int row)
        {
            return dynamic_cast<TvoTableList::EditableTextCustomComponent*> (list.table.getCellComponent (column, row));
        }

        struct Edit
        {
            int column, row;
            juce::String text;
            bool operator== (const Edit& o) const { return column == o.column && row == o.row && text == o.text; }
        };

        TvoTableList list;
        std::unique_ptr<FocusWindow> window;
        std::vector<Edit> edits;
        std::vector<int> selections, popupRows, deletes;
        std::vector<std::pair<int, bool>> sorts;
        std::vector<std::pair<int, int>> moves;
    };
}

TEST_F (TableListOnScreen, HeaderClicksOnSortableColumnsReportTheSortOrder)
{
    // The header reports a new order asynchronously.
    window->click (onHeader (2));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return sorts.size() == 1; }));
    window->separate();
    window->click (onHeader (2));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return sorts.size() == 2; }));
    window->separate();
    window->click (onHeader (3));
    testing_support::pump (50);

    EXPECT_EQ (sorts, (std::vector<std::pair<int, bool>> { { 2, true }, { 2, false } }));
}

TEST_F (TableListOnScreen, ClicksSelectRowsAndTheDeleteKeyReportsTheLastOne)
{
    window->click (onCell (1, 3));
    ASSERT_FALSE (selections.empty());
    EXPECT_EQ (selections.back(), 3);

    // An editable cell selects its row on release.
    window->separate();
    window->click (onCell (3, 5));
    EXPECT_EQ (selections.back(), 5);
    EXPECT_EQ (list.table.getSelectedRow(), 5);

    ASSERT_TRUE (list.table.hasKeyboardFocus (true));
    window->key (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (deletes, std::vector<int> { 5 });
}

TEST_F (TableListOnScreen, APopupClickReportsTheRowUnderThePointerEvenWithoutSelection)
{
    list.selectionEnabled = false;
    window->click (onCell (3, 2), juce::ModifierKeys::rightButtonModifier);
    window->separate();
    window->click (onCell (1, 6), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier);
    window->separate();
    window->click (onHeader (2), juce::ModifierKeys::rightButtonModifier);
    window->separate();
    window->click (window->at (list, { 50, 280 }), juce::ModifierKeys::rightButtonModifier);
    window->separate();
    window->click (onCell (3, 4));

    EXPECT_EQ (popupRows, (std::vector<int> { 2, 6, -1, -1 }));
    EXPECT_TRUE (edits.empty());
}

TEST_F (TableListOnScreen, APopupClickOnAnEditableCellSelectsItsRowFirst)
{
    window->click (onCell (3, 2), juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (list.table.getSelectedRow(), 2);
    EXPECT_EQ (popupRows, std::vector<int> { 2 });
}

TEST_F (TableListOnScreen, PressesHeldStillAreClicksAndPressesThatMovedAreNot)
{
    // Held still for a second before the release: a click all the same.
    window->down (onCell (3, 5));
    window->separate();
    window->up (onCell (3, 5));
    EXPECT_EQ (list.table.getSelectedRow(), 5);

    window->separate();
    window->down (onCell (3, 2), juce::ModifierKeys::rightButtonModifier);
    window->separate();
    window->up (onCell (3, 2));
    EXPECT_EQ (list.table.getSelectedRow(), 2);
    EXPECT_EQ (popupRows, std::vector<int> { 2 });

    // Popup presses that moved before their release, quickly or slowly, pop nothing up
    // and select nothing.
    struct Case { const char* name; juce::ModifierKeys buttons, keys; bool slow; };
    const Case cases[] = {
        { "right button", juce::ModifierKeys::rightButtonModifier, {}, false },
        { "right button, slowly", juce::ModifierKeys::rightButtonModifier, {}, true },
        { "ctrl", juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::ctrlModifier, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window->separate();
        window->down (onCell (3, 6), c.buttons, c.keys);

        if (c.slow)
            window->separate();

        window->drag (onCell (3, 6, 40));
        window->up (onCell (3, 6, 40));

        EXPECT_EQ (popupRows, std::vector<int> { 2 });
        EXPECT_EQ (list.table.getSelectedRow(), 2);
    }
}

TEST_F (TableListOnScreen, ADoubleClickEditsTheCellInPlace)
{
    doubleClick (onCell (2, 1));
    auto* cellLabel = label (2, 1);
    ASSERT_NE (cellLabel, nullptr);
    ASSERT_TRUE (cellLabel->isBeingEdited());
    auto* inPlace = cellLabel->getCurrentTextEditor();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return inPlace->hasKeyboardFocus (false); }));
    EXPECT_EQ (inPlace->findColour (juce::TextEditor::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (inPlace->findColour (juce::TextEditor::textColourId), juce::Colours::white);
    EXPECT_EQ (inPlace->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::black);

    window->type ("Zed");
    window->key (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 2, 1, "Zed" } }));
}

TEST_F (TableListOnScreen, ARefreshWhileACellIsEditedKeepsWhatWasTyped)
{
    doubleClick (onCell (3, 2));
    auto* cellLabel = label (3, 2);
    ASSERT_NE (cellLabel, nullptr);
    ASSERT_TRUE (cellLabel->isBeingEdited());
    auto* inPlace = cellLabel->getCurrentTextEditor();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return inPlace->hasKeyboardFocus (false); }));
    window->type ("Zed");

    // What the owner does when its data changes; the header does the same once after a
    // column change.
    list.table.updateContent();
    testing_support::pump (50);

    ASSERT_TRUE (cellLabel->isBeingEdited());
    EXPECT_EQ (cellLabel->getCurrentTextEditor()->getText(), "Zed");
    window->key (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 3, 2, "Zed" } }));
    EXPECT_EQ (label (2, 3)->getText(), "3x2") << "the other cells are refreshed all the same";
}

TEST_F (TableListOnScreen, DoubleClicksOnPaintedCellsReportOnlyColumnOne)
{
    std::vector<int> rows;
    list.cellDoubleClickedCallback = [&] (int row) { rows.push_back (row); };

    doubleClick (onCell (4, 2));
    doubleClick (onCell (1, 3));

    EXPECT_EQ (rows, std::vector<int> { 3 });
    EXPECT_TRUE (edits.empty());
}

TEST_F (TableListOnScreen, ReadOnlyCellsLetClicksThroughToTheRow)
{
    list.readOnly = true;
    list.table.updateContent();

    doubleClick (onCell (3, 4));

    EXPECT_FALSE (label (3, 4)->isBeingEdited());
    ASSERT_FALSE (selections.empty());
    EXPECT_EQ (selections.back(), 4);
}

TEST_F (TableListOnScreen, InMobileStyleADoubleTapOpensTheEditorForThatCell)
{
    list.setMobileStyle (true);
    list.table.updateContent();
    auto* editor = list.getMobileEditor();

    doubleClick (onCell (3, 4));

    ASSERT_TRUE (editor->isVisible());
    EXPECT_FALSE (label (3, 4)->isBeingEdited());
    EXPECT_EQ (editor->titleLabel.getText(), "Ann - Email: ");
    EXPECT_EQ (editor->textField.getText(), "4x3");
    EXPECT_EQ (editor->textField.getWidth(), 120 + 20);
    EXPECT_EQ (editor->textField.getHeight(), rowHeight);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return editor->textField.hasKeyboardFocus (false); }));

    window->type ("Bob");
    window->key (juce::KeyPress (juce::KeyPress::returnKey));

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! edits.empty(); }));
    EXPECT_EQ (edits, (std::vector<Edit> { { 3, 4, "Bob" } }));
    EXPECT_FALSE (editor->isVisible());
}

TEST_F (TableListOnScreen, ARowHeldForTheDelayIsDraggedToANewPlace)
{
    list.setRowDragDelay (300);

    // Released before the delay: no drag.
    window->click (onCell (1, 5));
    testing_support::pump (400);
    EXPECT_FALSE (list.isDragAndDropActive());

    window->separate();
    window->down (onCell (1, 5));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return list.isDragAndDropActive(); }));
    EXPECT_EQ (list.getCurrentDragDescription().toString(), "Row_5");
    EXPECT_EQ (list.table.getNumSelectedRows(), 0);

    window->drag (onCell (1, 3));
    window->drag (onCell (1, 2));
    window->up (onCell (1, 2));
    EXPECT_EQ (moves, (std::vector<std::pair<int, int>> { { 5, 2 } }));

    // Released below the last row, once the first drag's image has gone.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! list.isDragAndDropActive(); }));
    window->separate();
    window->down (onCell (1, 5));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return list.isDragAndDropActive(); }));
    window->drag (window->at (list, { 50, 280 }));
    window->up (window->at (list, { 50, 280 }));
    EXPECT_EQ (moves, (std::vector<std::pair<int, int>> { { 5, 2 }, { 5, -1 } }));
    EXPECT_TRUE (popupRows.empty());
    EXPECT_EQ (list.table.getViewport()->getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

    // The drag image fades out in a window of its own, which must go before the display.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! list.isDragAndDropActive()
                                                          && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
}
