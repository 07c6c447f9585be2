#include "MainComponent.h"

#include "Catalogue/AsyncCatalogueParse.h"
#include "Catalogue/CatalogueParser.h"
#include "Catalogue/InstalledProductScanner.h"
#include "Catalogue/ProductListBuilder.h"
#include "Install/InstallerLauncher.h"
#include "Network/AsyncHttpStringGet.h"
#include "Network/DownloadFolder.h"
#include "Network/PictureFetchPool.h"
#include "Platform/Platform.h"
#include "Platform/StartupTrace.h"
#include "Screens/ProductTilePlacer.h"
#include "Screens/ProductTileRenderer.h"
#include "Screens/TvoDialogWindow.h"
#include "Screens/TvoFileDownloader.h"
#include "SettingsFile.h"

#include "description/DescriptionValues.h"
#include "lists/TvoCustomComboBox.h"
#include "PluginUI.h"

namespace
{
    // With these values JUCE names the file Fetchwright.globals inside the given folder.
    juce::PropertiesFile::Options makeSettingsOptions (const juce::String& folder)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Fetchwright";
        options.filenameSuffix = ".globals";
        options.folderName = folder;  // absolute: takes the place of the library sub-folder
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        // A changed value is written about three seconds after the last change, so several changes
        // in a row cause one write.
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }
}

//==============================================================================
MainComponent::MainComponent()
    : MainComponent (juce::JUCEApplicationBase::getCommandLineParameterArray())
{
}

MainComponent::MainComponent (const juce::StringArray& commandLineArguments)
    : siteUrl (Platform::getServerRoot()),
      catalogueUrl (Platform::getCatalogueAddress()),
      downloadPingUrl (Platform::getDownloadCounterAddress())
{
    productViewport.setName ({});

    if (commandLineArguments.size() > 0 && commandLineArguments[0].isNotEmpty())
        autoProduct = commandLineArguments[0];

    settingsFolder = Platform::getUserApplicationDataFolder().getFullPathName() + "/Tarvello/Fetchwright/";
    settings = SettingsFile::open (makeSettingsOptions (settingsFolder));
    settings->save();

    // Temporary downloads are deleted at a later start, well after their installer has
    // had the chance to read them.
    downloadCleanUp = std::make_unique<DownloadCleanUp> (juce::File (settingsFolder).getChildFile (DownloadCleanUp::recordFileName));
    downloadCleanUp->removeDue();
    installerWatch = std::make_unique<InstallerWatch> (*downloadCleanUp);

    addKeyListener (this);
    setWantsKeyboardFocus (true);
    addActionListener (this);

    setSize (designWidth, designHeight);

    ui = std::make_unique<PluginUI>();
    addAndMakeVisible (*ui);
    ui->tabbedComponent->setTabBarDepth (0);

    MakeUI();

    productViewport.setViewedComponent (&productGrid, false);
    productViewport.setScrollBarsShown (true, false, true, false);
    productViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    if (auto* firstTab = ui->tabbedComponent->getTabContentComponent (0))
        firstTab->addAndMakeVisible (productViewport);

    resized();

    dialog = std::make_unique<TvoDialogWindow> (false, true);
    dialog->setSize (TvoDialogWindow::defaultWidth, TvoDialogWindow::defaultHeight);
    dialog->setTransform (juce::AffineTransform::scale (1.25f));
    ui->addChildComponent (*dialog);

    downloadFolder = getTemporaryFolder();
    SettingsFile::reload (*settings);

    const auto savedFolder = DownloadFolder::fromSavedValue (GetGlobalOption (downloadFolderKey, {}));

    // In unattended mode the saved folder is never used.
    if (savedFolder.isNotEmpty() && autoProduct.isEmpty())
    {
        downloadFolder = savedFolder;
        ui->Update ("btn_UseCustomPath", 1.0, juce::dontSendNotification);

        if (auto* label = ui->getLabel ("lbl_CustomPath"))
            label->setText ("Download to: " + downloadFolder, juce::dontSendNotification);
    }

    installedApps = InstalledProductScanner::scanApplicationRoots();

    sendActionMessage ("Start");
}

MainComponent::~MainComponent()
{
    stopTimer();

    // Completion work still running gives up at once instead of unpacking to the end
    // and starting an installer after the window has gone.
    beginShutdown();

    // Pictures still on their way are dropped and their transfers ended, and a parse
    // under way stops: nothing of them outlives this component.
    picturePool.reset();
    catalogueParse.reset();

    // The overlay goes first: deleting it waits for completion work still running on its
    // task thread, which uses the watch and the switch's copy. The other members then go
    // in reverse order; the engine's children that this component owns (viewport, dialog)
    // leave their parents before the engine itself is deleted.
    downloader.reset();
}

