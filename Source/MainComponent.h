#pragma once

#include "Catalogue/AppInfo.h"
#include "Catalogue/FileListStruct.h"
#include "Install/DownloadCleanUp.h"
#include "Install/InstallerWatch.h"
#include "Install/LaunchGate.h"
#include "Install/ToggleStateMirror.h"
#include "Screens/ClickableImage.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class AsyncCatalogueParse;
class AsyncHttpStringGet;
class PictureFetchPool;
class PluginUI;
class TvoFileDownloader;
class TvoCustomComboBox;
class TvoDialogWindow;

/**
    The window's content and the owner of all of the installer's state: the settings
    file, the interface built from the embedded description, the dialog window, the
    product grid, the catalogue entries, the installed products and every worker.

    Its constructor builds the interface and gathers the local facts (command line,
    download folder, installed products) before the window is shown, then posts "Start"
    to itself; the action-message handler is where work started on other threads comes
    back to the message thread.
*/
class MainComponent final : public juce::Component,
                            public juce::ActionListener,
                            public juce::ActionBroadcaster,
                            public juce::Timer,
                            public juce::KeyListener
{
public:
    /** One installed product, as read from an application bundle's property list. */
    using AppInfo = ::AppInfo;

    /** A product tile of the grid. */
    using ClickableImage = ::ClickableImage;

    /** Reads the program's command line as JUCE stores it. */
    MainComponent();

    /** Takes the command-line arguments (without the program path) explicitly: the first
        one, when not empty, switches on the unattended mode. */
    explicit MainComponent (const juce::StringArray& commandLineArguments);

    /** Closes the gate first: from then on no download hands anything to another program. */
    ~MainComponent() override;

    /** The program begins to close: an unpack under way stops, and nothing more is handed
        to another program (installer, file manager, document application). Any thread. */
    void beginShutdown();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The settings value of the key, or the given default when it is empty or missing. */
    juce::String GetGlobalOption (const juce::String& key, const juce::String& defaultValue);

    /** Downloads the catalogue entry with this index into the download folder, with the
        progress overlay, and installs or shows it when done. */
    void StartDownload (int index);

    /** The product name of the interface description, or an empty string without one. */
    juce::String getInterfaceProductName() const;

    /** When set, asked for the download folder in place of the system's folder chooser:
        it returns the chosen folder, or nothing for a cancel. The answer arrives on the
        message thread after the switch's click has been handled, as the chooser's does.
        Lets tests answer the chooser. */
    std::function<juce::Array<juce::File>()> folderChooserStandIn;

    //==============================================================================
    // Read-only views for the window and for tests.
    PluginUI* getInterface() const noexcept { return ui.get(); }
    TvoDialogWindow* getDialog() const noexcept { return dialog.get(); }
    TvoFileDownloader* getDownloader() const noexcept { return downloader.get(); }
    juce::Viewport& getProductViewport() noexcept { return productViewport; }
    juce::Component& getProductGrid() noexcept { return productGrid; }
    const juce::OwnedArray<ClickableImage>& getTiles() const noexcept { return tiles; }
    bool isParsingCatalogue() const;
    const juce::String& getDownloadFolder() const noexcept { return downloadFolder; }
    const juce::String& getAutoProduct() const noexcept { return autoProduct; }
    const juce::Array<AppInfo>& getInstalledApps() const noexcept { return installedApps; }
    juce::File getSettingsFile() const { return settings != nullptr ? settings->getFile() : juce::File(); }

    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 768;
    static constexpr const char* downloadFolderKey = "DownloadDestinationPath";
    static constexpr const char* temporaryFolderText = "Destination: System Temporary Directory";

private:
    void MakeUI();
    void Start();
    void FetchOnlineDatabase (std::function<void (const juce::String&)> resultHandler);
    void parseCatalogue (const juce::String& reply, const std::function<void (const juce::String&)>& resultHandler);
    void buildProductList (const juce::String& result);
    void clearCatalogue();
    void DownloadImage (FileListStruct& entry);
    void tileClicked (const juce::String& componentId, const juce::String& caption);
    void confirmDownload (int index, const juce::String& what);

    /** What the completion work of one download needs, copied when the download starts:
        it runs on the download's own thread while the message thread may change the
        members it was taken from. */
    struct FinishedDownload
    {
        juce::File file;
        bool inTemporaryFolder = false;
        juce::String autoProduct;
        juce::Component::SafePointer<MainComponent> owner;  ///< made on the message thread
    };

    void DownloadCompleted (const FinishedDownload& download);
    void handleInterfaceEvent (const juce::String& productCode, const juce::String& id, double value);
    void chooseDownloadFolder();
    void downloadFolderChosen (const juce::Array<juce::File>& results);
    void useTemporaryFolder();
    void confirmExtraFileDownload();
    static juce::String getTemporaryFolder();

    const juce::String siteUrl;
    const juce::String catalogueUrl;
    const juce::String downloadPingUrl;
    juce::String settingsFolder;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<DownloadCleanUp> downloadCleanUp;
    LaunchGate launchGate;
    std::unique_ptr<PluginUI> ui;
    std::unique_ptr<TvoDialogWindow> dialog;
    juce::Component productGrid;
    juce::Viewport productViewport;
    TvoCustomComboBox* extraCombo = nullptr;
    juce::Array<FileListStruct> files;
    std::unique_ptr<AsyncHttpStringGet> httpRequest;
    std::unique_ptr<TvoFileDownloader> downloader;
    std::unique_ptr<PictureFetchPool> picturePool;
    juce::OwnedArray<ClickableImage> tiles;
    std::unique_ptr<juce::XmlDocument> catalogueXml;
    std::unique_ptr<AsyncCatalogueParse> catalogueParse;
    std::unique_ptr<juce::FileChooser> folderChooser;
    std::unique_ptr<InstallerWatch> installerWatch;
    ToggleStateMirror runInstallerSwitch;
    juce::String downloadFolder;
    juce::String downloadedFilePath;
    juce::String autoProduct;
    juce::Array<AppInfo> installedApps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
