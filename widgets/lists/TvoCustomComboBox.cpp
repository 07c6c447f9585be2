/*
 * Shows a face with the chosen text and, on a click, a scrolling list that slides out as a sibling
 * inside the combo's parent. Show lays out the rows, picks a side and starts the animation; Hide
 * shrinks the list back to the face. Each then leaves its last step, startListeningToParent or
 * finishClosing, to a delayed call, so isOpen changes only after the animation time. While open,
 * the combo listens to its parent's mouse events and closes on a release outside the list. A row's
 * click runs through itemChosen, which stores the choice, closes the list and then tells the
 * owner.
 */
#include "TvoCustomComboBox.h"

#include "common/PointerMovement.h"

#include <cstdlib>

namespace
{
    // The check-mark icon in juce::Path::loadPathFromData's stream format: a rounded
    // square in a 32 x 32 box with a check mark cut out of it (the check runs the
    // other way round, so non-zero winding leaves it empty).
    const unsigned char pathData[] = {
        110,
        109,0,0,128,63,0,0,164,64,
        98,0,0,128,63,185,54,54,64,185,54,54,64,0,0,128,63,0,0,164,64,0,0,128,63,
        108,0,0,215,65,0,0,128,63,
        98,36,57,233,65,0,0,128,63,0,0,248,65,185,54,54,64,0,0,248,65,0,0,164,64,
        108,0,0,248,65,0,0,215,65,
        98,0,0,248,65,36,57,233,65,36,57,233,65,0,0,248,65,0,0,215,65,0,0,248,65,
        108,0,0,164,64,0,0,248,65,
        98,185,54,54,64,0,0,248,65,0,0,128,63,36,57,233,65,0,0,128,63,0,0,215,65,
        108,0,0,128,63,0,0,164,64,
        99,
        109,145,237,66,65,185,141,180,65,
        98,120,156,71,65,81,218,182,65,165,189,77,65,0,0,184,65,59,223,83,65,0,0,184,65,
        98,210,0,90,65,0,0,184,65,221,36,96,65,81,218,182,65,229,208,100,65,185,141,180,65,
        108,191,125,204,65,212,43,56,65,
        98,107,43,209,65,231,251,46,65,107,43,209,65,18,20,32,65,191,125,204,65,27,228,22,65,
        98,72,208,199,65,250,179,13,65,140,57,192,65,250,179,13,65,21,140,187,65,27,228,22,65,
        108,59,223,83,65,194,151,155,65,
        108,203,231,8,65,46,144,109,65,
        98,122,25,255,64,66,96,100,65,203,190,224,64,66,96,100,65,154,8,206,64,46,144,109,65,
        98,126,82,187,64,131,192,118,65,126,82,187,64,248,211,130,65,154,8,206,64,34,108,135,65,
        108,145,237,66,65,185,141,180,65,
        99,
        101,0,0
    };

    static_assert (sizeof (pathData) == 346, "the check-mark stream is 346 bytes");

    // This animator is shared by the whole program, so isAnimating() without an argument is also
    // true while an unrelated component moves through it.
    juce::ComponentAnimator& animator()
    {
        return juce::Desktop::getInstance().getAnimator();
    }

    /** The top of row index, computed without overflow and held to the list's height. */
    int rowTop (int index, int rowHeight) noexcept
    {
        // The product is formed in 64 bits before it is limited, so a long list cannot wrap to a
        // negative position. Row 3 at 30 pixels starts at 90; rows past the limit all start at
        // maximumListHeight.
        return (int) juce::jlimit<juce::int64> (0, TvoCustomComboBox::maximumListHeight, (juce::int64) index * rowHeight);
    }
}

//==============================================================================
TvoCustomComboBox::ListContainerComponent::ListContainerComponent()
{
    checkMark.loadPathFromData (pathData, sizeof (pathData));
}

void TvoCustomComboBox::ListContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    // Zero or less means no tick. Show sets 0 in menu mode or without a positive id, and gets a
    // negative value when no row carries the selected mark.
    if (checkMarkY <= 0)
        return;

    // A transformed copy: the stored icon keeps its own box, so repeated paints cannot drift.
    auto icon = checkMark;
    // The 16 pixel box starts at x = 2 and so fits in the 20 pixel margin that Show leaves to the
    // left of the rows.
    icon.applyTransform (icon.getTransformToScaleToFit (juce::Rectangle<float> (2.0f, (float) (checkMarkY - 2), 16.0f, 16.0f),
                                                        true,
                                                        juce::Justification::centred));

    if (! icon.isEmpty())
    {
        g.setColour (findColour (juce::ComboBox::textColourId));
        g.fillPath (icon);
    }
}

