#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A drop-down list drawn by the widget library itself: a flat face showing the
    selected item's text and a chevron, and an item list that grows, animated, out of
    the face's lower or upper edge into the combo's parent.

    The list scrolls by dragging or with the mouse wheel (no scroll bar), marks the
    selected row with a check-mark icon, and shrinks back into the face when an item is
    chosen, when the user clicks anywhere else in the parent, or when keyboard focus
    moves elsewhere.

    Colours are looked up on the combo itself:
    - juce::Label::backgroundColourId: the face background;
    - juce::ComboBox::outlineColourId: the face and list outline;
    - juce::ComboBox::textColourId: text, chevron, check mark and scroll hints;
    - juce::ComboBox::backgroundColourId: the list background.

    The combo must live inside a parent component: the list is shown as the parent's
    top-most child. Everything runs on the message thread.

    Owners set the public data members directly (itemWidth, itemHeight, forceOpenBelow,
    changeCallback) and read selectedId and selectedText; a change takes effect at the
    next paint or opening.
*/
class TvoCustomComboBox : public juce::Component,
                          public juce::KeyListener,
                          public juce::FocusChangeListener
{
public:
    //==============================================================================
    /** The panel inside the list's viewport that holds the item labels and draws the
        check mark in the 20-pixel strip left of them. */
    class ListContainerComponent : public juce::Component
    {
    public:
        ListContainerComponent();

        void paint (juce::Graphics& g) override;

        /** Vertical reference of the check-mark icon in container coordinates; the
            icon fills the box (2, checkMarkY - 2, 16, 16). 0 or less draws no icon. */
        int checkMarkY = 0;

        /** The check-mark icon: a rounded square with the check cut out of it. */
        juce::Path checkMark;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContainerComponent)
    };

    //==============================================================================
    /** The list's scrolling view: draws the outline and, while nothing animates,
        arrows that hint at rows hidden above or below. */
    class ViewportWithOverlay : public juce::Viewport
    {
    public:
        ViewportWithOverlay() = default;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportWithOverlay)
    };

    //==============================================================================
    /** One item of the list: a label named and titled with the item text. The text
        "-" makes it a separator line that cannot be chosen. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& text, int id);
        ~ClickableLabel() override;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        int itemId;
        bool isSelected = false;
        bool isSeparator = false;

        /** Run with itemId on a click that was not a drag; empty for separators. */
        std::function<void (int id)> clickCallback;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    //==============================================================================
    /**
        @param animationTime    duration of the opening and closing animations, in ms
        @param drawArrow        draw the chevron on the face
        @param menuMode         draw no face and no check mark: the combo is an invisible
                                area that opens a menu
        @param noDragConflict   a press dragged more than dragThreshold pixels in x or y
                                does not open the list, so that scrolling an enclosing
                                view does not open it
    */
    TvoCustomComboBox (int animationTime, bool drawArrow, bool menuMode, bool noDragConflict);
    ~TvoCustomComboBox() override;

    /** Appends an item; it is placed in the list when the list opens. The text "-"
        makes a separator. The item takes the combo's current text colour. */
    void addItem (const juce::String& text, int id);

    /** Marks every item with this id and shows its text on the face. Reports nothing:
        changeCallback is not run, whatever the notification says. An id that no item
        has marks nothing and leaves selectedText as it was. */
    void setSelectedId (int id, juce::NotificationType notification = juce::dontSendNotification);

    /** Deletes every item and empties the face text; selectedId keeps its value. */
    void clear();

    /** Gives the face and every existing item this font. Opening the list gives the
        items a font sized to the row height. */
    void setFont (juce::Font& newFont);

    /** Opens the list (run by a click on the closed face). */
    void Show();

    /** Closes the list, animated; harmless while it is closed. */
    void Hide();

    //==============================================================================
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    /** Escape with no modifier closes an open list. Every key is consumed. The combo
        registers itself with no component: an owner that wants Escape to close the
        list adds it with juce::Component::addKeyListener. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Closes an open list when focus moves to anything outside it, unless a component
        animation is running on the desktop. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    //==============================================================================
    /** Pixels a click may move and still open the list when noDragConflict is set. */
    int dragThreshold = 5;

    /** Run after the user has chosen an item (never by setSelectedId). */
    std::function<void()> changeCallback;

    /** Set once an opening animation has had its full time, cleared once a closing one has. */
    bool isOpen = false;

    /** The last opening put the list above the face. */
    bool opensUpward = false;

    /** Always open the list below the face. */
    bool forceOpenBelow = false;

    bool noDragConflict;

    ListContainerComponent listContainer;

    /** Shows listContainer; a child of the combo's parent while the list is shown. */
    ViewportWithOverlay listViewport;

    /** Id of the selected item. */
    int selectedId = 0;

    /** The items, in the order they were added. */
    juce::OwnedArray<ClickableLabel> items;

    /** Font of the face text; its height follows the face height at every paint. */
    juce::Font font;

    int animationTime;
    bool drawArrow;
    bool menuMode;

    /** Row height in pixels; 0 or less means the combo's own height. Held to
        maximumItemHeight when the list opens. */
    int itemHeight = 0;

    /** List width in pixels; 0 or less means the combo's own width. Held to
        maximumItemWidth when the list opens. */
    int itemWidth = 0;

    /** The tallest row: no font is taller. */
    static constexpr int maximumItemHeight = 10000;

    /** The widest list. */
    static constexpr int maximumItemWidth = 100000;

    /** The tallest list (16,777,216 pixels): row positions and the list's height stay
        inside an int whatever the row height and the number of items; rows past it are
        not reached. */
    static constexpr int maximumListHeight = 1 << 24;

    /** Text of the selected item. */
    juce::String selectedText;

private:
    void itemChosen (int id);
    void markSelected (int id);
    void startListeningToParent();
    void finishClosing();
    bool isPartOfList (const juce::Component* c) const;

    // The parent whose mouse events the open list listens to: the listener is removed
    // from that very component even if the combo has moved or gone since.
    juce::Component::SafePointer<juce::Component> listenedParent;

    // Counts the openings and closings. Each schedules a delayed step; only the step of
    // the latest one acts, so an earlier Hide cannot remove a list that a later Show has
    // opened (nor an earlier Show reopen one that a later Hide has closed).
    juce::uint32 listChanges = 0;

    void scheduleListStep (void (TvoCustomComboBox::*step)());

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoCustomComboBox)
};
