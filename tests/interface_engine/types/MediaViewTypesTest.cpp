// The keyboard, HTML view and web view element types.

#include "ElementTypeChecks.h"
#include "PixelChecks.h"
#include "../../widgets/PeerMouse.h"

#include "ScreenReader.h"
#include "Watchdog.h"

#include <chrono>
#include <thread>

using namespace elementTypes;

namespace
{
    // Builds one Keyboard parameter, with a place that fills 600 by 80 pixels unless the caller
    // gives another. The expected sizes in the tests rest on that width: 15 white keys, the number
    // from note 60 to 84, share 600 pixels, so a key is 40 wide. Changing the default place means
    // changing those numbers too.
    juce::String keyboard (const juce::String& id, const juce::String& attributes, const juce::String& place = "PosX=\"10\" PosY=\"10\" Width=\"600\" Height=\"80\"")
    {
        return parameter ("ID=\"" + id + "\" Type=\"Keyboard\" " + place, "<Keyboard " + attributes + "/>");
    }

    /** Whether a white key is painted held: JUCE fills a held white key with the key-down
        colour, while a free one runs to its own colour near its bottom. */
    bool paintsHeld (MidiKeyboardWithOverlays& keys, int note)
    {
        // The snapshot covers the local bounds from their origin, so the key's rectangle, which is
        // in the same coordinates, can be used directly as a pixel position. It renders the
        // component itself and needs no window.
        const auto image = keys.createComponentSnapshot (keys.getLocalBounds(), false);
        const auto key = keys.getRectangleForKey (note);
        const auto held = keys.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId);
        // The point lies 4 pixels above the key's bottom, below the reach of the black keys: at
        // height 80 they end near 49 (0.61 of it), and the sample is near 76. The note must be a
        // white key that is scrolled into view, or the pixel belongs to something else.
        return testing_support::colourNear (image, (int) key.getCentreX(), (int) key.getBottom() - 4, held);
    }

    // Counts the scroll buttons that JUCE adds as direct children of the keyboard. It reads each
    // button's own visible flag, so it also works for a keyboard that is on no window.
    int visibleButtons (const juce::Component& c)
    {
        int n = 0;

        for (auto* child : c.getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
                ++n;

        return n;
    }
}

