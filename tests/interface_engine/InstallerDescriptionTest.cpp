/*
 * Builds the installer's interface in-process from Fetchwright.xml and compares the result with
 * fixed expectations. The tests share a fixture that parses the description into a PluginUI under
 * a 1024 by 768 parent, so a test starts from a freshly built interface. One test counts typeface
 * requests during building and painting, one checks the top-level values and the tab, and the last
 * goes through the widgets. That last test then hides widgets, sets a switch and simulates a
 * click, recording what the value callback reports.
 */
#include "description/DescriptionValues.h"
#include "PluginUI.h"

#include <gtest/gtest.h>

namespace
{
    // Instantiations of this serve as plain function pointers in the layout table, so a row can
    // name its expected class. A subclass of Type passes too, and a null pointer gives false.
    template <typename Type>
    bool is (juce::Component* c) { return dynamic_cast<Type*> (c) != nullptr; }

    /** The engine as the main component sets it up: visible at the origin of its parent,
        the tab bar hidden before the description is read. */
    struct InstallerInterface
    {
        // Gives ui no size of its own, so the bounds the tests read come from PluginUI itself.
        InstallerInterface()
        {
            parent.setSize (1024, 768);
            parent.addAndMakeVisible (ui);
            ui.tabbedComponent->setTabBarDepth (0);
            ui.ParseXmlUI (DescriptionValues::getResourceText ("Fetchwright.xml"));
        }

        // Declared before ui, so ui is destroyed first and detaches from a parent that still
        // exists.
        juce::Component parent;
        PluginUI ui;
    };

    /** JUCE's default look, counting the typefaces JUCE asks it for. */
    struct CountingLookAndFeel final : juce::LookAndFeel_V4
    {
        // JUCE comes here when its typeface cache has no match, so the count is of cache misses,
        // not of fonts drawn.
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
        {
            ++typefacesMade;
            return juce::LookAndFeel_V4::getTypefaceForFont (font);
        }

        int typefacesMade = 0;
    };
}

TEST (InstallerDescription, IsBuiltWithoutATypefaceAndPaintedWithOne)
{
    // The program shows its window while JUCE still lists the installed fonts; the first
    // typeface waits for that list. Building the interface must not need one.
    CountingLookAndFeel look;
    // Must be in place before the interface is built, or requests made during parsing would go to
    // another look and not be counted.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    // A typeface cached earlier in the same process would be served without asking look. The zero
    // below would then prove nothing, and painting might not raise the count.
    juce::Typeface::clearTypefaceCache();

    {
        // The inner scope destroys the interface while look is still the default.
        InstallerInterface installer;
        EXPECT_EQ (look.typefacesMade, 0);

        // The check can see a typeface being made: painting the labels makes one.
        installer.parent.createComponentSnapshot (installer.parent.getLocalBounds());
        EXPECT_GT (look.typefacesMade, 0);
    }

    // Null restores JUCE's built-in default before look goes out of scope. The checks above are
    // EXPECTs, so a wrong count still reaches this line.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (InstallerDescription, GivesOneTabNamedMainWithoutTabBar)
{
    InstallerInterface installer;
    auto& ui = installer.ui;

    EXPECT_EQ (ui.productName, "Tarvello Installer");
    EXPECT_EQ (ui.productCode, "TVRX");
    EXPECT_EQ (ui.getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));
    EXPECT_EQ (ui.tabbedComponent->getTabNames(), juce::StringArray ({ "MAIN" }));
    EXPECT_EQ (ui.tabbedComponent->getTabBarDepth(), 0);

    // The tab is looked up by its caption, while the component inside carries a different name of
    // its own.
    auto* main = ui.tabbedComponent->getTabContentComponentByTabName ("MAIN");
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getName(), "panel_main");
    EXPECT_EQ (ui.tabbedComponent->getTabBackgroundColour (0).getARGB(), 0xFFF0F0F0u);
    // Equals the bounds of lbl_CustomPath, the last widget in the description.
    EXPECT_EQ (ui.lastBounds, (PositionExpression::Bounds { 10, 738, 1004, 18 }));
}

