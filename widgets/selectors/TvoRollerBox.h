#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A click-to-cycle selector: a box showing a cycle icon at its left and the current
    item's text beside it. Each click (a press released without dragging) shows the
    next item, wrapping from the last to the first, and reports that item's id through
    changeCallback.

    Owners write the public members directly (changeCallback, backgroundColour,
    textColour, selectedIndex) and repaint after changing a colour. Message thread only.
*/
class TvoRollerBox : public juce::Component
{
public:
    /** One entry of the box. */
    struct ItemEntry
    {
        /** Shown in the box. */
        juce::String text;

        /** Reported after a click and matched by setSelectedId. */
        int id = 0;

        /** Kept with the item for the owner; the box does not use it. */
        juce::var value;
    };

    /** An empty box, black with white text, with the pointing-hand cursor. The owner sets
        its size. */
    TvoRollerBox();
    ~TvoRollerBox() override;

    /** Appends an item. */
    void addItem (const juce::String& text, int id, juce::var value);

    /** Shows the last item whose id equals this one; with no such item the shown item
        stays. Never runs changeCallback, whatever the notification says. */
    void setSelectedId (int id, juce::NotificationType notification = juce::dontSendNotification);

    /** The shown item, or nullptr when selectedIndex names none. */
    const ItemEntry* getSelectedItem() const noexcept;

    /** The icon as loaded, in its own 1024-unit square; painting never changes it. */
    const juce::Path& getIcon() const noexcept { return icon; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    //==============================================================================
    /** Pixels a press may move, in x or in y, and still count as a click. */
    int dragThreshold = 2;

    /** The items in the order added. */
    juce::Array<ItemEntry> items;

    /** Run after a click with the id of the item now shown (0 when there is none). */
    std::function<void (int id)> changeCallback;

    /** The current press may still become a click. */
    bool clickPending = false;

    /** Index of the shown item in items. */
    int selectedIndex = 0;

    /** Box fill. */
    juce::Colour backgroundColour { 0xFF000000 };

    /** Item text; the icon is drawn in this colour darkened by 0.4. */
    juce::Colour textColour { 0xFFFFFFFF };

    /** The icon in the stream format of juce::Path::loadPathFromData: two curved arrows
        around a circle in a 1024-unit square. */
    static const unsigned char pathData[];
    static const int pathDataSize;

private:
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TvoRollerBox)
};