TEST (ElementTypes, KeyboardsPlayIntoTheEnginesOneKeyState)
{
    // Each case pairs a name and the XML of its parameters with a check that gets the engine built
    // from them. An ASSERT inside a check returns from that lambda alone.
    runCases ({
        { "defaults",
          keyboard ("kb", ""),
          [] (PluginUI& ui)
          {
              auto* keys = find<MidiKeyboardWithOverlays> (ui, "kb");
              ASSERT_NE (keys, nullptr);
              EXPECT_TRUE (ui.keyboards.contains (keys));
              EXPECT_TRUE (keys->isVisible());
              EXPECT_EQ (keys->getBounds(), rect (10, 10, 600, 80));
              EXPECT_EQ (keys->getName(), "");
              EXPECT_EQ (keys->getTitle(), "");
              EXPECT_EQ (keys->getOrientation(), juce::KeyboardComponentBase::horizontalKeyboard);
              EXPECT_EQ (keys->getRangeStart(), 60);
              EXPECT_EQ (keys->getRangeEnd(), 84);
              EXPECT_EQ (keys->getLowestVisibleKey(), 60);
              EXPECT_EQ (keys->getMidiChannel(), 1);
              // The shown channels are a bit mask with channel 1 in bit 0, so channel 1 gives 1
              // here by 1 << 0, not because the two numbers are the same kind of value.
              EXPECT_EQ (keys->getMidiChannelsToDisplay(), 1);
              // 600 pixels over the 15 white keys shown by default; the scroll button is half a
              // key, 20.
              EXPECT_FLOAT_EQ (keys->getKeyWidth(), 40.0f);
              EXPECT_EQ (keys->getScrollButtonWidth(), 20);
              EXPECT_FLOAT_EQ (keys->getBlackNoteLengthProportion(), 0.61f);

              const auto white = juce::Colour (0xFFD0D0D0);
              EXPECT_EQ (keys->findColour (juce::MidiKeyboardComponent::whiteNoteColourId), white);
              // An alpha of zero makes the hover overlay invisible, so a key looks the same with
              // the pointer over it.
              EXPECT_EQ (keys->findColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId).getARGB(), 0x00FFFFFFu);
              EXPECT_EQ (keys->findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId), white.darker (0.4f));
              // The scroll buttons take the held-key colour at alpha 0xBF, about three quarters
              // opaque, so both follow from the white key colour.
              EXPECT_EQ (keys->findColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId),
                         white.darker (0.4f).withAlpha ((juce::uint8) 0xBF));
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "a wide range shows middle C first, a high one its own start",
          keyboard ("wide", "StartNote=\"36\" EndNote=\"96\" Scroll=\"true\" WhiteColor=\"0xFFF0E0D0\" VisibleNotes=\"20\"")
            + keyboard ("high", "StartNote=\"72\" EndNote=\"108\" Scroll=\"false\"", "PosX=\"10\" PosY=\"100\" Width=\"300\" Height=\"80\""),
          [] (PluginUI& ui)
          {
              auto* wide = find<MidiKeyboardWithOverlays> (ui, "wide");
              auto* high = find<MidiKeyboardWithOverlays> (ui, "high");
              ASSERT_TRUE (wide != nullptr && high != nullptr);
              // Note 60 lies within 36 to 96, so the view starts there and not at 36. For the
              // other keyboard 60 is below its start of 72, so it starts at 72.
              EXPECT_EQ (wide->getLowestVisibleKey(), 60);
              EXPECT_EQ (high->getLowestVisibleKey(), 72);
              // VisibleNotes sets the divisor: 600 / 20 = 30 pixels a key, and half of that, 15,
              // for the scroll button.
              EXPECT_FLOAT_EQ (wide->getKeyWidth(), 30.0f);
              EXPECT_EQ (wide->getScrollButtonWidth(), 15);
              EXPECT_EQ (wide->findColour (juce::MidiKeyboardComponent::whiteNoteColourId).getARGB(), 0xFFF0E0D0u);
              // The 36 white keys from 36 to 96 need 1080 pixels at 30 each. Starting at 60 in a
              // width of 600 leaves keys hidden on both sides, so both buttons show.
              EXPECT_EQ (visibleButtons (*wide), 2);
              // The 22 white keys from 72 to 108 do not fit in 300 pixels with 15 shown, so the
              // buttons are absent because Scroll is false, not for lack of keys to scroll to.
              EXPECT_EQ (visibleButtons (*high), 0);
          } },

        { "channel 3 shows the held keys of channel 3 only",
          keyboard ("kb", "Channel=\"3\""),
          [] (PluginUI& ui)
          {
              auto* keys = find<MidiKeyboardWithOverlays> (ui, "kb");
              ASSERT_NE (keys, nullptr);
              EXPECT_EQ (keys->getMidiChannel(), 3);
              // Channel 3 is bit 2 of the mask, which is 4.
              EXPECT_EQ (keys->getMidiChannelsToDisplay(), 1 << 2);

              // Both notes are held at once on different channels, so the checks below tell a
              // channel filter from a keyboard that paints whatever is held. Note 60 is held on
              // neither and serves as the control.
              ui.keyboardState.noteOn (3, 62, 1.0f);
              ui.keyboardState.noteOn (1, 64, 1.0f);
              EXPECT_TRUE (paintsHeld (*keys, 62));
              EXPECT_FALSE (paintsHeld (*keys, 64));
              EXPECT_FALSE (paintsHeld (*keys, 60));
              // Channel 0 stands for all 16 channels in JUCE's keyboard state, so this releases
              // both notes.
              ui.keyboardState.allNotesOff (0);
          } },

        { "two keyboards share one state and report each note once",
          keyboard ("one", "") + keyboard ("two", "", "PosX=\"10\" PosY=\"100\" Width=\"600\" Height=\"80\""),
          [] (PluginUI& ui)
          {
              auto* one = find<MidiKeyboardWithOverlays> (ui, "one");
              auto* two = find<MidiKeyboardWithOverlays> (ui, "two");
              ASSERT_TRUE (one != nullptr && two != nullptr);

              juce::StringArray messages;
              ui.midiMessageCallback = [&] (const juce::MidiMessage& m) { messages.add (m.getDescription()); };
              // The note goes straight into the shared state, not through either keyboard. Both
              // must paint it, yet the callback must see one message and not one for each
              // keyboard.
              ui.keyboardState.noteOn (1, 65, 0.5f);
              EXPECT_TRUE (paintsHeld (*one, 65));
              EXPECT_TRUE (paintsHeld (*two, 65));
              ui.keyboardState.noteOff (1, 65, 0.0f);
              EXPECT_FALSE (paintsHeld (*two, 65));
              // Velocity 0.5 becomes 64 of 127, and note 65 is F3 because JUCE's description
              // counts middle C as C3.
              EXPECT_EQ (messages, juce::StringArray ({ "Note on F3 Velocity 64 Channel 1", "Note off F3 Velocity 0 Channel 1" }));

              ui.suppressMidiOutput = true;
              ui.keyboardState.noteOn (1, 67, 0.5f);
              // The count stays at the two messages from before, so the note played while output
              // is suppressed was not reported.
              EXPECT_EQ (messages.size(), 2);
          } },

        { "without a widget element nothing is built",
          parameter ("ID=\"kb\" Type=\"Keyboard\""),
          [] (PluginUI& ui) { EXPECT_TRUE (ui.keyboards.isEmpty()); } },
    });
}