void MainComponent::beginShutdown()
{
    // DownloadCompleted passes this same gate to handleDownload, so closing it also reaches
    // completion work that has already begun.
    launchGate.close();
}

//==============================================================================
void MainComponent::MakeUI()
{
    // Parsing comes first, since the lookups by id below need the widgets to exist.
    ui->ParseXmlUI (DescriptionValues::getResourceText ("Fetchwright.xml"));

    for (const auto* id : { "cmb_SelectExtraFile", "btn_DownloadExtraFile" })
        if (auto* widget = ui->getChildComponentByID (id, nullptr, 0))
            widget->setVisible (false);

    // Owned by the engine, not by this pointer. It is null when the id is missing or belongs to
    // another type, so its users test it first.
    extraCombo = dynamic_cast<TvoCustomComboBox*> (ui->getChildComponentByID ("cmb_SelectExtraFile"));

    // The completion work reads the switch from the download's thread through this copy.
    if (auto* panel = ui->tabbedComponent->getTabContentComponentByTabName ("MAIN"))
        runInstallerSwitch.follow (dynamic_cast<juce::Button*> (ui->getChildComponentByID ("btn_InstallAfterDownload", panel, 0)));

    // Connected after the parse, so values set while the interface is being built do not arrive as
    // user actions.
    ui->valueCallback = [this] (const juce::String& productCode, const juce::String& id, double value)
    {
        handleInterfaceEvent (productCode, id, value);
    };
}

// Dispatches on the widget id alone and ignores ids it does not know. The value matters only for
// the two switches, where above 0 means on; a click on lbl_Title fetches the catalogue again.
void MainComponent::handleInterfaceEvent (const juce::String&, const juce::String& id, double value)
{
    if (id == "btn_About")
    {
        Platform::openWebPage (siteUrl);
    }
    else if (id == "lbl_Help")
    {
        Platform::openWebPage (Platform::getHelpPageAddress());
    }
    else if (id == "lbl_Title")
    {
        sendActionMessage ("Start");
    }
    else if (id == "btn_UseCustomPath")
    {
        if (value > 0)
            chooseDownloadFolder();
        else
            useTemporaryFolder();
    }
    else if (id == "lbl_CustomPath")
    {
        const juce::File folder (downloadFolder);

        // A folder that no longer exists, such as one on a disconnected drive, makes the click do
        // nothing.
        if (downloadFolder.isNotEmpty() && juce::File::isAbsolutePath (downloadFolder) && folder.exists())
            Platform::openDocument (folder);
    }
    else if (id == "btn_ShowExtraFiles")
    {
        if (value == 0.0 && extraCombo != nullptr)
            extraCombo->Hide();

        ui->ShowHideChildComponentList ({ "cmb_SelectExtraFile", "btn_DownloadExtraFile" }, nullptr, value > 0, 200);
    }
    else if (id == "btn_DownloadExtraFile")
    {
        confirmExtraFileDownload();
    }
}

void MainComponent::chooseDownloadFolder()
{
    if (folderChooserStandIn != nullptr)
    {
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MainComponent> (this)]
        {
            if (safeThis != nullptr && safeThis->folderChooserStandIn != nullptr)
                safeThis->downloadFolderChosen (safeThis->folderChooserStandIn());
        });

        return;
    }

    folderChooser = std::make_unique<juce::FileChooser> ("Select Destination Directory",
                                                         Platform::getUserDesktopFolder(),
                                                         juce::String(), true, false, this);

    folderChooser->launchAsync (juce::FileBrowserComponent::canSelectDirectories,
                                [safeThis = juce::Component::SafePointer<MainComponent> (this)] (const juce::FileChooser& chooser)
                                {
                                    if (safeThis != nullptr)
                                        safeThis->downloadFolderChosen (chooser.getResults());
                                });
}