//==============================================================================
void TvoCustomComboBox::ViewportWithOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto outline = findColour (juce::ComboBox::outlineColourId);

    if (outline.getARGB() != 0)
    {
        g.setColour (outline);
        g.drawRect (0, 0, getWidth(), getHeight(), 1);
    }

    // While the list grows or shrinks the hints would jump about; they appear once it stands.
    if (animator().isAnimating())
        return;

    auto* content = getViewedComponent();

    if (content == nullptr)
        return;

    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha ((juce::uint8) 0x80));

    const auto x = (float) (getWidth() - 10);
    const auto top = getViewPositionY();

    // The lower hint shows while content remains below the view. With 300 pixels of rows in a 120
    // pixel view it shows until the position reaches 180; the upper one shows from position 1 on.
    if (top < content->getHeight() - getHeight())
        g.drawArrow ({ x, (float) (getHeight() - 30), x, (float) (getHeight() - 4) }, 2.0f, 10.0f, 10.0f);

    if (top > 0)
        g.drawArrow ({ x, 30.0f, x, 4.0f }, 2.0f, 10.0f, 10.0f);
}

//==============================================================================
TvoCustomComboBox::ClickableLabel::ClickableLabel (const juce::String& text, int id)
    : juce::Label (text, text)
    , itemId (id)
{
    setTitle (text);
}

TvoCustomComboBox::ClickableLabel::~ClickableLabel() = default;

void TvoCustomComboBox::ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::Label::backgroundColourId, findColour (juce::Label::textColourId).contrasting (0.6f));
}

void TvoCustomComboBox::ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
}

void TvoCustomComboBox::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolled the list: it chooses nothing.
    if (PointerMovement::movedSincePress (e) || ! clickCallback)
        return;

    // The callback may clear the combo and so delete this label: call a copy, touch nothing after.
    const auto callback = clickCallback;
    // The row's part ends here: itemChosen runs the owner's code before this call returns.
    callback (itemId);
}

void TvoCustomComboBox::ClickableLabel::paint (juce::Graphics& g)
{
    if (! isSeparator)
    {
        juce::Label::paint (g);
        return;
    }

    const auto y = (float) (getHeight() / 2);
    g.setColour (findColour (juce::Label::textColourId).darker (0.4f));
    g.drawLine (0.0f, y, (float) (getWidth() - 5), y, 2.0f);
}

//==============================================================================
TvoCustomComboBox::TvoCustomComboBox (int animationTimeMs, bool shouldDrawArrow, bool isMenuMode, bool avoidDragConflict)
    : noDragConflict (avoidDragConflict)
    , animationTime (animationTimeMs)
    , drawArrow (shouldDrawArrow)
    , menuMode (isMenuMode)
{
    // Both bars are hidden, but the third argument still allows vertical scrolling without one.
    // Together with dragging for all pointers, this is why a row must tell a drag from a click on
    // release.
    listViewport.setScrollBarsShown (false, false, true, false);
    listViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // The desktop keeps a plain pointer to this listener, so the destructor has to take it off
    // again.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

TvoCustomComboBox::~TvoCustomComboBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    if (listenedParent != nullptr)
        listenedParent->removeMouseListener (this);

    items.clear();
}

//==============================================================================
void TvoCustomComboBox::addItem (const juce::String& text, int id)
{
    auto* item = items.add (std::make_unique<ClickableLabel> (text, id));
    item->setEnabled (true);
    item->setColour (juce::Label::textColourId, findColour (juce::ComboBox::textColourId));

    if (text == "-")
    {
        // A separator takes a full row in the layout but gets no click callback, so releasing on
        // it neither chooses anything nor closes the list.
        item->isSeparator = true;
        item->repaint();
        return;
    }

    item->clickCallback = [this] (int chosenId) { itemChosen (chosenId); };
}

// The notification argument is ignored: setting the id from code never runs changeCallback, which
// itemChosen calls after a click on a row.
void TvoCustomComboBox::setSelectedId (int id, juce::NotificationType)
{
    selectedId = id;
    markSelected (id);
    repaint();
}

void TvoCustomComboBox::clear()
{
    items.clear();
    selectedText.clear();
    repaint();
}

// Only part of the font lasts: paint sets its height from the face, and Show gives the rows a
// plain font sized from the row height.
void TvoCustomComboBox::setFont (juce::Font& newFont)
{
    font = newFont;

    for (auto* item : items)
        item->setFont (newFont);

    repaint();
}

void TvoCustomComboBox::markSelected (int id)
{
    for (auto* item : items)
        item->isSelected = false;

    // The loop does not stop at a match. If two rows share an id, both are marked and the later
    // one's text goes on the face, while Show scrolls to the first and puts the tick there.
    for (auto* item : items)
    {
        if (item->itemId == id)
        {
            item->isSelected = true;
            selectedText = item->getText();
        }
    }
}