// Each row gives raw attributes and the values they must end up as. Ends in the wrong order are
// swapped and then limited to 0...127: 200 and 20 become 20 to 127. With 130 and 140 both ends
// become 127, which leaves no middle C to start at, so the view starts at 127. A count of visible
// notes below 1 falls back to 15 keys, hence 40 pixels, while 30 gives 20.
TEST (ElementTypes, KeyboardAttributesAreHeldToMidi)
{
    // A channel outside 1...16 would have made the shown-channel mask from an undefined
    // or meaningless shift; notes, a reversed range and no visible notes would have
    // broken JUCE's layout.
    const struct { const char* attributes; int start, end, lowest, channel; float keyWidth; } cases[] =
    {
        { "Channel=\"0\"",                        60, 84,  60, 1,  40.0f },
        { "Channel=\"-4\"",                       60, 84,  60, 1,  40.0f },
        { "Channel=\"17\"",                       60, 84,  60, 16, 40.0f },
        { "Channel=\"40\"",                       60, 84,  60, 16, 40.0f },
        { "Channel=\"99999999999\"",              60, 84,  60, 16, 40.0f },
        { "StartNote=\"96\" EndNote=\"36\"",      36, 96,  60, 1,  40.0f },
        { "StartNote=\"200\" EndNote=\"20\"",     20, 127, 60, 1,  40.0f },
        { "StartNote=\"-5\" EndNote=\"300\"",     0,  127, 60, 1,  40.0f },
        { "StartNote=\"130\" EndNote=\"140\"",    127, 127, 127, 1, 40.0f },
        { "VisibleNotes=\"0\"",                   60, 84,  60, 1,  40.0f },
        { "VisibleNotes=\"-3\"",                  60, 84,  60, 1,  40.0f },
        { "VisibleNotes=\"30\"",                  60, 84,  60, 1,  20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        // A new engine for each row keeps held notes and keyboards of one row out of the next.
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (keyboard ("kb", c.attributes))));

        auto* keys = find<MidiKeyboardWithOverlays> (ui, "kb");
        ASSERT_NE (keys, nullptr);
        EXPECT_EQ (keys->getRangeStart(), c.start);
        EXPECT_EQ (keys->getRangeEnd(), c.end);
        EXPECT_EQ (keys->getLowestVisibleKey(), c.lowest);
        EXPECT_EQ (keys->getMidiChannel(), c.channel);
        // Computed from the limited channel, so the shift stays within 0 to 15: the row with 40
        // expects 1 << 15.
        EXPECT_EQ (keys->getMidiChannelsToDisplay(), 1 << (c.channel - 1));
        EXPECT_FLOAT_EQ (keys->getKeyWidth(), c.keyWidth);
        EXPECT_EQ (keys->getScrollButtonWidth(), (int) (c.keyWidth / 2));

        // The keyboard shows the held keys of the channel it plays on.
        const auto note = juce::jlimit (c.start, c.end, 64);
        // Note 64 is moved into the row's range before it is played. It changes just for the range
        // 127 to 127, where it becomes 127, a G and so still a white key, as paintsHeld needs.
        ui.keyboardState.noteOn (c.channel, note, 1.0f);
        EXPECT_TRUE (paintsHeld (*keys, note));
        ui.keyboardState.allNotesOff (0);
    }
}

