#include "TvoSlideMenu.h"

TvoSlideMenu::TvoSlideMenu (int width, int height, juce::String title, bool shouldUseBlur)
{
    setSize (width, height);
    addKeyListener (this);

    itemHeight = 30;
    itemSpacing = 0;
    panel.headerHeight = 30;
    animationTime = 250;

    // The cover goes in first, so that the drawer lies above it.
    cover.setBounds (0, 0, width, height);
    cover.addMouseListener (this, false);
    addChildComponent (cover);

    panel.title = title;
    panel.addMouseListener (this, false);
    addChildComponent (panel);

    setMenuSize (200, height);
    useBlur = shouldUseBlur;
    animator.addChangeListener (this);
}

TvoSlideMenu::~TvoSlideMenu()
{
    animator.cancelAllAnimations (false);
    animator.removeChangeListener (this);
    removeKeyListener (this);
    cover.removeMouseListener (this);
    panel.removeMouseListener (this);

    // From the last to the first.
    items.clear();
}

void TvoSlideMenu::setItemHeight (int height, int spacingPercent)
{
    itemHeight = height;
    itemSpacing = (int) ((double) height * juce::jlimit (0, 50, spacingPercent) / 100.0);
    panel.headerHeight = height;
    panel.repaint();
}

void TvoSlideMenu::setMenuSize (int width, int height)
{
    menuWidth = width;
    menuHeight = height;
    hiddenBounds = { -width, 0, width, height };
    shownBounds = { 0, 0, width, height };
    panel.setBounds (hiddenBounds);
    setVisible (false);
}

void TvoSlideMenu::addMenuItem (const juce::String& text, int id, const juce::String& shortcut)
{
    juce::Label* label = nullptr;

    if (text.startsWithChar ('-'))
    {
        label = items.add (std::make_unique<MenuSeparator> (text, menuColour.contrasting (0.25f)));
    }
    else
    {
        label = items.add (std::make_unique<MenuLabel> (text, id, shortcut));
        label->addMouseListener (this, false);
    }

    panel.addAndMakeVisible (label);
}

//==============================================================================
void TvoSlideMenu::layOutItems()
{
    const auto height = juce::jmax (0, itemHeight);
    auto y = panel.headerHeight + 5 + itemSpacing;

    for (auto* item : items)
    {
        item->setBounds (0, y, menuWidth, height);
        y += height + itemSpacing;
    }
}

juce::Image TvoSlideMenu::makeBlurredBackground()
{
    constexpr float scale = 0.25f;
    constexpr juce::int64 largestPicture = 4096 * 4096;

    auto* parent = getParentComponent();
    const auto w = getWidth();
    const auto h = getHeight();

    if (parent == nullptr || w < 8 || h < 8 || (juce::int64) w * h > largestPicture)
        return {};

    // Blurring a quarter-size copy costs a sixteenth, and scaling it up smooths it further.
    auto small = parent->createComponentSnapshot (getBoundsInParent(), true, scale);

    juce::ImageConvolutionKernel kernel (5);
    kernel.createGaussianBlur (2.0f);
    kernel.applyToImage (small, small, small.getBounds());

    return small.rescaled (w, h, juce::Graphics::highResamplingQuality);
}

void TvoSlideMenu::openMenu()
{
    animator.cancelAllAnimations (false);
    chosenId = -1;

    if (isVisible())
        setVisible (false);

    layOutItems();

    for (auto* item : items)
        item->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);

    cover.blurImage = useBlur ? makeBlurredBackground() : juce::Image();
    cover.showBlur = cover.blurImage.isValid();

    setVisible (true);
    toFront (false);

    const auto animated = animationTime > 0;

    cover.setAlpha (animated ? 0.0f : 1.0f);
    cover.setVisible (true);

    panel.setAlpha (1.0f);
    panel.setBounds (animated ? hiddenBounds : shownBounds);
    panel.setVisible (true);

    if (animated)
    {
        animator.animateComponent (&cover, cover.getBounds(), 1.0f, animationTime, false, 1.0, 1.0);
        animator.animateComponent (&panel, shownBounds, 1.0f, animationTime, false, 0.0, 0.0);
    }

    // Escape reaches the menu only while the focus lies in it.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
}

//==============================================================================
void TvoSlideMenu::mouseMove (const juce::MouseEvent& e)
{
    for (auto* item : items)
        item->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);

    const auto inPanel = panel.getLocalPoint (nullptr, e.getScreenPosition());

    if (auto* label = dynamic_cast<juce::Label*> (panel.getComponentAt (inPanel)))
        label->setColour (juce::Label::backgroundColourId, menuColour.brighter (0.4f));
}

void TvoSlideMenu::mouseDrag (const juce::MouseEvent& e)
{
    mouseMove (e);
}

void TvoSlideMenu::mouseUp (const juce::MouseEvent& e)
{
    close (&e);
}

bool TvoSlideMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! key.getModifiers().isAnyModifierKeyDown())
        close (nullptr);

    return true;
}

void TvoSlideMenu::close (const juce::MouseEvent* mouseUpEvent)
{
    // A second click while the drawer slides out would otherwise overwrite the choice.
    if (chosenId != -1 && animator.isAnimating())
        return;

    chosenId = -2;

    panel.setBounds (shownBounds);
    animator.animateComponent (&panel, hiddenBounds, 1.0f, animationTime, true, 0.0, 0.0);

    if (cover.isShowing() && animationTime > 0)
        animator.animateComponent (&cover, cover.getBounds(), 0.0f, animationTime, true, 1.0, 1.0);

    cover.setVisible (false);

    if (mouseUpEvent != nullptr)
    {
        const auto where = mouseUpEvent->getEventRelativeTo (&panel).position.roundToInt();
        auto endedOnOther = false;

        for (auto* child : panel.getChildren())
        {
            if (! child->getBounds().contains (where))
                continue;

            auto* label = dynamic_cast<juce::Label*> (child);

            if (label == nullptr)
            {
                endedOnOther = true;
                break;
            }

            chosenId = label->getComponentID().getIntValue();
        }

        if (! endedOnOther && chosenId == -1)
        {
            for (int i = 0; i < items.size(); ++i)
                if (mouseUpEvent->eventComponent == items.getUnchecked (i))
                    chosenId = i;
        }
    }

    // An item with id -1 under a release that began elsewhere would leave the menu
    // waiting for a choice with its drawer gone: it closes without one instead.
    if (chosenId == -1)
        chosenId = -2;
}

void TvoSlideMenu::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Once the menu has hidden itself, later change messages find nothing to finish, so
    // the choice is reported only once.
    if (animator.isAnimating() || ! isVisible() || chosenId == -1)
        return;

    setVisible (false);

    if (chosenId >= 0 && itemSelectedCallback)
        itemSelectedCallback (chosenId);
}

void TvoSlideMenu::resized()
{
    cover.setSize (getWidth(), getHeight());
}