void MainComponent::downloadFolderChosen (const juce::Array<juce::File>& results)
{
    if (! results.isEmpty())
    {
        // A chosen folder carries a trailing slash, while the temporary folder's path has none, so
        // makeTargetPath is given both forms.
        downloadFolder = results.getFirst().getFullPathName() + "/";
        settings->setValue (downloadFolderKey, downloadFolder);

        if (auto* label = ui->getLabel ("lbl_CustomPath"))
            label->setText ("Download to: " + downloadFolder, juce::dontSendNotification);

        return;
    }

    // Cancelled: the switch goes back off without telling anyone, and the saved folder stays.
    if (auto* panel = ui->tabbedComponent->getTabContentComponentByTabName ("MAIN"))
        if (auto* customPath = dynamic_cast<juce::Button*> (ui->getChildComponentByID ("btn_UseCustomPath", panel, 0)))
            customPath->setToggleState (false, juce::dontSendNotification);

    useTemporaryFolder();
}

// Changes only the folder in use and the label. The stored setting is left alone, so the next
// attended start takes up the saved folder again.
void MainComponent::useTemporaryFolder()
{
    downloadFolder = getTemporaryFolder();

    if (auto* label = ui->getLabel ("lbl_CustomPath"))
        label->setText (temporaryFolderText, juce::dontSendNotification);
}

void MainComponent::confirmExtraFileDownload()
{
    if (extraCombo == nullptr || extraCombo->selectedText.isEmpty())
    {
        dialog->Open (TvoDialogWindow::notice, "ERROR", "Please select a file from the list", nullptr);
        return;
    }

    // The combo's selected id serves as the index into files, just as a tile's component id does.
    confirmDownload (extraCombo->selectedId, extraCombo->selectedText);
}

// Must run on the message thread. The counter request takes the httpRequest slot, so a catalogue
// request still waiting there is dropped.
void MainComponent::StartDownload (int index)
{
    // Takes a copy, so a later refresh of files cannot change this download. With 5 entries,
    // indices 0 to 4 are accepted, while -1 and 5 give a default-constructed entry.
    const auto entry = juce::isPositiveAndBelow (index, files.size()) ? files.getReference (index) : FileListStruct();

    // The download counter; its reply is not looked at, so it is read no further than
    // a few kilobytes and no longer than the give-up.
    httpRequest = std::make_unique<AsyncHttpStringGet> (downloadPingUrl + entry.DIDN, [] (const juce::String&) {},
                                                        AsyncHttpStringGet::giveUpSeconds,
                                                        AsyncHttpStringGet::counterBodyLimit,
                                                        AsyncHttpStringGet::giveUpSeconds * 1000);

    // The previous overlay goes first: its completion work may still be running.
    downloader.reset();
    // Brings the copy up to date before the new download's thread can read it; buildProductList
    // may have just set the switch without notification.
    runInstallerSwitch.refresh();

    const juce::URL url (entry.FileURL);
    downloadedFilePath = TvoFileDownloader::makeTargetPath (downloadFolder, url);

    FinishedDownload finished;
    finished.file = downloadedFilePath.isNotEmpty() ? juce::File (downloadedFilePath) : juce::File();
    // Decided now, because the user may pick another folder while the download is running.
    finished.inTemporaryFolder = DownloadCleanUp::isTemporaryDownload (downloadFolder, downloadedFilePath);
    finished.autoProduct = autoProduct;
    finished.owner = this;

    downloader = std::make_unique<TvoFileDownloader> (url, finished.file, entry.name + " - ");
    downloader->dialog = dialog.get();
    // Posted, so that the fade begins from the message loop and not inside the overlay's own
    // callback.
    downloader->onClose = [this] { sendActionMessage ("CloseDownloader"); };
    downloader->onCompleted = [this, finished] (TvoFileDownloader&) { DownloadCompleted (finished); };
    downloader->Start (*ui);
}

void MainComponent::DownloadCompleted (const FinishedDownload& download)
{
    // On the download's task thread: only the copies, the thread-safe switch copy, the
    // watch and posted messages are used here.
    sendActionMessage ("CloseDialog");

    auto outcome = InstallerLauncher::handleDownload (download.file, runInstallerSwitch.get(), download.autoProduct, launchGate);

    if (outcome.shouldWatch())
    {
        installerWatch->watch (std::move (outcome.launcher), download.file, download.inTemporaryFolder, download.autoProduct);

        juce::MessageManager::callAsync ([owner = download.owner]
        {
            if (owner != nullptr)
                owner->startTimer (1000);
        });
    }

    if (outcome.action == InstallerLauncher::Action::stoppedForShutdown)
        installerWatch->keepUnlaunched (download.file, download.inTemporaryFolder);

    // Posted after "CloseDialog", so the error takes the dialog once it has closed.
    // Unattended mode stays open with it, as after any other failure.
    if (outcome.action == InstallerLauncher::Action::unpackingFailed)
    {
        juce::MessageManager::callAsync ([owner = download.owner, text = InstallerLauncher::describeUnpackingFailure (outcome.unpacking)]
        {
            if (owner != nullptr && owner->dialog != nullptr)
                owner->dialog->Open (TvoDialogWindow::errorNotice, "INSTALL ERROR", text, nullptr);
        });
    }

    if (outcome.quitNow)
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
}