TEST (ElementTypes, KeyboardsStartAtMiddleCAndScrollWhateverTheirWidth)
{
    // Widths that 15 keys do not share out exactly, as 400 does not.
    for (const auto width : { 400, 401, 500, 613, 700, 1000 })
    {
        SCOPED_TRACE (width);
        PluginUI ui;
        ui.ParseXmlUI (fixtures::product (fixtures::panel (
            keyboard ("kb", "StartNote=\"36\" EndNote=\"96\"", "Width=\"" + juce::String (width) + "\" Height=\"80\""))));

        auto* keys = find<MidiKeyboardWithOverlays> (ui, "kb");
        ASSERT_NE (keys, nullptr);
        // The tolerance lets the key width be rounded to a fine fraction but not to whole pixels:
        // 400 / 15 is 26.667, and a width of 27 would be off by 0.333, far more than 1/32.
        EXPECT_NEAR (keys->getKeyWidth(), (float) width / 15.0f, 1.0f / 32.0f);
        EXPECT_EQ (keys->getLowestVisibleKey(), 60);

        // The three notes are white keys on both sides of middle C. Even from 71, the highest, 16
        // white keys remain up to 96, enough to fill the 15 shown, so each of them can be the
        // leftmost key.
        for (const auto note : { 62, 48, 71 })
        {
            keys->setLowestVisibleKey (note);
            // The comparison is exact, so a rounding error that shows the neighbouring key first
            // fails at the width where it occurs.
            EXPECT_EQ (keys->getLowestVisibleKey(), note);
        }
    }
}

