#include "TvoTableList.h"

#include "common/PointerMovement.h"
#include "common/PopupClick.h"
#include "common/TextContrast.h"

namespace
{
    /** The look-and-feel of every table: building a LookAndFeel_V4 costs more than the
        rest of a table list, and this one holds nothing but its scroll-bar thumb colour.
        It lives while any table list does. Message thread only. */
    std::shared_ptr<juce::LookAndFeel_V4> getSharedTableLookAndFeel()
    {
        static std::weak_ptr<juce::LookAndFeel_V4> shared;
        auto lookAndFeel = shared.lock();

        if (lookAndFeel == nullptr)
        {
            lookAndFeel = std::make_shared<juce::LookAndFeel_V4>();
            lookAndFeel->setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA0A0A0));
            shared = lookAndFeel;
        }

        return lookAndFeel;
    }
}

//==============================================================================
TvoTableList::EditableTextCustomComponent::EditableTextCustomComponent (TvoTableList& ownerToUse)
    : owner (ownerToUse)
{
    setEditable (false, ! owner.mobileStyle, false);
    setFont (juce::Font ((float) (owner.table.getRowHeight() - 6)));
}

TvoTableList::EditableTextCustomComponent::~EditableTextCustomComponent() = default;

void TvoTableList::EditableTextCustomComponent::mouseUp (const juce::MouseEvent& e)
{
    if (PointerMovement::movedSincePress (e))
        return;

    if (owner.mobileStyle && e.getNumberOfClicks() == 2)
    {
        owner.ShowEditField (row, column, getText());
        return;
    }

    if (owner.selectionEnabled)
        owner.table.selectRowsBasedOnModifierKeys (row, e.mods, false);
}

void TvoTableList::EditableTextCustomComponent::textWasEdited()
{
    if (owner.cellTextChangedCallback)
        owner.cellTextChangedCallback (column, row, getText());
}

void TvoTableList::EditableTextCustomComponent::editorShown (juce::TextEditor* textEditor)
{
    const auto bg = owner.background();
    const auto text = TextContrast::textColourFor (bg);

    textEditor->applyColourToAllText (text);
    textEditor->setColour (juce::TextEditor::textColourId, text);
    textEditor->setColour (juce::TextEditor::highlightedTextColourId, bg);
    textEditor->setColour (juce::TextEditor::highlightColourId, bg.contrasting (0.8f));
    textEditor->setColour (juce::TextEditor::backgroundColourId, bg);
}

//==============================================================================
TvoTableList::Table::Table() = default;

TvoTableList::Table::~Table() = default;

juce::Rectangle<int> TvoTableList::Table::getViewportArea (int rows) const
{
    const auto outline = getOutlineThickness();
    auto area = getLocalBounds().withTrimmedTop (getHeaderHeight()).reduced (outline);
    const auto shown = juce::jmax ((juce::int64) rows, (juce::int64) minimumRowsHeld) * (juce::int64) getRowHeight();

    return area.withHeight ((int) juce::jmin ((juce::int64) area.getHeight(), shown));
}

void TvoTableList::Table::resized()
{
    // As juce::TableListBox lays itself out, with the viewport bounded before it is sized:
    // a viewport sized first would make all its rows at once.
    auto* view = getViewport();
    view->setBounds (getViewportArea (getNumRows()));
    view->setSingleStepSizes (20, getRowHeight());

    getHeader().resizeAllColumnsToFit (getVisibleContentWidth());
    setMinimumContentWidth (getHeader().getTotalWidth());
}

int TvoTableList::Table::getNumRows()
{
    const auto rows = juce::TableListBox::getNumRows();

    // Asked first thing by updateContent: a new row count may want a taller viewport.
    if (auto* view = getViewport(); view != nullptr && view->getBounds() != getViewportArea (rows))
        view->setBounds (getViewportArea (rows));

    return rows;
}

//==============================================================================
TvoTableList::TvoTableList()
    : tableLookAndFeel (getSharedTableLookAndFeel())
{
    table.setLookAndFeel (tableLookAndFeel.get());
    table.setModel (this);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xFF202020));
    table.setOutlineThickness (2);
    table.getHeader().setPopupMenuActive (false);

    viewport = table.getViewport();
    viewport->setScrollBarsShown (true, false, true, false);
    viewport->setScrollBarThickness (10);
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // Shown last: showing a list box makes and lays out its row components, which each
    // setting before would otherwise refresh again.
    addAndMakeVisible (table);

    // Presses anywhere in the widget (rows, cells, header, mobile editor) reach the drag
    // and popup-click rules.
    addMouseListener (this, true);

    cellTextCallback = [] (int columnId, int row) { return juce::String (row) + "x" + juce::String (columnId); };
    cellTextChangedCallback = [] (int, int, const juce::String&) {};
}

TvoTableList::~TvoTableList()
{
    removeMouseListener (this);
    table.setModel (nullptr);
    stopTimer();
}