juce::String MainComponent::getTemporaryFolder()
{
    return DownloadFolder::getTemporaryFolder();
}

juce::String MainComponent::GetGlobalOption (const juce::String& key, const juce::String& defaultValue)
{
    const auto value = settings != nullptr ? settings->getValue (key, {}) : juce::String();
    return value.isNotEmpty() ? value : defaultValue;
}

juce::String MainComponent::getInterfaceProductName() const
{
    return ui != nullptr ? ui->productName : juce::String();
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void MainComponent::resized()
{
    if (ui == nullptr)
        return;

    // The smaller ratio wins so that the whole design fits: a 2048 by 1152 window gives 1.5 by
    // height and 2 by width, so 1.5 is used.
    const auto scale = juce::jmin ((float) getHeight() / (float) designHeight,
                                   (float) getWidth() / (float) designWidth);

    ui->setTransform (juce::AffineTransform::scale (scale));
    // Centring takes the component's transform into account, so the scale has to be set first.
    ui->centreWithSize (ui->getWidth(), ui->getHeight());

    // At the design size of 1024 by 768 this gives an area of 1004 by 566.
    productViewport.setBounds (10, 80, getWidth() - 20, getHeight() - 202);
    // The viewport scrolls by moving the grid, so keeping its position keeps the scroll offset.
    // Only the width follows the window; the height is left as it is.
    productGrid.setBounds (productGrid.getX(), productGrid.getY(),
                           getWidth() - 20 - productViewport.getScrollBarThickness(),
                           productGrid.getHeight());
}

void MainComponent::actionListenerCallback (const juce::String& message)
{
    if (message == "Start")
    {
        Start();
    }
    else if (message == "CloseDownloader")
    {
        if (downloader != nullptr)
            downloader->FadeOut();
    }
    else if (message == "CloseDialog")
    {
        if (dialog != nullptr)
            dialog->Close();
    }
}

//==============================================================================
void MainComponent::Start()
{
    // The busy dialog stays up during fetch and parse, until buildProductList closes it or opens a
    // notice in its place.
    dialog->Open (TvoDialogWindow::busy, "Please wait...", "Downloading file list...", nullptr);
    FetchOnlineDatabase ([this] (const juce::String& result) { buildProductList (result); });
}

void MainComponent::FetchOnlineDatabase (std::function<void (const juce::String&)> resultHandler)
{
    // Replacing the request drops the previous one and whatever it has not delivered
    // yet, a reply still being parsed included.
    catalogueParse.reset();
    // The worker also reports its own timeout as a text starting with "Error", so a connection
    // that never answers still reaches the result handler.
    httpRequest = std::make_unique<AsyncHttpStringGet> (catalogueUrl,
                                                        [this, resultHandler] (const juce::String& reply)
                                                        {
                                                            parseCatalogue (reply, resultHandler);
                                                        },
                                                        2);
}

void MainComponent::parseCatalogue (const juce::String& reply, const std::function<void (const juce::String&)>& resultHandler)
{
    // An error text is handed on at once; it is never parsed and keeps the document.
    if (reply.startsWith ("Error"))
    {
        resultHandler (CatalogueParser::parse (reply).result);
        return;
    }

    // The parse runs on a thread of its own, so that a large reply never holds up the
    // window. Replacing the parse drops the outcome of the one before; the object goes
    // with this component, so the outcome never reaches a deleted one.
    catalogueParse = std::make_unique<AsyncCatalogueParse> (reply, [this, resultHandler] (AsyncCatalogueParse::Outcome& outcome)
    {
        catalogueXml = std::move (outcome.document);

        // Any other result leaves the previous entries, tiles and combo items in place and usable.
        if (outcome.parsed.result == "OK")
        {
            // The old tiles and combo items go before files is replaced, as their ids are indices
            // into the old array.
            clearCatalogue();
            files = std::move (outcome.parsed.files);
        }

        // Called last, because buildProductList reads the files stored just above.
        resultHandler (outcome.parsed.result);
    });
}

void MainComponent::clearCatalogue()
{
    files.clear();

    // Pictures still on their way go first, so that no tile is placed afterwards; the
    // tiles are deleted from the last to the first.
    if (picturePool != nullptr)
        picturePool->cancelAll();

    tiles.clear();

    if (extraCombo != nullptr)
    {
        extraCombo->Hide();
        extraCombo->clear();
    }
}

// Expects files to be filled already when the result is "OK".
void MainComponent::buildProductList (const juce::String& result)
{
    if (auto notice = ProductListBuilder::getNoticeFor (result))
    {
        dialog->Open (TvoDialogWindow::notice, notice->title, notice->text, nullptr);
        return;
    }

    if (result != "OK")
        return;

    auto list = ProductListBuilder::build (files, installedApps, autoProduct, Platform::countsAsMac());

    // The number is announced before the first picture is requested. Entries without a picture
    // address are left out: 12 entries, 2 of them without one, announce 10.
    StartupTrace::getInstance().expectTiles ((int) std::count_if (list.mainList.begin(), list.mainList.end(), [] (const FileListStruct& entry)
    {
        return AsyncImageDownloader::isPictureAddress (entry.ImageURL);
    }));

    // The entries belong to the local list, which ends with this method, while pictures arrive
    // later; a tile callback must not depend on the entry staying alive.
    for (auto& entry : list.mainList)
        DownloadImage (entry);

    if (extraCombo != nullptr)
    {
        for (const auto& item : list.extraFiles)
            extraCombo->addItem (item.text, item.id);

        // Selected after the items are added, since the id has to be in the combo by then.
        extraCombo->setSelectedId (list.extraFileIdToSelect);
    }

    // Closed before an unattended download starts, because the overlay is given this same dialog.
    dialog->Close();

    // A negative index means there is nothing to download unattended. Otherwise the install switch
    // is turned on first, so that StartDownload's refresh picks it up, and no confirmation is
    // asked.
    if (list.unattendedIndex >= 0)
    {
        ui->Update ("btn_InstallAfterDownload", 1.0, juce::dontSendNotification);
        StartDownload (list.unattendedIndex);
    }
}

void MainComponent::DownloadImage (FileListStruct& entry)
{
    auto onClick = [safeThis = juce::Component::SafePointer<MainComponent> (this)] (const juce::String& id, const juce::String& caption)
    {
        if (safeThis != nullptr)
            safeThis->tileClicked (id, caption);
    };

    // A few threads fetch every picture; the tile keeps only the picture at its size.
    if (picturePool == nullptr)
        picturePool = std::make_unique<PictureFetchPool>();

    picturePool->fetch (entry.ImageURL, ProductTileRenderer::fitPicture,
                        [this, entry, onClick = ProductTilePlacer::TileClickHandler (std::move (onClick))] (const juce::Image& fitted)
                        {
                            ProductTilePlacer::placeTile (tiles, productGrid, fitted, entry, onClick);
                        });
}

void MainComponent::tileClicked (const juce::String& componentId, const juce::String& caption)
{
    // Component ids must be numeric: "7" selects entry 7, but text without a number would become
    // 0, the first entry.
    confirmDownload (componentId.getIntValue(), caption);
}

void MainComponent::confirmDownload (int index, const juce::String& what)
{
    // Read only for the wording of the question. The completion work consults the switch's copy
    // when the download has ended, so a change made in between still counts.
    auto* install = dynamic_cast<juce::Button*> (ui->getChildComponentByID ("btn_InstallAfterDownload"));
    const auto installs = install != nullptr && install->getToggleState();

    dialog->Open (TvoDialogWindow::confirmation, "Are you sure?",
                  juce::String ("Click OK if you wish to download") + (installs ? " and install" : "") + ":\n\n" + what,
                  [safeThis = juce::Component::SafePointer<MainComponent> (this), index] (bool confirmed)
                  {
                      if (confirmed && safeThis != nullptr)
                          safeThis->StartDownload (index);
                  });
}

// Runs once a second while a launched installer is being watched. A running installer keeps the
// timer going; any other answer stops it, and endedQuit also closes the application.
void MainComponent::timerCallback()
{
    const auto tick = installerWatch->tick();

    if (tick == InstallerWatch::Tick::running)
        return;

    stopTimer();

    if (tick == InstallerWatch::Tick::endedQuit)
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
}

bool MainComponent::isParsingCatalogue() const
{
    return catalogueParse != nullptr && catalogueParse->isParsing();
}

bool MainComponent::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // False leaves the key unused, so JUCE goes on offering it to other handlers.
    return false;
}