TEST (ElementTypes, HtmlViewsShowTheirPageFromTheResources)
{
    runCases ({
        { "the help page, found by the last part of src",
          parameter ("ID=\"help\" Type=\"HtmlView\" Label=\"Help\" Shadow=\"0xFF000000,4,1,1\" PosX=\"20\" PosY=\"30\" Width=\"400\" Height=\"300\"",
                     "<HtmlView src=\"pages/help.html\"/>"),
          [] (PluginUI& ui)
          {
              auto* view = find<TvoHtmlTextEdit> (ui, "help");
              ASSERT_NE (view, nullptr);
              EXPECT_TRUE (ui.htmlViews.contains (view));
              EXPECT_TRUE (view->isVisible());
              EXPECT_EQ (view->getBounds(), rect (20, 30, 400, 300));
              EXPECT_EQ (view->getName(), "");
              EXPECT_EQ (view->getTitle(), "");
              // Without a Color attribute the background is opaque black.
              EXPECT_EQ (view->getEditor().findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xFF000000u);
              EXPECT_TRUE (view->showLinkTips);
              EXPECT_FALSE (view->isMobileStyle());
              EXPECT_TRUE (view->getEditor().areScrollbarsShown());

              // The text is what the editor shows after the page is read, so words of the page
              // must be there while a left-over tag would show as "<".
              const auto text = view->getEditor().getText();
              EXPECT_TRUE (text.contains ("Fetchwright help")) << text;
              EXPECT_TRUE (text.contains ("press INSTALL.")) << text;
              EXPECT_FALSE (text.contains ("<")) << text;
              // The caret stands at the start, not after the text that was put in.
              EXPECT_EQ (view->getEditor().getCaretPosition(), 0);
              // The parameter does give Label and Shadow, but this element type builds neither.
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
          } },

        { "mobile style without scroll bar, a page without folders",
          parameter ("ID=\"m\" Type=\"HtmlView\" Width=\"300\" Height=\"200\"",
                     "<HtmlView Color=\"0xFF203040\" Scroll=\"false\" MobileStyle=\"yes\" src=\"help.html\"/>"),
          [] (PluginUI& ui)
          {
              auto* view = find<TvoHtmlTextEdit> (ui, "m");
              ASSERT_NE (view, nullptr);
              EXPECT_EQ (view->getEditor().findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xFF203040u);
              EXPECT_FALSE (view->showLinkTips);
              EXPECT_TRUE (view->isMobileStyle());
              // In mobile style the scroll bar belongs to a separate viewport, so Scroll is
              // checked there and not on the editor as in the case before.
              EXPECT_FALSE (view->getMobileViewport().isVerticalScrollBarShown());
              // The same page as under "pages/help.html": folders in src play no part in finding
              // it.
              EXPECT_TRUE (view->getEditor().getText().contains ("Fetchwright help"));
          } },

        { "a missing page or none leaves the view empty",
          parameter ("ID=\"missing\" Type=\"HtmlView\"", "<HtmlView src=\"pages/absent.html\"/>")
            + parameter ("ID=\"none\" Type=\"HtmlView\"", "<HtmlView/>")
            + parameter ("ID=\"folder\" Type=\"HtmlView\"", "<HtmlView src=\"help.html/\"/>"),
          [] (PluginUI& ui)
          {
              // A view is built even when its page cannot be found. The count also keeps the loop
              // below from passing on an empty list.
              ASSERT_EQ (ui.htmlViews.size(), 3);

              for (auto* view : ui.htmlViews)
              {
                  SCOPED_TRACE (view->getComponentID());
                  // The third view names "help.html/": after its last slash nothing is left, so no
                  // page is found although help.html exists.
                  EXPECT_TRUE (view->getEditor().isEmpty());
                  EXPECT_EQ (view->getCharCount(), 0);
              }
          } },
    });
}

//==============================================================================
// Through a window: a key played with the pointer, and a page shown by WebKit.
namespace
{
    // Puts an engine on the desktop and records what its callbacks report. A test calls show()
    // first, then finds its elements and, if it needs a pointer, creates the mouse from the
    // engine. SetUp builds no engine, so both pointers stay null until then.
    class MediaViewsInWindow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // GoogleTest leaves out the test body after a skip here but still runs TearDown, where
            // resetting the null pointers does nothing.
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs an X display";
        }

        void show (const juce::String& parameters)
        {
            ui = std::make_unique<PluginUI>();
            // Both callbacks are in place before the XML is parsed, so a report made while the
            // elements are built would be recorded as well.
            ui->valueCallback = [this] (const juce::String&, const juce::String& id, double) { values.add (id); };
            ui->midiMessageCallback = [this] (const juce::MidiMessage& m) { messages.add (m.getDescription()); };
            ui->setTopLeftPosition (20, 20);
            // The engine gets its window before parsing, so the elements are added to a component
            // that already has a peer.
            ui->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            ui->setVisible (true);
            ui->ParseXmlUI (fixtures::product (fixtures::panel (parameters), "Name=\"Media\" Code=\"MED1\" Width=\"640\" Height=\"400\""));
        }

        void TearDown() override
        {
            // The mouse was made from the engine, so it goes first.
            mouse.reset();
            // The engine's callbacks write to values and messages. Those are declared after ui and
            // would be destroyed before it, so the engine is ended here while they still exist.
            ui.reset();
        }

        // The folder must be declared before tmpdir, whose initialiser asks for its path. Both
        // exist before show() can create an engine, and they outlast it because TearDown has
        // already destroyed it.
        testing_support::TemporaryFolder temp;
        testing_support::ScopedEnvironmentVariable tmpdir { "TMPDIR", temp.getFolder().getFullPathName() };
        std::unique_ptr<PluginUI> ui;
        std::unique_ptr<PeerMouse> mouse;
        juce::StringArray values, messages;
    };
}

