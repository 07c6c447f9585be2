#include "DescriptionValues.h"
#include "PluginUI.h"

#include <gtest/gtest.h>

namespace
{
    /** The engine as the main component sets it up: visible at the origin of its parent,
        the tab bar hidden before the description is read. */
    struct InstallerInterface
    {
        InstallerInterface()
        {
            parent.setSize (1024, 768);
            parent.addAndMakeVisible (ui);
            ui.tabbedComponent->setTabBarDepth (0);
            ui.ParseXmlUI (DescriptionValues::getResourceText ("Fetchwright.xml"));
        }

        juce::Component parent;
        PluginUI ui;
    };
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

    auto* main = ui.tabbedComponent->getTabContentComponentByTabName ("MAIN");
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getName(), "panel_main");
    EXPECT_EQ (ui.tabbedComponent->getTabBackgroundColour (0).getARGB(), 0xFFF0F0F0u);
    EXPECT_EQ (ui.lastBounds, (PositionExpression::Bounds { 10, 738, 1004, 18 }));
}

TEST (InstallerDescription, PlacesTheBuiltWidgetsAtTheLayoutTableBounds)
{
    InstallerInterface installer;
    auto& ui = installer.ui;
    auto* main = ui.tabbedComponent->getTabContentComponentByTabName ("MAIN");

    const struct { const char* id; juce::Rectangle<int> bounds; } table[] =
    {
        { "lbl_Help",              { 924, 5, 100, 18 } },
        { "lbl_Title",             { 200, 30, 400, 36 } },
        { "btn_DownloadExtraFile", { 910, 688, 100, 30 } },
        { "lbl_CustomPath",        { 10, 738, 1004, 18 } },
    };

    for (const auto& row : table)
    {
        auto* widget = ui.getChildComponentByID (row.id, main, 0);
        ASSERT_NE (widget, nullptr) << row.id;
        EXPECT_EQ (widget->getBounds(), row.bounds) << row.id;
        EXPECT_TRUE (widget->isVisible()) << row.id;
    }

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
    EXPECT_EQ (path->getJustificationType(), juce::Label().getJustificationType());

    auto* download = dynamic_cast<juce::TextButton*> (ui.getChildComponentByID ("btn_DownloadExtraFile"));
    ASSERT_NE (download, nullptr);
    EXPECT_EQ (download->getButtonText(), "DOWNLOAD");
    EXPECT_EQ (download->findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF606060u);
    EXPECT_EQ (ui.getLabel ("label_for_btn_DownloadExtraFile"), nullptr);

    juce::StringArray reported;
    ui.valueCallback = [&reported] (const juce::String& code, const juce::String& id, double)
    {
        reported.add (code + " " + id);
    };

    ui.ShowHideChildComponentList ({ "cmb_SelectExtraFile", "btn_DownloadExtraFile" }, nullptr, false, 0);
    EXPECT_FALSE (download->isVisible());

    path->mouseUpCallback (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                             path, path, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (reported, juce::StringArray ({ "TVRX lbl_CustomPath" }));
}