void TvoTableList::setRowHeight (int height)
{
    table.setRowHeight (juce::jmax (1, height));
    cellFont = juce::Font ((float) (height >= 8 ? height - 6 : 8));
}

void TvoTableList::setHeaderHeight (int height)
{
    table.setHeaderHeight (juce::jmax (0, height));
}

void TvoTableList::setRowDragDelay (int milliseconds)
{
    rowDragDelay = juce::jmax (0, milliseconds);
}

void TvoTableList::setBackgroundColour (juce::Colour colour)
{
    table.setColour (juce::ListBox::backgroundColourId, colour);

    // Set on the widget too, so that colourChanged tints the mobile editor.
    setColour (juce::ListBox::backgroundColourId, colour);

    // The editable cells take their text colour when refreshed.
    table.updateContent();
    table.repaint();
}

void TvoTableList::setMobileStyle (bool on)
{
    mobileStyle = on;

    if (on)
    {
        mobileEditor = std::make_unique<MobileStyleTextEditor>();
        addChildComponent (*mobileEditor);
        colourChanged();
        resized();
    }
    else
    {
        mobileEditor.reset();
    }
}

void TvoTableList::addColumn (const juce::String& name, int width, bool sortable, const juce::String& toolTip, bool readOnlyColumn)
{
    ++numColumns;

    // JUCE takes a width of 0 or less as it comes: an invisible column, or one that
    // shifts every later column left over it.
    const auto columnWidth = width > 0 ? width : defaultColumnWidth;
    const auto columnFlags = juce::TableHeaderComponent::visible | (sortable ? juce::TableHeaderComponent::sortable : 0);
    table.getHeader().addColumn (name, numColumns, columnWidth, columnWidth, columnWidth, columnFlags, -1);

    columnSpecs.add ({ numColumns, toolTip, readOnlyColumn });
}

void TvoTableList::ShowEditField (int row, int column, const juce::String& text)
{
    if (mobileEditor == nullptr)
        return;

    const auto& header = table.getHeader();
    const auto key = cellTextCallback ? cellTextCallback (1, row) : juce::String();
    const auto title = key + " - " + header.getColumnName (column) + ": ";

    mobileEditor->ShowHide (true, title, text, header.getColumnWidth (column), table.getRowHeight());
    mobileEditor->confirmCallback = [this, column, row] (const juce::String& confirmed)
    {
        if (cellTextChangedCallback)
            cellTextChangedCallback (column, row, confirmed);
    };
}

int TvoTableList::getRowAt (juce::Point<int> positionInTable) const
{
    // Only the rows' visible area counts: ListBox's own lookup takes points over the
    // header just above the first row for row 0.
    const auto rows = viewport->getBounds().withWidth (viewport->getMaximumVisibleWidth());

    if (! rows.contains (positionInTable))
        return -1;

    return table.getRowContainingPosition (positionInTable.x, positionInTable.y);
}

//==============================================================================
juce::Colour TvoTableList::background() const
{
    return table.findColour (juce::ListBox::backgroundColourId);
}

juce::Colour TvoTableList::textColour (bool rowSelected) const
{
    const auto bg = background();
    return rowSelected && selectionEnabled ? bg : TextContrast::textColourFor (bg);
}

bool TvoTableList::isOnMobileEditor (const juce::MouseEvent& e) const
{
    return mobileEditor != nullptr
        && (e.eventComponent == mobileEditor.get() || mobileEditor->isParentOf (e.eventComponent));
}

int TvoTableList::rowUnderPointer (const juce::MouseEvent& e) const
{
    if (isOnMobileEditor (e))
        return -1;

    return getRowAt (table.getLocalPoint (e.eventComponent, e.getPosition()));
}

const TvoTableList::colExtraSpecsStruct* TvoTableList::findColumnSpec (int columnId) const
{
    for (const auto& spec : columnSpecs)
        if (spec.columnId == columnId)
            return &spec;

    return nullptr;
}

//==============================================================================
void TvoTableList::mouseDown (const juce::MouseEvent& e)
{
    if (rowDragDelay <= 0 || isOnMobileEditor (e))
        return;

    const auto inTable = e.getEventRelativeTo (&table).getPosition();
    const auto row = getRowAt (inTable);

    if (row < 0)
        return;

    dragRow = row;

    // The drag image sits over the grabbed row exactly as it was under the pointer.
    const auto inViewport = inTable - viewport->getPosition();
    dragImageOffset = { -inViewport.x, -(inViewport.y + viewport->getViewPositionY() - dragRow * table.getRowHeight()) };
    startTimer (juce::jmax (1, rowDragDelay));
}

void TvoTableList::mouseDrag (const juce::MouseEvent& e)
{
    if (rowDragging)
        viewport->autoScroll (0, e.getEventRelativeTo (viewport).getPosition().y, 10, 10);
}