void TvoCustomComboBox::itemChosen (int id)
{
    selectedId = id;
    markSelected (id);
    repaint();
    Hide();
    repaint();

    if (changeCallback)
    {
        // The copy keeps the function alive while it runs, even if the owner replaces
        // changeCallback or deletes the combo from inside it. For the same reason no member is
        // touched after the call.
        const auto callback = changeCallback;
        callback();
    }
}

//==============================================================================
void TvoCustomComboBox::Show()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // A size of 0 or less means the face's own size, and either is held to a maximum. The text is
    // 10 pixels lower than the row: a 30 pixel row gets a 20 pixel font.
    const auto rowHeight = juce::jmin (itemHeight > 0 ? itemHeight : getHeight(), maximumItemHeight);
    const auto listWidth = juce::jmin (itemWidth > 0 ? itemWidth : getWidth(), maximumItemWidth);
    const juce::Font itemFont ((float) (rowHeight - 10));

    auto firstSelected = -1;

    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items.getUnchecked (i);
        // Rows become children of the container here, not in addItem, so ones added since the last
        // opening join now.
        listContainer.addAndMakeVisible (item);
        item->setBounds (20, rowTop (i, rowHeight), listWidth - 20, rowHeight);
        item->setFont (itemFont);

        if (firstSelected < 0 && item->isSelected)
            firstSelected = i;
    }

    // Counts back from the bottom of the selected row. For the third row at 30 pixels this is 90 -
    // 5 - 15 = 70, so paint puts the tick at 68 to 84 within the row's 60 to 90. With no marked
    // row firstSelected + 1 is 0 and the result is negative.
    listContainer.checkMarkY = (menuMode || selectedId <= 0) ? 0
                                                             : rowTop (firstSelected + 1, rowHeight) - 5 - rowHeight / 2;
    listContainer.setSize (listWidth, rowTop (items.size(), rowHeight));
    listContainer.repaint();

    const auto listHeight = listContainer.getHeight();
    const auto top = getY();
    const auto bottom = getBottom();
    const auto parentHeight = parent->getHeight();
    const auto spaceBelow = parentHeight - bottom;

    int targetTop, targetHeight, startLine;

    // Opens below if there is more room there, if the list fits, or if forced. In a parent 400
    // high, a face at 300 to 330 leaves 70 below, so a list of 200 opens upward from 100. One of
    // 350 is cut to the 300 above, starting at 0, and scrolls.
    if (spaceBelow > top || listHeight < spaceBelow || forceOpenBelow)
    {
        opensUpward = false;
        targetTop = bottom;
        targetHeight = juce::jmin (bottom + listHeight, parentHeight) - bottom;
        startLine = bottom;
    }
    else
    {
        opensUpward = true;
        targetTop = juce::jmax (0, top - listHeight);
        targetHeight = juce::jmin (listHeight, top);
        startLine = top;
    }

    // Past the parent's right edge the whole list moves to the left of the face.
    auto targetLeft = getX();

    if (getX() + listWidth > parent->getWidth())
        targetLeft = getX() - listWidth;

    // The false leaves ownership with the combo, since the container is a member. The content has
    // to be set before the view position, which has no effect on an empty viewport.
    listViewport.setViewedComponent (&listContainer, false);
    // The list starts with no height on the edge that touches the face, so the animation appears
    // to pull it out from there.
    listViewport.setBounds (getX(), startLine, getWidth(), 0);
    listViewport.setViewPosition (0, firstSelected < 0 ? 0 : rowTop (firstSelected, rowHeight));

    parent->addAndMakeVisible (listViewport);
    listViewport.toFront (false);

    animator().animateComponent (&listViewport,
                                 { targetLeft, targetTop, listWidth, targetHeight },
                                 1.0f, animationTime, false, 0.0, 0.0);

    // Listening starts later so that the release that opened the list is not heard a second time
    // through the parent and taken as a click to close it.
    scheduleListStep (&TvoCustomComboBox::startListeningToParent);
}

void TvoCustomComboBox::scheduleListStep (void (TvoCustomComboBox::*step)())
{
    // Each new step makes the earlier ones stale. If Show takes number 5 and Hide takes 6 before
    // the delay is over, the call holding 5 does nothing and only finishClosing runs. The safe
    // pointer covers a combo deleted while waiting.
    const auto change = ++listChanges;
    juce::Component::SafePointer<TvoCustomComboBox> safeThis (this);

    juce::Timer::callAfterDelay (animationTime, [safeThis, change, step]
    {
        if (safeThis != nullptr && safeThis->listChanges == change)
            (safeThis.getComponent()->*step)();
    });
}

void TvoCustomComboBox::startListeningToParent()
{
    auto* parent = getParentComponent();

    // The parent may have changed since the last opening. Repeating the registration with the same
    // parent is harmless, as JUCE adds a listener only once; the true asks for events from nested
    // children too.
    if (listenedParent != nullptr && listenedParent != parent)
        listenedParent->removeMouseListener (this);

    if (parent != nullptr)
        parent->addMouseListener (this, true);

    listenedParent = parent;
    isOpen = true;
}