// The checks of the freshly built state come first, because the steps at the end change visibility
// and a switch.
TEST (InstallerDescription, PlacesTheBuiltWidgetsAtTheLayoutTableBounds)
{
    InstallerInterface installer;
    auto& ui = installer.ui;
    auto* main = ui.tabbedComponent->getTabContentComponentByTabName ("MAIN");

    // Bounds are relative to the widget's parent. For example, lbl_Help ends at 924 + 100 = 1024,
    // the right edge of the window, and the first two switches are 10 apart: 10 + 120 = 130, then
    // 140.
    const struct { const char* id; juce::Rectangle<int> bounds; bool (*hasItsType) (juce::Component*); } table[] =
    {
        { "btn_About",                { 5, 5, 186, 60 },     is<SingleFrameImgButton> },
        { "lbl_Help",                 { 924, 5, 100, 18 },   is<PluginUI::ClickableLabel> },
        { "lbl_Title",                { 200, 30, 400, 36 },  is<PluginUI::ClickableLabel> },
        { "btn_InstallAfterDownload", { 10, 688, 120, 30 },  is<TvoRockerSwitch> },
        { "btn_UseCustomPath",        { 140, 688, 120, 30 }, is<TvoRockerSwitch> },
        { "btn_ShowExtraFiles",       { 270, 688, 120, 30 }, is<TvoRockerSwitch> },
        { "cmb_SelectExtraFile",      { 400, 688, 500, 30 }, is<TvoCustomComboBox> },
        { "btn_DownloadExtraFile",    { 910, 688, 100, 30 }, is<juce::TextButton> },
        { "lbl_CustomPath",           { 10, 738, 1004, 18 }, is<PluginUI::ClickableLabel> },
    };

    juce::StringArray expectedOrder;

    for (const auto& row : table)
    {
        expectedOrder.add (row.id);
        auto* widget = ui.getChildComponentByID (row.id, main, 0);
        // Stops the test here, since the next checks dereference the widget.
        ASSERT_NE (widget, nullptr) << row.id;
        EXPECT_TRUE (row.hasItsType (widget)) << row.id;
        EXPECT_EQ (widget->getBounds(), row.bounds) << row.id;
        EXPECT_TRUE (widget->isVisible()) << row.id;
    }

    // The panel holds the nine in document order, each switch followed by its caption.
    juce::StringArray children;

    for (auto* child : main->getChildren())
        children.add (child->getComponentID());

    // An attached JUCE label joins its owner's parent, so the three captions are siblings of their
    // switches: 9 widgets + 3 captions = 12 ids.
    EXPECT_EQ (children, juce::StringArray ({ "btn_About", "lbl_Help", "lbl_Title",
                                              "btn_InstallAfterDownload", "label_for_btn_InstallAfterDownload",
                                              "btn_UseCustomPath", "label_for_btn_UseCustomPath",
                                              "btn_ShowExtraFiles", "label_for_btn_ShowExtraFiles",
                                              "cmb_SelectExtraFile", "btn_DownloadExtraFile", "lbl_CustomPath" }));

    const struct { const char* id; const char* caption; bool on; } switches[] =
    {
        { "btn_InstallAfterDownload", "RUN INSTALLER", true },
        { "btn_UseCustomPath",        "CUSTOM PATH",   false },
        { "btn_ShowExtraFiles",       "SHOW EXTRA",    false },
    };

    for (const auto& s : switches)
    {
        // The cast of a null pointer is null, so the one assertion below catches both a missing
        // widget and one of the wrong type.
        auto* rocker = dynamic_cast<TvoRockerSwitch*> (ui.getChildComponentByID (s.id));
        ASSERT_NE (rocker, nullptr) << s.id;
        EXPECT_EQ (rocker->getToggleState(), s.on) << s.id;
        EXPECT_EQ (rocker->onText, "YES") << s.id;
        EXPECT_EQ (rocker->offText, "NO") << s.id;
        EXPECT_EQ (rocker->onColour.getARGB(), 0xFF80F080u) << s.id;
        EXPECT_TRUE (rocker->paintFunction == &TvoRockerSwitch::paint_Version2) << s.id;
        EXPECT_FLOAT_EQ (rocker->cornerSize, 7.0f) << s.id;
        EXPECT_TRUE (rocker->fullSize) << s.id;

        auto* caption = ui.getLabel ("label_for_" + juce::String (s.id));
        ASSERT_NE (caption, nullptr) << s.id;
        EXPECT_EQ (caption->getText(), s.caption);
        EXPECT_EQ (caption->getAttachedComponent(), rocker);
        // Not on the left means JUCE places the caption above the switch.
        EXPECT_FALSE (caption->isAttachedOnLeft()) << s.id;
        EXPECT_EQ (caption->findColour (juce::Label::textColourId).getARGB(), 0xFF101010u);
    }

    auto* logo = dynamic_cast<SingleFrameImgButton*> (ui.getChildComponentByID ("btn_About"));
    ASSERT_NE (logo, nullptr);
    // This is the image's own size, not the button's: 680 x 219 is shown in 186 x 60, nearly the
    // same proportions (about 3.1 to 1).
    EXPECT_EQ (logo->image.getWidth(), 680);
    EXPECT_EQ (logo->image.getHeight(), 219);

    auto* extraFiles = dynamic_cast<TvoCustomComboBox*> (ui.getChildComponentByID ("cmb_SelectExtraFile"));
    ASSERT_NE (extraFiles, nullptr);
    EXPECT_EQ (ui.getLabel ("label_for_cmb_SelectExtraFile"), nullptr);
    EXPECT_EQ (extraFiles->animationTime, 150);
    EXPECT_EQ (extraFiles->findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (extraFiles->itemWidth, 500);
    EXPECT_EQ (extraFiles->itemHeight, 30);
    EXPECT_TRUE (extraFiles->items.isEmpty());
    EXPECT_TRUE (ui.dropShadowers.isEmpty());

    auto* help = dynamic_cast<PluginUI::ClickableLabel*> (ui.getLabel ("lbl_Help"));
    ASSERT_NE (help, nullptr);
    EXPECT_EQ (help->getText(), "Help?");
    EXPECT_FLOAT_EQ (help->getFont().getHeight(), 10.5f);
    EXPECT_TRUE (help->getFont().isItalic());
    EXPECT_EQ (help->getJustificationType(), juce::Justification (juce::Justification::centred));

    auto* title = dynamic_cast<PluginUI::ClickableLabel*> (ui.getLabel ("lbl_Title"));
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Downloader / Installer");
    EXPECT_TRUE (title->getFont().isBold());

    auto* path = dynamic_cast<PluginUI::ClickableLabel*> (ui.getLabel ("lbl_CustomPath"));
    ASSERT_NE (path, nullptr);
    EXPECT_EQ (path->getText(), "Destination: System Temporary Directory");
    // Compared with a fresh label, so the expectation is JUCE's own default rather than a value
    // written here.
    EXPECT_EQ (path->getJustificationType(), juce::Label().getJustificationType());

    auto* download = dynamic_cast<juce::TextButton*> (ui.getChildComponentByID ("btn_DownloadExtraFile"));
    ASSERT_NE (download, nullptr);
    EXPECT_EQ (download->getButtonText(), "DOWNLOAD");
    EXPECT_EQ (download->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF606060u);
    EXPECT_EQ (ui.getLabel ("label_for_btn_DownloadExtraFile"), nullptr);

    juce::StringArray reported;
    // Set after the description has been read, so the list starts with the actions below.
    ui.valueCallback = [&reported] (const juce::String& code, const juce::String& id, double)
    {
        reported.add (code + " " + id);
    };

    ui.ShowHideChildComponentList ({ "cmb_SelectExtraFile", "btn_DownloadExtraFile" }, nullptr, false, 0);
    EXPECT_FALSE (download->isVisible());
    EXPECT_FALSE (extraFiles->isVisible());

    // The application switches the custom path on this way: no report.
    ui.Update ("btn_UseCustomPath", 1.0, juce::dontSendNotification);
    // This switch was not in the hidden list, so it stays visible. It was off in the table above,
    // so being on now is the work of Update.
    EXPECT_TRUE (ui.getChildComponentByID ("btn_UseCustomPath")->isVisible());
    EXPECT_TRUE (dynamic_cast<juce::Button*> (ui.getChildComponentByID ("btn_UseCustomPath"))->getToggleState());

    // Calls the label's handler directly with a made-up single click at the origin, so no real
    // pointer or window is needed.
    path->mouseUpCallback (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                             path, path, juce::Time(), {}, juce::Time(), 1, false));
    // Exactly one entry also shows that hiding the widgets and the silent Update reported nothing.
    // The first word is the product code checked in the test above.
    EXPECT_EQ (reported, juce::StringArray ({ "TVRX lbl_CustomPath" }));
}