void TvoTableList::mouseUp (const juce::MouseEvent& e)
{
    stopTimer();
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // JUCE's drag ends on this same release, possibly before this listener hears of it,
    // so the drag's own flag decides.
    if (rowDragging)
    {
        rowDragging = false;

        if (rowMovedCallback)
            rowMovedCallback (dragRow, getRowAt (e.getEventRelativeTo (&table).getPosition()));
    }

    if (PopupClick::isPopupClick (e) && ! PointerMovement::movedSincePress (e) && rowClickedCallback)
        rowClickedCallback (rowUnderPointer (e));
}

void TvoTableList::timerCallback()
{
    stopTimer();

    if (viewport->isCurrentlyScrollingOnDrag())
        return;

    auto* rowComponent = table.getComponentForRowNumber (dragRow);

    if (rowComponent == nullptr)
        return;

    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    table.deselectAllRows();

    auto image = rowComponent->createComponentSnapshot (rowComponent->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g (image);
        g.setColour (TextContrast::textColourFor (background()));
        g.drawRect (image.getBounds(), 1);
    }

    // The image of an earlier drag may still be fading out, and JUCE refuses a new drag
    // of the same row meanwhile.
    const auto dragsBefore = getNumCurrentDrags();
    startDragging ("Row_" + juce::String (dragRow), rowComponent, juce::ScaledImage (image), true, &dragImageOffset);
    rowDragging = getNumCurrentDrags() > dragsBefore;
}

void TvoTableList::resized()
{
    table.setBounds (getLocalBounds());

    if (mobileEditor != nullptr)
        mobileEditor->setBounds (table.getBounds());
}

void TvoTableList::colourChanged()
{
    if (mobileEditor != nullptr)
        mobileEditor->setColour (juce::Label::backgroundColourId, background().darker (0.75f).withAlpha ((juce::uint8) 0xF2));
}

//==============================================================================
int TvoTableList::getNumRows()
{
    return numRows;
}

void TvoTableList::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    const auto bg = background();

    if (rowIsSelected && selectionEnabled)
        g.fillAll (bg.contrasting (0.85f));
    else if (rowNumber % 2 == 0)
        g.fillAll (bg.brighter (0.15f));
    else
        g.fillAll (bg);
}

void TvoTableList::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected)
{
    if (rowNumber >= numRows || ! cellTextCallback)
        return;

    const auto text = cellTextCallback (columnId, rowNumber);

    if (text.isEmpty())
        return;

    g.setColour (textColour (rowIsSelected));
    g.setFont (cellFont);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* TvoTableList::refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected, juce::Component* existingComponentToUpdate)
{
    // What JUCE hands back is ours to keep or delete.
    std::unique_ptr<juce::Component> existing (existingComponentToUpdate);
    const auto* spec = findColumnSpec (columnId);

    if (columnId == 1 || (spec != nullptr && spec->readOnly))
        return nullptr;

    for (const auto& custom : customColumns)
    {
        if (custom.columnId != columnId)
            continue;

        if (existing == nullptr && custom.createComponent)
            existing = custom.createComponent (rowNumber);

        if (existing != nullptr && cellComponentCallback)
            cellComponentCallback (existing.get(), columnId, rowNumber, isRowSelected);

        return existing.release();
    }

    std::unique_ptr<EditableTextCustomComponent> label;

    if (auto* reused = dynamic_cast<EditableTextCustomComponent*> (existing.get()))
    {
        existing.release();
        label.reset (reused);
    }
    else
    {
        existing.reset();
        label = std::make_unique<EditableTextCustomComponent> (*this);
    }

    // Label::setText closes an open editor and drops what is typed in it: a refresh that
    // comes while this very cell is edited, which may be asynchronous (the header reports
    // its columns later), leaves the text to the editor, whose return key sends it.
    const auto editingThisCell = label->isBeingEdited() && label->row == rowNumber && label->column == columnId;

    // A reused cell follows the current style too, so that a double tap never opens both
    // editors.
    label->setEditable (false, ! mobileStyle, false);
    label->setColour (juce::Label::textColourId, textColour (isRowSelected));
    label->row = rowNumber;
    label->column = columnId;

    if (! editingThisCell)
        label->setText (cellTextCallback ? cellTextCallback (columnId, rowNumber) : juce::String(), juce::dontSendNotification);

    label->setTooltip (spec != nullptr ? spec->toolTip : juce::String());
    label->setInterceptsMouseClicks (! readOnly, ! readOnly);

    return label.release();
}

void TvoTableList::cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId == 1 && cellDoubleClickedCallback)
        cellDoubleClickedCallback (rowNumber);
}

void TvoTableList::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    if (sortOrderChangedCallback)
        sortOrderChangedCallback (newSortColumnId, isForwards);
}

void TvoTableList::selectedRowsChanged (int lastRowSelected)
{
    if (selectionChangedCallback)
        selectionChangedCallback (lastRowSelected);
}

void TvoTableList::deleteKeyPressed (int lastRowSelected)
{
    if (deleteKeyCallback)
        deleteKeyCallback (lastRowSelected);
}

bool TvoTableList::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void TvoTableList::itemDropped (const SourceDetails&)
{
}