void TvoCustomComboBox::Hide()
{
    if (! isShowing())
        return;

    // Shrinks towards the side Show opened from, read from the face's present position. isOpen
    // stays true until finishClosing, so a second Hide in between just restarts the closing and
    // its delay.
    const auto edge = opensUpward ? getY() : getBottom();

    animator().animateComponent (&listViewport,
                                 { getX(), edge, getWidth(), 0 },
                                 1.0f, animationTime, false, 0.0, 0.0);

    scheduleListStep (&TvoCustomComboBox::finishClosing);
}

void TvoCustomComboBox::finishClosing()
{
    // Runs whether or not the combo is still showing: the owner may hide it right after
    // closing the list, and a list left behind would swallow the next click on the face.
    if (auto* holder = listViewport.getParentComponent())
        holder->removeChildComponent (&listViewport);

    // Ends the registration made in startListeningToParent. Clearing the pointer afterwards keeps
    // the destructor from using it again.
    if (listenedParent != nullptr)
        listenedParent->removeMouseListener (this);

    listenedParent = nullptr;
    isOpen = false;
}

bool TvoCustomComboBox::isPartOfList (const juce::Component* c) const
{
    // Null counts as outside, so losing the focus to no component at all closes an open list.
    if (c == nullptr)
        return false;

    if (c == &listViewport || c == &listContainer || listViewport.isParentOf (c))
        return true;

    // Rows are also checked by pointer, because one added while the list is open is not yet a
    // child of the container.
    for (auto* item : items)
        if (c == item)
            return true;

    return false;
}

//==============================================================================
void TvoCustomComboBox::mouseUp (const juce::MouseEvent& e)
{
    // While open, the combo also hears every mouse-up in its parent: anything outside the
    // list (the face included) closes it.
    if (e.eventComponent != this || isOpen)
    {
        // A click on the face can arrive twice, as the combo's own event and through the parent.
        // Both find isOpen still true, so the second cannot open the list again.
        if (! isPartOfList (e.eventComponent))
            Hide();

        return;
    }

    // With noDragConflict set, a release that moved beyond dragThreshold along either axis is
    // taken as a drag of the surroundings and opens nothing. Without it, any release on a closed
    // face opens the list.
    if (noDragConflict && PointerMovement::movedSincePress (e)
        && (std::abs (e.getDistanceFromDragStartX()) > dragThreshold
            || std::abs (e.getDistanceFromDragStartY()) > dragThreshold))
        return;

    Show();
}

void TvoCustomComboBox::paint (juce::Graphics& g)
{
    // In menu mode the face is invisible but still takes clicks, so the list opens over whatever
    // is drawn there.
    if (menuMode)
        return;

    const auto width = getWidth();
    const auto height = getHeight();

    g.fillAll (findColour (juce::Label::backgroundColourId));

    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    g.setColour (findColour (juce::ComboBox::textColourId));

    if (drawArrow)
    {
        // The chevron is 14 pixels wide and 5 high, centred 20 pixels from the right edge.
        const auto middle = (float) (height / 2);
        juce::Path chevron;
        chevron.startNewSubPath ((float) (width - 27), middle - 2.0f);
        chevron.lineTo ((float) (width - 20), middle + 3.0f);
        chevron.lineTo ((float) (width - 13), middle - 2.0f);
        g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Three quarters of the height inside a 4 pixel margin: a face 30 high gives 0.75 * 22 = 16.5.
    // The lower limit of 8 keeps the font at 6 or more on very low faces.
    font.setHeight (0.75f * (float) juce::jmax (height - 8, 8));
    g.setFont (font);
    g.drawFittedText (selectedText, 2, 2, width - 4, height - 4, juce::Justification::centredLeft, 1);
}

void TvoCustomComboBox::colourChanged()
{
    // The list's parts look their colours up on themselves, so they get copies.
    listContainer.setColour (juce::ComboBox::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    listContainer.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    listViewport.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    listViewport.setColour (juce::ComboBox::outlineColourId, findColour (juce::ComboBox::outlineColourId));

    listContainer.repaint();
    listViewport.repaint();
    repaint();
}

bool TvoCustomComboBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape closes only a settled list and only without modifiers. The method reports each key as
    // used, whether or not it did anything, so keys offered to this listener go no further.
    if (isOpen && key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
        Hide();

    return true;
}

void TvoCustomComboBox::globalFocusChanged (juce::Component* focusedComponent)
{
    // During an animation focus moves about as components come and go; only a settled
    // list closes on focus loss.
    if (isShowing() && isOpen && focusedComponent != this && ! isPartOfList (focusedComponent)
        && ! animator().isAnimating())
        Hide();
}