TEST_F (MediaViewsInWindow, AKeyPlayedOnChannel3SoundsOnceAndShowsHeld)
{
    show (keyboard ("kb", "Channel=\"3\"") + keyboard ("other", "", "PosX=\"10\" PosY=\"100\" Width=\"600\" Height=\"80\""));
    auto* keys = find<MidiKeyboardWithOverlays> (*ui, "kb");
    auto* other = find<MidiKeyboardWithOverlays> (*ui, "other");
    ASSERT_TRUE (keys != nullptr && other != nullptr);
    mouse = std::make_unique<PeerMouse> (*ui);

    // The middle of the key is moved down to y = 70, since black keys cover the upper 49 or so of
    // the 80 pixels and could take the click.
    const auto key = mouse->at (*keys, keys->getRectangleForKey (64).getCentre().toInt().withY (70));
    mouse->move (key);
    mouse->down (key);
    ASSERT_EQ (messages.size(), 1);
    // The description is compared at its start and end because the velocity stands between them,
    // and that is left open.
    EXPECT_TRUE (messages[0].startsWith ("Note on E3 ")) << messages[0];
    EXPECT_TRUE (messages[0].endsWith (" Channel 3")) << messages[0];
    // The pointer's note arrives in the same state that the other tests write to directly, on the
    // keyboard's own channel.
    EXPECT_TRUE (ui->keyboardState.isNoteOn (3, 64));
    EXPECT_TRUE (paintsHeld (*keys, 64));
    EXPECT_FALSE (paintsHeld (*other, 64));     // it shows channel 1

    mouse->up (key);
    EXPECT_EQ (messages.size(), 2);
    EXPECT_TRUE (messages[1].startsWith ("Note off E3 ")) << messages[1];
    EXPECT_TRUE (messages[1].endsWith (" Channel 3")) << messages[1];
    EXPECT_FALSE (paintsHeld (*keys, 64));
    // Playing a key is reported as MIDI and not as a change of a parameter's value.
    EXPECT_TRUE (values.isEmpty());
}

TEST_F (MediaViewsInWindow, AnUnsetMidiCallbackDropsTheNote)
{
    show (keyboard ("kb", ""));
    // show() installs a callback, so it has to be cleared afterwards. The click below then plays a
    // note that has nowhere to be reported.
    ui->midiMessageCallback = nullptr;
    auto* keys = find<MidiKeyboardWithOverlays> (*ui, "kb");
    ASSERT_NE (keys, nullptr);
    mouse = std::make_unique<PeerMouse> (*ui);

    mouse->click (mouse->at (*keys, keys->getRectangleForKey (60).getCentre().toInt().withY (70)));
    EXPECT_TRUE (values.isEmpty());
    // The mask 0xFFFF covers all 16 channels, so the released note is not left held on any of
    // them.
    EXPECT_FALSE (ui->keyboardState.isNoteOnForChannels (0xFFFF, 60));
}

