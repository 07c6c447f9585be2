#include "PluginUI.h"

#include "description/DescriptionValues.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

// The media view element types: the on-screen keyboard, the HTML text view and the
// web view.

namespace
{
    constexpr int defaultVisibleNotes = 15;

    std::atomic<bool> webViewsArePlaceholders { false };

    /** A page resource as text, up to its first zero byte. */
    juce::String readPageText (const juce::String& fileName)
    {
        int size = 0;
        const auto* data = static_cast<const char*> (DescriptionValues::findResource (fileName, size));

        if (data == nullptr || size <= 0)
            return {};

        if (const auto* zero = static_cast<const char*> (std::memchr (data, 0, (size_t) size)))
            size = (int) (zero - data);

        return DescriptionValues::decodeText (data, size);
    }
}

void PluginUI::buildKeyboard (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;

    // JUCE asserts on notes outside MIDI and on a reversed range, and keeps a reversed
    // one; a description may hold either.
    auto startNote = juce::jlimit (0, 127, DescriptionValues::readPlainInteger (element.getStringAttribute ("StartNote", "60")));
    auto endNote = juce::jlimit (0, 127, DescriptionValues::readPlainInteger (element.getStringAttribute ("EndNote", "84")));

    if (startNote > endNote)
        std::swap (startNote, endNote);

    // The channel also becomes a bit of the shown-channel mask: outside 1...16 that
    // shift would be undefined or name no channel, so the channel is held there first,
    // as JUCE holds the one it plays on.
    const auto channel = juce::jlimit (1, 16, DescriptionValues::readPlainInteger (element.getStringAttribute ("Channel", "1")));
    const auto scroll = element.getBoolAttribute ("Scroll", true);
    const auto whiteColour = DescriptionValues::readColour (element.getStringAttribute ("WhiteColor", "0xFFD0D0D0"));
    auto visibleNotes = DescriptionValues::readPlainInteger (element.getStringAttribute ("VisibleNotes", "15"));

    // The width is shared out among the visible white keys; none or fewer would make
    // the keys infinitely wide.
    if (visibleNotes <= 0)
        visibleNotes = defaultVisibleNotes;

    auto* keyboard = placeWidget (keyboards,
                                  std::make_unique<MidiKeyboardWithOverlays> (keyboardState, juce::KeyboardComponentBase::horizontalKeyboard),
                                  info, Naming::none);

    // Every keyboard plays into the one state; a listener added twice is kept once, so
    // each note reaches the engine once.
    keyboardState.addListener (this);

    keyboard->setAvailableRange (startNote, endNote);
    keyboard->setScrollButtonsVisible (scroll);

    const auto pressed = whiteColour.darker (0.4f);
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, whiteColour);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00FFFFFF));
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, pressed);
    keyboard->setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, pressed.withAlpha ((juce::uint8) 0xBF));

    keyboard->setMidiChannel (channel);
    keyboard->setMidiChannelsToDisplay (1 << (channel - 1));

    // Kept to sixteenths of a pixel, which add up exactly: with a width such as 400 / 15,
    // neighbouring keys leave slivers between them that JUCE's layout finds no key in,
    // and it then pulls the view back to the range's start, so it never scrolls.
    const auto keyWidth = juce::jmax (1.0f, std::round ((float) info.width / (float) visibleNotes * 16.0f)) / 16.0f;
    keyboard->setKeyWidth (keyWidth);
    keyboard->setScrollButtonWidth ((int) (keyWidth / 2.0f));

    keyboard->setBlackNoteLengthProportion (0.61f);
    keyboard->setLowestVisibleKey (60);
}

void PluginUI::buildHtmlView (ParameterInfo& info)
{
    const auto& element = *info.widgetElement;
    const auto colour = DescriptionValues::readColour (element.getStringAttribute ("Color", "0xFF000000"));
    const auto scroll = element.getBoolAttribute ("Scroll", true);
    const auto mobile = element.getBoolAttribute ("MobileStyle", false);
    const auto source = element.getStringAttribute ("src");

    auto* view = placeWidget (htmlViews, std::make_unique<TvoHtmlTextEdit>(), info, Naming::none);
    view->getEditor().setColour (juce::TextEditor::backgroundColourId, colour);
    view->showLinkTips = ! mobile;
    view->setMobileStyle (mobile);
    view->setVerticalScrollBar (scroll);

    const auto page = readPageText (source.fromLastOccurrenceOf ("/", false, false));

    if (page.isNotEmpty())
    {
        view->Reset (false);
        view->appendHtml (page);
        view->getEditor().setCaretPosition (0);
    }
}

void PluginUI::setWebViewsArePlaceholders (bool placeholders) noexcept
{
    webViewsArePlaceholders = placeholders;
}

void PluginUI::buildCustomWebBrowser (ParameterInfo& info)
{
    const auto source = info.widgetElement->getStringAttribute ("src");

    if (webViewsArePlaceholders)
    {
        placeWidget (webViewPlaceholders, std::make_unique<juce::Component>(), info, Naming::none);
        return;
    }

    // These options only matter where JUCE uses that back end.
    const auto options = juce::WebBrowserComponent::Options()
                             .withBackend (juce::WebBrowserComponent::Options::Backend::webview2)
                             .withWinWebView2Options (juce::WebBrowserComponent::Options::WinWebView2()
                                                          .withBackgroundColour (juce::Colours::white));

    auto* browser = placeWidget (webBrowsers, std::make_unique<TvoCustomWebBrowser> (options), info, Naming::none);

    if (source.isNotEmpty())
        browser->loadFromResources (source);
}
