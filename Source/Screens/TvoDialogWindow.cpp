#include "TvoDialogWindow.h"

#include <cmath>

namespace
{
    constexpr int buttonWidth = 120;
    constexpr int buttonHeight = 30;
    constexpr int fadeMilliseconds = 150;
    constexpr int noticeTickMilliseconds = 33;
    constexpr int busyTickMilliseconds = 40;
    constexpr float pendulumStep = 0.2f;

    const juce::Colour titleStripColour { 0xFFA0A0A0 };
    const juce::Colour textColour { 0xFFFAFAFA };
    const juce::Colour countdownColour { 0x80FFFFFF };

    /** Takes the message-manager lock for the calling thread. A worker's attempt gives up
        when its thread, or the pool job it is running, is asked to exit, so a thread being
        stopped from the message thread cannot deadlock here. */
    juce::MessageManagerLock lockMessageManager()
    {
        if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
            return juce::MessageManagerLock (job);

        return juce::MessageManagerLock (juce::Thread::getCurrentThread());
    }
}

TvoDialogWindow::TvoDialogWindow (bool isDraggable, bool isModal)
    : draggable (isDraggable), modal (isModal)
{
    setSize (defaultWidth, defaultHeight);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    okButton = std::make_unique<SquareButton> ("OK", 0);
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<SquareButton> ("Cancel", 0);
    cancelButton->setBounds (getWidth() - 160, getHeight() - 40, buttonWidth, buttonHeight);
    addChildComponent (*cancelButton);

    okButton->onMouseUp = [this] (const juce::MouseEvent&) { answer (true); };
    cancelButton->onMouseUp = [this] (const juce::MouseEvent&) { answer (false); };

    progressStep = (float) (getWidth() / 150);
}

TvoDialogWindow::~TvoDialogWindow()
{
    stopTimer();
    removeKeyListener (this);
}

void TvoDialogWindow::Open (int newMode, juce::String newTitle, juce::String newText, std::function<void (bool)> newOnClose)
{
    const auto lock = lockMessageManager();

    // The calling thread is being stopped: its news is stale, and handing it on could
    // land after a newer opening and replace it.
    if (! lock.lockWasGained())
        return;

    mode = newMode;
    title = std::move (newTitle);
    text = std::move (newText);
    onClose = std::move (newOnClose);
    progress = 0.0f;
    backgroundColour = findColour (juce::AlertWindow::backgroundColourId);

    setDescription ("Alert window: " + title + "Text: " + text);

    okButton->setVisible (true);

    // An open modal box stays modal through a re-opening: from a worker thread JUCE only
    // posts exitModalState, which would land after the re-entry below and leave the box
    // open but no longer modal.

    if (isTimerRunning())
        stopTimer();

    const auto buttonY = getHeight() - 40;

    switch (mode)
    {
        case notice:
        case errorNotice:
            okButton->setBounds ((getWidth() - buttonWidth) / 2, buttonY, buttonWidth, buttonHeight);
            cancelButton->setVisible (false);

            if (mode == notice)
                startTimer (noticeTickMilliseconds);
            else
                backgroundColour = juce::Colour (errorColour);
            break;

        case confirmation:
            okButton->setBounds (40, buttonY, buttonWidth, buttonHeight);
            cancelButton->setVisible (true);
            break;

        case busy:
            okButton->setVisible (false);
            cancelButton->setVisible (false);
            startTimer (busyTickMilliseconds);
            break;

        default:
            break;
    }

    repaint();
    centreWithSize (getWidth(), getHeight());

    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);

    // Keyboard focus can only go to a box that is on screen.
    const auto takeFocus = isShowing();
    toFront (takeFocus);

    if (modal && ! isCurrentlyModal (false))
        enterModalState (takeFocus, nullptr, false);
}

void TvoDialogWindow::Close()
{
    const auto lock = lockMessageManager();

    if (! lock.lockWasGained())
        return;

    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
    setVisible (false);

    // Hiding has already ended a modal state; this covers a box made modal while hidden.
    if (isCurrentlyModal (false))
        exitModalState (0);

    if (isTimerRunning())
        stopTimer();
}

void TvoDialogWindow::answer (bool accepted)
{
    // The callback may open the box again, which replaces onClose while it runs.
    const auto callback = onClose;

    Close();

    if (callback)
        callback (accepted);
}

//==============================================================================
bool TvoDialogWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
        answer (true);
    else if (key.getKeyCode() == juce::KeyPress::escapeKey)
        answer (false);

    return false;
}

void TvoDialogWindow::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        e.eventComponent->toFront (true);

    if (draggable)
        dragger.startDraggingComponent (this, e);
}

void TvoDialogWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (draggable)
        dragger.dragComponent (this, e, nullptr);
}

void TvoDialogWindow::timerCallback()
{
    if (mode == busy)
    {
        progress += pendulumStep;

        if (progress > juce::MathConstants<float>::pi)
            progress -= juce::MathConstants<float>::twoPi;

        repaint();
    }
    else if (mode == notice)
    {
        progress += progressStep;

        if (progress >= (float) getWidth())
        {
            stopTimer();
            Close();
        }

        repaint();
    }
}

void TvoDialogWindow::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    g.setColour (titleStripColour);
    g.fillRoundedRectangle (2.0f, 2.0f, w - 4.0f, 30.0f, 5.0f);

    g.setColour (textColour);
    g.setFont (22.0f);
    g.drawText (title, juce::Rectangle<int> (6, 4, getWidth() - 12, 30), juce::Justification::centredLeft, true);

    if (mode == notice)
    {
        g.setColour (countdownColour);

        if (w - progress > 0.0f)
            g.fillRoundedRectangle (2.0f, 2.0f, w - progress, 30.0f, 5.0f);
    }

    if (mode == busy)
    {
        const auto s = std::sin ((double) progress);
        const auto x = (float) ((1.0 + 0.2 * s) * (double) w * 0.5);
        const auto y = (float) (((double) h - 20.0) - 10.0 * s * s);

        g.setColour (textColour);
        g.drawLine ((float) (getWidth() / 2), 100.0f, x, y, 5.0f);
        g.fillEllipse (x - 20.0f, y - 20.0f, 40.0f, 40.0f);
    }

    g.setColour (textColour);
    g.setFont (16.0f);
    g.drawMultiLineText (text, 10, 60, getWidth() - 20);
}
