/*
 * Checks the main window's title and fixed shape, and that the content component takes its size of
 * 1024 by 768 by itself. The tests that open no window run without a display, while the one that
 * puts a window on the desktop skips itself when there is none. Both size checks repeat the same
 * numbers, so a change of size has to be made in each.
 */
#include "FetchwrightApplication.h"
#include "MainComponent.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST (MainWindow, TitleFollowsTheProductName)
{
    using Window = FetchwrightApplication::MainWindow;

    EXPECT_EQ (Window::makeTitle ("Tarvello Installer"), "Tarvello Installer v.1.0.0");
    EXPECT_EQ (Window::makeTitle ({}), "Fetchwright v.1.0.0");
}

TEST (MainWindow, IsAFixedCentredWindowAroundTheContent)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs an X display";

    FetchwrightApplication::MainWindow window ("Fetchwright");

    // The constructor was given "Fetchwright", so this shows that the title does not simply follow
    // that argument.
    EXPECT_EQ (window.getName(), "Tarvello Installer v.1.0.0");
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_NE (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());

    auto* content = dynamic_cast<MainComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getBounds().getWidth(), 1024);
    EXPECT_EQ (content->getBounds().getHeight(), 768);

    // Centred on the screen that holds it.
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    // Two pixels of slack cover the halves lost when an odd size is centred in whole pixels.
    EXPECT_NEAR (window.getBounds().getCentreX(), area.getCentreX(), 2);
    EXPECT_NEAR (window.getBounds().getCentreY(), area.getCentreY(), 2);
}

TEST (MainComponent, StandsAt1024By768)
{
    MainComponent component;
    EXPECT_EQ (component.getWidth(), 1024);
    EXPECT_EQ (component.getHeight(), 768);

    const auto image = component.createComponentSnapshot (component.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 1024);
    EXPECT_EQ (image.getHeight(), 768);
}
