#include "FetchwrightApplication.h"

#include "MainComponent.h"
#include "Platform/FontListWarmUp.h"
#include "Platform/Platform.h"
#include "Platform/StartupTrace.h"

#include <iostream>

FetchwrightApplication::~FetchwrightApplication() = default;

const juce::String FetchwrightApplication::getApplicationName()
{
    return applicationName;
}

const juce::String FetchwrightApplication::getApplicationVersion()
{
    return applicationVersion;
}

bool FetchwrightApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void FetchwrightApplication::initialise (const juce::String&)
{
    // The font list is built while the display is opened, the interface built and the
    // window mapped; the first typeface waits for it (see WaitingLookAndFeel).
    FontListWarmUp::start();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // Without a display there is nothing to show a message in, and JUCE would crash
    // placing the window: say so on the terminal and end before any window is made.
    const auto displayProblem = Platform::findDisplayProblem();

    if (displayProblem.isNotEmpty())
    {
        std::cerr << displayProblem << std::endl;
        setApplicationReturnValue (1);
        quit();
        return;
    }

    queuedXEvents = std::make_unique<QueuedXEventDispatcher>();
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void FetchwrightApplication::shutdown()
{
    mainWindow.reset();
    queuedXEvents.reset();

    // The listing may still run when nothing drew text; the look goes once nothing uses it.
    FontListWarmUp::waitUntilReady();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void FetchwrightApplication::anotherInstanceStarted (const juce::String&)
{
}

void FetchwrightApplication::systemRequestedQuit()
{
    // No confirmation: a download or installer in progress does not hold the quit back.
    // The window is told at once, so that an unpack under way stops and nothing more is
    // launched while the loop winds down. From the download's thread (the unattended
    // end) the window is not touched; its destructor closes the gate all the same.
    if (juce::MessageManager::existsAndIsCurrentThread() && mainWindow != nullptr)
        mainWindow->beginShutdown();

    juce::MessageManager::getInstance()->stopDispatchLoop();
}

//==============================================================================
FetchwrightApplication::MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel()
                                .findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                            false)
{
    setUsingNativeTitleBar (true);

    // The component's constructor builds the interface before the window has content.
    mainComponent = std::make_unique<MainComponent>();
    setContentNonOwned (mainComponent.get(), true);

    setName (makeTitle (mainComponent->getInterfaceProductName()));
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());

    // The native window is made once, with its final title, size and style: a window
    // created empty and resized on its way to the screen was seen to keep a 128 x 128
    // frame under openbox when the machine was busy.
    addToDesktop();
    setVisible (true);
}

FetchwrightApplication::MainWindow::~MainWindow()
{
    // The main component goes first, stopping its workers; the window then finds no content.
    clearContentComponent();
    mainComponent.reset();
}

void FetchwrightApplication::MainWindow::beginShutdown()
{
    if (mainComponent != nullptr)
        mainComponent->beginShutdown();
}

void FetchwrightApplication::MainWindow::paintOverChildren (juce::Graphics&)
{
    // Called after the content and all its children have been painted.
    StartupTrace::getInstance().reachOnce ("first-paint");
}

void FetchwrightApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

juce::String FetchwrightApplication::MainWindow::makeTitle (const juce::String& productName)
{
    const auto name = productName.isNotEmpty() ? productName : juce::String (applicationName);
    return name + titleSeparator + applicationVersion;
}
