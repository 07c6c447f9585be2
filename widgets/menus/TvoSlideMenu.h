#pragma once

#include "SlideMenuCover.h"
#include "SlideMenuLabel.h"
#include "SlideMenuPanel.h"
#include "SlideMenuSeparator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A drawer menu: a panel with a title header and a column of items that slides in at
    the left edge of the area the menu covers, over a layer that darkens (or shows a
    blurred picture of) whatever lies behind.

    openMenu() slides the drawer in, fades the cover in and lays the items out. A click
    anywhere on the menu, or Escape, slides the drawer out and fades the cover out; once
    every animation has ended the menu hides itself and reports the chosen item's id
    through itemSelectedCallback, exactly once. Clicks on separators do not reach the
    menu.

    Owners write the public members directly (menuColour, panel.colour followed by a
    repaint of the panel, animationTime, itemSelectedCallback). Message thread only.
*/
class TvoSlideMenu : public juce::Component,
                     public juce::KeyListener,
                     public juce::ChangeListener
{
public:
    using MenuPanel = SlideMenuPanel;
    using BackgroundCover = SlideMenuCover;
    using MenuLabel = SlideMenuLabel;
    using MenuSeparator = SlideMenuSeparator;

    /** A hidden menu of width x height pixels whose drawer, 200 pixels wide and as high
        as the menu, waits closed at the left. */
    TvoSlideMenu (int width, int height, juce::String title, bool useBlur);
    ~TvoSlideMenu() override;

    /** Sets the height of the items and of the header; the gap between items is
        spacingPercent (limited to 0 .. 50) percent of that height. */
    void setItemHeight (int height, int spacingPercent);

    /** Gives the drawer this size, puts it in its closed place and hides the menu. */
    void setMenuSize (int width, int height);

    /** Appends an item; a text beginning with "-" makes a separator whose caption is the
        text without its leading "-" characters. Items are placed by openMenu(). */
    void addMenuItem (const juce::String& text, int id, const juce::String& shortcut);

    /** Shows the menu over its parent and takes the keyboard focus: the cover fades in,
        the drawer slides in from the left, and the items are stacked below the header,
        itemHeight high and itemSpacing apart, as wide as the drawer. With useBlur the
        cover shows a blurred picture of what the menu covers in its parent. */
    void openMenu();

    /** True while the menu is open and no choice has been made. */
    bool isOpen() const noexcept { return isVisible() && chosenId == -1; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    /** Run with the chosen item's id once the menu has closed. */
    std::function<void (int id)> itemSelectedCallback;

    /** The sliding drawer, parent of the item labels. */
    MenuPanel panel;

    /** The layer behind the drawer. */
    BackgroundCover cover;

    /** The item labels and separators in the order added. */
    juce::OwnedArray<juce::Label> items;

    /** Base of the hover colour and of the separator colour. */
    juce::Colour menuColour { 0x00000000 };

    /** The drawer's place when closed and when open. */
    juce::Rectangle<int> hiddenBounds, shownBounds;

    int itemHeight = 30;
    int menuWidth = 200;
    int menuHeight = 0;
    int itemSpacing = 0;

    /** Duration of the slide and fade animations in milliseconds. */
    int animationTime = 250;

    /** The cover shows a blurred picture of the background instead of darkening it. */
    bool useBlur = false;

    /** -1: open, nothing chosen; -2: closed without a choice; 0 or more: the chosen id. */
    int chosenId = -1;

    /** The menu's own animator, which tells the menu when its animations end. */
    juce::ComponentAnimator animator;

private:
    void close (const juce::MouseEvent* mouseUpEvent);
    void layOutItems();
    juce::Image makeBlurredBackground();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoSlideMenu)
};