TEST (ElementTypes, WebViewsCanBeInertPlaceholders)
{
    // Hosts that may start no web process build a plain component in each web view's
    // place: no display is needed, no page is written.
    struct Placeholders
    {
        // The switch is static and so shared by every engine in the program. The destructor turns
        // it off however the test ends, so that later tests get real web views.
        Placeholders() { PluginUI::setWebViewsArePlaceholders (true); }
        ~Placeholders() { PluginUI::setWebViewsArePlaceholders (false); }
    } placeholders;

    // The folder may already hold files, so the test compares counts from before and after instead
    // of expecting it to be empty.
    const auto pagesBefore = juce::File (TvoCustomWebBrowser::getTempPath()).findChildFiles (juce::File::findFilesAndDirectories, true).size();

    runCases ({
        { "a view with a page and one without",
          parameter ("ID=\"web\" Type=\"CustomWebBrowser\" Label=\"Web\" Shadow=\"0xFF000000,4,1,1\" "
                     "PosX=\"40\" PosY=\"50\" Width=\"200\" Height=\"150\"",
                     "<CustomWebBrowser src=\"pages/panels_web.html\"/>")
            + parameter ("ID=\"blank\" Type=\"CustomWebBrowser\" PosX=\"300\" PosY=\"50\" Width=\"100\" Height=\"100\"", "<CustomWebBrowser/>"),
          [] (PluginUI& ui)
          {
              auto* view = ui.getChildComponentByID ("web");
              ASSERT_NE (view, nullptr);
              // A placeholder still carries the ID, bounds and visibility of its element, but it
              // is no browser, and it is listed apart from webBrowsers. Code that looks for a web
              // view by type finds none.
              EXPECT_EQ (dynamic_cast<juce::WebBrowserComponent*> (view), nullptr);
              EXPECT_TRUE (ui.webBrowsers.isEmpty());
              EXPECT_EQ (ui.webViewPlaceholders.size(), 2);
              EXPECT_TRUE (ui.webViewPlaceholders.contains (view));
              EXPECT_TRUE (view->isVisible());
              EXPECT_EQ (view->getBounds(), rect (40, 50, 200, 150));
              EXPECT_EQ (view->getNumChildComponents(), 0);
              EXPECT_TRUE (ui.labels.isEmpty());
              EXPECT_TRUE (ui.dropShadowers.isEmpty());
              // The element without src gets a placeholder in the same way as the one with a page.
              ASSERT_NE (ui.getChildComponentByID ("blank"), nullptr);
              EXPECT_EQ (ui.getChildComponentByID ("blank")->getBounds(), rect (300, 50, 100, 100));
          } },
    });

    EXPECT_EQ (juce::File (TvoCustomWebBrowser::getTempPath()).findChildFiles (juce::File::findFilesAndDirectories, true).size(), pagesBefore);
}

// Reads the screen, which no other window may cover meanwhile.
class MediaViewsOnScreen : public MediaViewsInWindow {};

