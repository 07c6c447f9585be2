#pragma once

#include "text/MobileStyleTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A table of rows and fixed-width columns whose content comes entirely from the
    owner's callbacks: the widget holds no row data. It asks cellTextCallback for the
    text of every cell it shows and reports what the user does through the other
    callbacks (each only when set).

    It acts as the model of its own juce::TableListBox (the public member table) and
    adds: rows striped in colours derived from the table's
    juce::ListBox::backgroundColourId, black or white text by the widget library's
    contrast rule, cells edited in place, a mobile style in which a double tap opens a
    full-panel editor for the cell, columns of custom components, and reordering of rows
    by a press held for rowDragDelay milliseconds followed by a drag.

    Column ids are 1, 2, 3 ... in the order of addColumn. Column 1 is the key column: its
    cells are always painted and only its double clicks are reported. Other columns are
    edited in place unless added read-only or listed in customColumns.

    The owner sets numRows and then calls table.updateContent(); after re-sorting its
    data on sortOrderChangedCallback it does the same. Every table list's table shares
    one look-and-feel: colours belong on the table, never on its look-and-feel. Message
    thread only.
*/
class TvoTableList : public juce::Component,
                     public juce::TableListBoxModel,
                     public juce::DragAndDropContainer,
                     public juce::DragAndDropTarget,
                     private juce::Timer
{
public:
    //==============================================================================
    /** The per-column settings beside the header's own. */
    struct colExtraSpecsStruct
    {
        int columnId = 0;
        juce::String toolTip;   ///< tool tip of the column's editable cells
        bool readOnly = false;  ///< the cells are painted, never edited
    };

    /** A column whose cells are components the owner makes. */
    struct CustomColumnComponentStruct
    {
        int columnId = 0;
        std::function<std::unique_ptr<juce::Component> (int row)> createComponent;
    };

    //==============================================================================
    /** One editable cell: a label edited in place by a double click (outside mobile
        style) or through the table list's mobile editor (a double tap in mobile style).
        The table owns these and reuses them for other rows. */
    class EditableTextCustomComponent : public juce::Label
    {
    public:
        explicit EditableTextCustomComponent (TvoTableList& owner);
        ~EditableTextCustomComponent() override;

        void mouseUp (const juce::MouseEvent& e) override;
        void textWasEdited() override;
        void editorShown (juce::TextEditor* editor) override;

        TvoTableList& owner;
        int row = 0;
        int column = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableTextCustomComponent)
    };

    //==============================================================================
    /** JUCE's table, whose viewport is given no more height than the table's rows fill,
        and never less than minimumRowsHeld rows high: JUCE's list box makes a row
        component for every row height of its viewport, whatever the number of rows, so
        thin rows in a tall table would otherwise make one per pixel. The rows and the
        background below them look and act as in a viewport of the full height. */
    class Table : public juce::TableListBox
    {
    public:
        Table();
        ~Table() override;

        void resized() override;
        int getNumRows() override;

        /** The viewport's least height, in rows, whatever the number of rows: a table
            that tall or less lays out as JUCE's own. */
        static constexpr int minimumRowsHeld = 256;

    private:
        juce::Rectangle<int> getViewportArea (int rows) const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Table)
    };

    //==============================================================================
    TvoTableList();
    ~TvoTableList() override;

    /** Row height max (1, height); painted cells use a plain font of height - 6 (8 for
        rows lower than 8). */
    void setRowHeight (int height);

    /** Header height, a negative one held at 0. */
    void setHeaderHeight (int height);

    /** Press time in milliseconds that starts a row drag; 0 switches row dragging off
        and a negative time counts as 0. */
    void setRowDragDelay (int milliseconds);

    /** The table's background, from which the stripes, the text colours and the mobile
        editor's tint are derived. */
    void setBackgroundColour (juce::Colour colour);

    /** Mobile style on makes a new, hidden mobile editor over the table; off deletes it.
        Cells made later are edited in place by double click only when it is off. */
    void setMobileStyle (bool on);

    /** Appends a column that cannot be resized or moved, with the next id. A width of 0
        or less gives defaultColumnWidth. */
    void addColumn (const juce::String& name, int width, bool sortable, const juce::String& toolTip, bool readOnlyColumn);

    /** Opens the mobile editor for a cell, titled with the row's column-1 text and the
        column's name; a confirmed text goes to cellTextChangedCallback. */
    void ShowEditField (int row, int column, const juce::String& text);

    /** The mobile editor while mobile style is on, else nullptr. */
    MobileStyleTextEditor* getMobileEditor() const noexcept { return mobileEditor.get(); }

    const juce::Font& getCellFont() const noexcept { return cellFont; }
    int getNumColumns() const noexcept { return numColumns; }

    /** The row under a point of the table (its own coordinates): -1 over the header,
        the scroll bar, the outline or below the last row. */
    int getRowAt (juce::Point<int> positionInTable) const;

    static constexpr int defaultColumnWidth = 100;

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void colourChanged() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existingComponentToUpdate) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& e) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

    bool isInterestedInDragSource (const SourceDetails& dragSourceDetails) override;
    void itemDropped (const SourceDetails& dragSourceDetails) override;

    //==============================================================================
    std::function<void (juce::Component* component, int columnId, int row, bool rowSelected)> cellComponentCallback;
    std::function<juce::String (int columnId, int row)> cellTextCallback;
    std::function<void (int columnId, int row, const juce::String& newText)> cellTextChangedCallback;
    std::function<void (int lastSelectedRow)> selectionChangedCallback;
    std::function<void (int row)> cellDoubleClickedCallback;
    /** A popup click (right button or ctrl) released without dragging: the row under the
        pointer, -1 when there is none (the header, below the last row). */
    std::function<void (int row)> rowClickedCallback;
    std::function<void (int lastSelectedRow)> deleteKeyCallback;
    std::function<void (int columnId, bool forwards)> sortOrderChangedCallback;
    /** A dragged row was released over row toRow, -1 outside the rows. */
    std::function<void (int fromRow, int toRow)> rowMovedCallback;

private:
    /** Declared before the table, which it outlives: the table then never has to let go of
        it component by component. */
    std::shared_ptr<juce::LookAndFeel_V4> tableLookAndFeel;

public:
    Table table;

    int numRows = 0;
    /** Selected rows are highlighted, and clicks on editable cells select rows. */
    bool selectionEnabled = true;
    /** Editable cells ignore all mouse clicks (set before table.updateContent()). */
    bool readOnly = false;
    /** See setRowDragDelay. */
    int rowDragDelay = 0;

    juce::Array<CustomColumnComponentStruct> customColumns;

private:
    void timerCallback() override;

    juce::Colour background() const;
    juce::Colour textColour (bool rowSelected) const;
    bool isOnMobileEditor (const juce::MouseEvent& e) const;
    int rowUnderPointer (const juce::MouseEvent& e) const;
    const colExtraSpecsStruct* findColumnSpec (int columnId) const;

    std::unique_ptr<MobileStyleTextEditor> mobileEditor;
    juce::Font cellFont { 14.0f };
    int numColumns = 0;
    bool mobileStyle = false;
    juce::Viewport* viewport = nullptr;
    int dragRow = -1;
    bool rowDragging = false;
    juce::Point<int> dragImageOffset;
    juce::Array<colExtraSpecsStruct> columnSpecs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoTableList)
};