TEST_F (MediaViewsOnScreen, WebViewsShowTheirPage)
{
    testing_support::ScreenReader screen;
    ASSERT_TRUE (screen.isOpen());

    show (parameter ("ID=\"web\" Type=\"CustomWebBrowser\" Label=\"Web\" Title=\"Page\" Shadow=\"0xFF000000,4,1,1\" "
                     "PosX=\"40\" PosY=\"50\" Width=\"200\" Height=\"150\"",
                     "<CustomWebBrowser src=\"pages/panels_web.html\"/>")
          + parameter ("ID=\"blank\" Type=\"CustomWebBrowser\" PosX=\"300\" PosY=\"50\" Width=\"100\" Height=\"100\"", "<CustomWebBrowser/>")
          + parameter ("ID=\"none\" Type=\"CustomWebBrowser\""));

    auto* view = find<TvoCustomWebBrowser> (*ui, "web");
    auto* blank = find<TvoCustomWebBrowser> (*ui, "blank");
    ASSERT_TRUE (view != nullptr && blank != nullptr);
    // Three parameters but two browsers: the one called "none" has no widget element, so nothing
    // is built for it.
    EXPECT_EQ (ui->webBrowsers.size(), 2);
    EXPECT_TRUE (ui->webBrowsers.contains (view));
    EXPECT_TRUE (view->isVisible());
    EXPECT_EQ (view->getBounds(), rect (40, 50, 200, 150));
    EXPECT_EQ (view->getName(), "");
    EXPECT_EQ (view->getTitle(), "");
    EXPECT_TRUE (ui->labels.isEmpty());
    EXPECT_TRUE (ui->dropShadowers.isEmpty());
    // The page has been copied to a file by now, and its text holds the colour that the screen is
    // searched for below. If this fails, the wait for the pixels has nothing to find.
    EXPECT_TRUE (view->getCurrentPage().loadFileAsString().contains ("#3060c0"));
    // With no src there is no file, which is what a default juce::File stands for.
    EXPECT_EQ (blank->getCurrentPage(), juce::File());

    // WebKit draws in a window of its own; the page is there once its colour shows.
    const auto inside = view->getScreenBounds().reduced (10);
    // The middle and two opposite corners must match at the same time, so a page that is drawn in
    // part does not count. The wait keeps messages running and gives up after 60 seconds.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return screen.pixelAt (inside.getCentre()) == 0x3060C0u
                                                          && screen.pixelAt (inside.getTopLeft()) == 0x3060C0u
                                                          && screen.pixelAt (inside.getBottomRight()) == 0x3060C0u; }, 60000))
        << "found 0x" << juce::String::toHexString ((int) screen.pixelAt (inside.getCentre()));
    testing_support::pump (300);
}

// The pages cannot load while the message thread is busy: the engine goes with both views'
// questions from WebKit still waiting. A hang ends the program, named, at the watchdog.
TEST (ElementTypes, AnEngineWithTwoWebViewsGoesWithin3sBeforeEitherPageLoaded)
{
    // This test does not use the window fixture, so it checks for a display and redirects TMPDIR
    // itself. The engine is declared after both and is gone before them.
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "the web view needs an X display";

    testing_support::TemporaryFolder temp;
    const testing_support::ScopedEnvironmentVariable tmpdir ("TMPDIR", temp.getFolder().getFullPathName());

    auto ui = std::make_unique<PluginUI>();
    ui->ParseXmlUI (fixtures::product (fixtures::panel (
        parameter ("ID=\"first\" Type=\"CustomWebBrowser\" PosX=\"0\" PosY=\"0\" Width=\"200\" Height=\"150\"",
                   "<CustomWebBrowser src=\"pages/panels_web.html\"/>")
      + parameter ("ID=\"second\" Type=\"CustomWebBrowser\" PosX=\"200\" PosY=\"0\" Width=\"200\" Height=\"150\"",
                   "<CustomWebBrowser src=\"pages/panels_web.html\"/>"))));
    // Makes sure that two real browsers exist; with fewer, the timing below would prove nothing
    // about two of them.
    ASSERT_EQ (ui->webBrowsers.size(), 2);
    // Sleeping, unlike pumping, handles no messages, so half a second passes for WebKit while its
    // questions go unanswered here.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));

    // The watchdog's 10 seconds lie well above the limit of 3, so a slow end, say 4 seconds, is
    // reported as an ordinary failure with its time, and just a real hang ends the program.
    const testing_support::Watchdog watchdog ("destroying the engine", 10000);
    const auto start = std::chrono::steady_clock::now();
    // Destroyed explicitly and not at the end of the scope, so that the clock can be read right
    // after it and the watchdog is still there meanwhile.
    ui.reset();
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    ::testing::Test::RecordProperty ("destroy_seconds", juce::String (seconds, 3).toStdString());
    EXPECT_LT (seconds, 3.0);
}
