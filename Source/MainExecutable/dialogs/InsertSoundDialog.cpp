/*
 * Implements the sound sheet. CWhiteboardSoundTarget passes the dialog's page queries to the page
 * engine's selection commands. InsertSoundDialog builds its window once, and at each activation it
 * reads the selection's sound token and launch type, then derives every control's state from two
 * path fields and m_launchType. The modeless chooser reports back through didFinishChoosingFile.
 * OK and Remove both go through attachSound, which either writes a working-folder token to the
 * selected objects or, with nothing selected, adds a new sound object inside the current page
 * controller's undo group. closeAndEndModal stops any preview and tears down the chooser before
 * the sheet closes.
 */
#include "dialogs/InsertSoundDialog.h"

#include "annotations/IAnnotation4Base.h"
#include "annotations/ITempFileManager.h"
#include "dialogs/DialogButtonRow.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/ExternalDataConverter.h"
#include "pageengine/IFileConverter.h"
#include "pageengine/IPageCommands.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageengine/ISoundPlayer.h"
#include "shell/Localization.h"
#include "shell/LocalizedWindow.h"
#include "shell/QtText.h"
#include "shell/Settings.h"
#include "shell/SoundPlayer.h"

#include <QButtonGroup>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ------------------------------------------------------------ the page

HRESULT CWhiteboardSoundTarget::GetSelectedItemsProperty(CAnnProp* prop)
{
    // Each forwarder checks the page pointer first. With no page set, HRESULT calls answer
    // E_POINTER, the count is 0, the queries are false, and the void calls do nothing.
    return m_pPage != nullptr ? m_pPage->SelectionCommands().GetSelectedItemsProperty(prop) : E_POINTER;
}

UINT CWhiteboardSoundTarget::GetSelectedAnnotationCount()
{
    return m_pPage != nullptr ? m_pPage->SelectionCommands().GetSelectedAnnotationCount() : 0;
}

HRESULT CWhiteboardSoundTarget::GetSelectedAnnotations(CAnnotationArray& objects)
{
    return m_pPage != nullptr ? m_pPage->SelectionCommands().GetSelectedAnnotations(objects) : E_POINTER;
}

bool CWhiteboardSoundTarget::HasFlashAnnotations()
{
    return m_pPage != nullptr && m_pPage->SelectionCommands().HasFlashAnnotations();
}

bool CWhiteboardSoundTarget::HasLinkAndObjectLaunchAnns()
{
    return m_pPage != nullptr && m_pPage->SelectionCommands().HasLinkAndObjectLaunchAnns();
}

// Unlike the others, this goes to the page itself rather than to its selection commands.
void CWhiteboardSoundTarget::StopSoundForAnnotationID(tagANNOTATION_ID id)
{
    if (m_pPage != nullptr)
        m_pPage->StopSoundForAnnotationID(id);
}

HRESULT CWhiteboardSoundTarget::PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props)
{
    return m_pPage != nullptr ? m_pPage->SelectionCommands().PutSelectedItemsProperties(props) : E_POINTER;
}

void CWhiteboardSoundTarget::Select(CAtlArray<tagANNOTATION_ID>& ids)
{
    if (m_pPage != nullptr)
        m_pPage->SelectionCommands().Select(ids);
}

// ------------------------------------------------------------ the sheet

namespace {

// The controller of the document's current page, where the sheet's change
// is grouped into one undo step; null when the document has none.
CNotePageController* CurrentPageController(IVantricaDocument* document)
{
    // Every link in the chain is checked, so a document without UI state or page list gives null
    // instead of a controller.
    if (document == nullptr || document->GetDocUIState() == nullptr || document->GetPageListController() == nullptr)
        return nullptr;
    return document->GetPageListController()->GetPageController(document->GetDocUIState()->GetCurrentPage());
}

ITempFileManager* WorkingFolderOf(IVantricaDocument* document)
{
    // The temp file manager holds the working folder whose tokens name the stored sound files.
    return document != nullptr ? document->GetTempFileManager() : nullptr;
}

} // namespace

// The accepted extensions are read from the settings once, here. A sheet already made keeps that
// list.
InsertSoundDialog::InsertSoundDialog(tagINSERT_SOUND_SERVICES services)
    : m_services(std::move(services)), m_VQSoundExtensions(CSettings().GetSoundFileTypes())
{}

InsertSoundDialog::~InsertSoundDialog()
{
    // The player is released before the windows go. QPointer::data() is null for a window already
    // destroyed, and deleting null does nothing; the chooser, a child of the sheet, is deleted
    // first.
    stopPreviewingCurrentSound();
    delete m_openPanel.data();
    delete m_insertSoundDialog.data();
}

// For example, extensions {"wav", "mp3"} give the single filter "Sound Files (*.wav *.mp3)", with
// the label translated.
QStringList InsertSoundDialog::NameFiltersFor(const QStringList& extensions)
{
    // The chooser compares these without regard to case, so "SONG.WAV" is
    // offered as well.
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    return {GetTranslatedNSString("Sound Files") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
            QLatin1Char(')')};
}

void InsertSoundDialog::EnsureWindow()
{
    // The widgets are made on the first activation only. Later activations reuse them and at most
    // re-parent the sheet.
    if (m_insertSoundDialog != nullptr)
        return;
    m_insertSoundDialog = new QDialog();
    // Window modality blocks the document window under the sheet but not the program's other
    // windows.
    m_insertSoundDialog->setWindowModality(Qt::WindowModal);
    m_insertSoundDialog->setObjectName(QStringLiteral("InsertSound"));

    m_soundIconBox = new QGroupBox(m_insertSoundDialog);
    m_soundIconImageView = new QLabel(m_soundIconBox);
    m_soundIconImageView->setFixedSize(kIconSize, kIconSize);
    m_soundIconImageView->setAlignment(Qt::AlignCenter);
    m_chooseButton = new QPushButton(m_insertSoundDialog);
    m_previewButton = new QPushButton(m_insertSoundDialog);
    auto* iconLayout = new QHBoxLayout(m_soundIconBox);
    iconLayout->addWidget(m_soundIconImageView);
    auto* fileButtons = new QVBoxLayout();
    fileButtons->addWidget(m_chooseButton);
    fileButtons->addWidget(m_previewButton);
    fileButtons->addStretch();
    iconLayout->addLayout(fileButtons);

    m_launchByIcon = new QRadioButton(m_insertSoundDialog);
    m_launchByObject = new QRadioButton(m_insertSoundDialog);
    m_playSelection = new QButtonGroup(m_insertSoundDialog);
    // The ids 0 and 1 are the launch type values themselves, so checkedId() is stored in
    // m_launchType as it is.
    m_playSelection->addButton(m_launchByIcon, 0);
    m_playSelection->addButton(m_launchByObject, 1);

    auto* help = new QPushButton(m_insertSoundDialog);
    m_removeSoundButton = new QPushButton(m_insertSoundDialog);
    auto* cancel = new QPushButton(m_insertSoundDialog);
    m_attachSoundButton = new QPushButton(m_insertSoundDialog);
    // Return presses OK.
    m_attachSoundButton->setDefault(true);
    auto* layout = new QVBoxLayout(m_insertSoundDialog);
    layout->addWidget(m_soundIconBox);
    layout->addWidget(m_launchByIcon);
    layout->addWidget(m_launchByObject);
    AddButtonRow(*layout, {help, m_removeSoundButton}, {cancel, m_attachSoundButton});

    connect(m_chooseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
    // The preview button toggles: while a player exists the sound is playing, so a click stops it;
    // otherwise a click starts a new preview.
    connect(m_previewButton, &QPushButton::clicked, this, [this] {
        if (m_soundPlayer != nullptr)
            stopPreviewingCurrentSound();
        else
            previewCurrentSound();
    });
    connect(m_removeSoundButton, &QPushButton::clicked, this, [this] { removeFile(); });
    connect(m_attachSoundButton, &QPushButton::clicked, this, [this] { attachSound(); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeAndEndModal(); });
    connect(help, &QPushButton::clicked, this, [this] { DoHelp(); });
    // Escape and the close box end the sheet as Cancel does.
    connect(m_insertSoundDialog, &QDialog::rejected, this, [this] { closeAndEndModal(); });

    // The sheet's texts, translated once it is made.
    m_insertSoundDialog->setWindowTitle(QStringLiteral("Sound"));
    m_soundIconBox->setTitle(QStringLiteral("Sound File"));
    m_chooseButton->setText(QStringLiteral("Choose..."));
    m_launchByIcon->setText(QStringLiteral("Play the sound from its icon"));
    m_launchByObject->setText(QStringLiteral("Play the sound when the object is clicked"));
    help->setText(QStringLiteral("Help"));
    m_removeSoundButton->setText(QStringLiteral("Remove Sound"));
    cancel->setText(QStringLiteral("Cancel"));
    m_attachSoundButton->setText(QStringLiteral("OK"));
    m_previewButton->setText(QStringLiteral("Preview Sound"));
    TranslateSelf(m_insertSoundDialog);
}

void InsertSoundDialog::activateInsertSoundDialogForDocument(IVantricaDocument* document, IPageCommands* page,
                                                             QWidget* window)
{
    // The adapter is a member, so the target pointer given below lives as long as the sheet.
    // setPage only changes which page it forwards to.
    m_pageAdapter.setPage(page);
    activateForTarget(document, &m_pageAdapter, window);
}

void InsertSoundDialog::activateForTarget(IVantricaDocument* document, ISoundTargetPage* page, QWidget* window)
{
    m_pDocument = document;
    m_pCurrentPage = page;
    // Both paths are cleared before the selection is read, so with a null page the sheet opens
    // showing no file.
    m_currentSelectedSoundFilePath.clear();
    m_currentAnnotationSoundFilePath.clear();
    EnsureWindow();
    // setParent replaces the window flags, so Qt::Dialog is passed again to keep the sheet a
    // separate window and not an embedded child widget.
    if (m_insertSoundDialog->parentWidget() != window)
        m_insertSoundDialog->setParent(window, m_insertSoundDialog->windowFlags() | Qt::Dialog);
    // A preview left over from an earlier use stops before the new selection is read.
    stopPreviewingCurrentSound();

    ReadSelection();
    updateState();
    // open() shows the sheet and returns at once. The work is done later in the button slots.
    m_insertSoundDialog->open();
    // The keys go first to what the user most likely does next.
    if (m_currentSelectedSoundFilePath.isEmpty())
        m_chooseButton->setFocus();
    else
        m_attachSoundButton->setFocus();
}

void InsertSoundDialog::ReadSelection()
{
    if (m_pCurrentPage == nullptr)
        return;
    CStringProp token(PROP_SOUND, CAtlString());
    // The stored sound is a working-folder token, not a path. Any answer other than S_OK counts as
    // no sound. The path is looked up only for a non-empty token with a working folder present;
    // otherwise it stays empty.
    m_csURL = m_pCurrentPage->GetSelectedItemsProperty(&token) == S_OK ? token.m_value : CAtlString();
    QString path;
    if (!m_csURL.IsEmpty()) {
        if (ITempFileManager* folder = WorkingFolderOf(m_pDocument))
            path = QStringFromAtl(folder->GetPathNameForToken(m_csURL));
    }
    // The value is taken whatever the call answers: 0 when the selection
    // has none in common.
    CLongProp launch(PROP_SOUND_LAUNCH, 0);
    IgnoreResult(m_pCurrentPage->GetSelectedItemsProperty(&launch), "a record it could not fill holds 0");
    m_launchType = static_cast<int>(launch.m_value);

    // The two paths start equal. TokenForChosenFile compares them to tell a kept sound from a
    // newly chosen one, and only the annotation path enables Remove.
    m_currentAnnotationSoundFilePath = path;
    m_currentSelectedSoundFilePath = path;
    // A selected Flash object, or any object whose link starts on click, disables the object-click
    // choice even when a file is shown.
    m_bDisableLaunchObject =
        (m_pCurrentPage->HasFlashAnnotations() && m_pCurrentPage->GetSelectedAnnotationCount() != 0) ||
        m_pCurrentPage->HasLinkAndObjectLaunchAnns();

    CAnnotationArray selected;
    // Only the first selected object's playing sound is stopped.
    if (SUCCEEDED(m_pCurrentPage->GetSelectedAnnotations(selected)) && selected.GetCount() > 0)
        m_pCurrentPage->StopSoundForAnnotationID(AnnotationIDOf(selected[0]));
}

void InsertSoundDialog::updateState()
{
    if (m_insertSoundDialog == nullptr)
        return;
    // The transparent pixmap is the fallback, so the label clears when there is no file or the
    // system gives no icon.
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    const bool haveFile = !m_currentSelectedSoundFilePath.isEmpty();
    if (haveFile) {
        const QIcon fileIcon = QFileIconProvider().icon(QFileInfo(m_currentSelectedSoundFilePath));
        if (!fileIcon.isNull())
            icon = fileIcon.pixmap(kIconSize, kIconSize);
    }
    m_soundIconImageView->setPixmap(icon);
    // Opening on an object that has a sound enables OK, Preview, the radios and Remove. Choosing a
    // file for an object without one leaves Remove disabled, because the annotation path is still
    // empty.
    m_attachSoundButton->setEnabled(haveFile);
    m_previewButton->setEnabled(haveFile);
    m_launchByIcon->setEnabled(haveFile);
    m_launchByObject->setEnabled(haveFile && !m_bDisableLaunchObject);
    m_removeSoundButton->setEnabled(!m_currentAnnotationSoundFilePath.isEmpty());
    // A launch type of neither cell leaves both unchecked.
    m_playSelection->setExclusive(false);
    m_launchByIcon->setChecked(m_launchType == 0);
    m_launchByObject->setChecked(m_launchType == 1);
    m_playSelection->setExclusive(true);
}

// ------------------------------------------------------------ choosing a file

void InsertSoundDialog::chooseFile()
{
    // A second Choose click brings the open chooser forward instead of making another.
    if (m_openPanel != nullptr) {
        m_openPanel->raise();
        m_openPanel->activateWindow();
        return;
    }
    stopPreviewingCurrentSound();
    m_openPanel = new QFileDialog(m_insertSoundDialog);
    m_openPanel->setOption(QFileDialog::DontUseNativeDialog);
    m_openPanel->setWindowTitle(GetTranslatedNSString("Choose a Sound File"));
    m_openPanel->setFileMode(QFileDialog::ExistingFile);
    m_openPanel->setAcceptMode(QFileDialog::AcceptOpen);
    m_openPanel->setNameFilters(NameFiltersFor(m_VQSoundExtensions));
    m_openPanel->setWindowModality(Qt::NonModal);
    // It floats over the document window, and stays over the full-screen
    // presentation too.
    Qt::WindowFlags flags = m_openPanel->windowFlags() | Qt::Tool;
    if (m_services.isApplicationInFullScreen && m_services.isApplicationInFullScreen())
        flags |= Qt::WindowStaysOnTopHint;
    m_openPanel->setWindowFlags(flags);
    // The lambdas capture this local pointer. The finished slot compares it with m_openPanel, so a
    // chooser already detached by closeAndEndModal no longer reports a file.
    QFileDialog* panel = m_openPanel;
    // Like a floating panel it hides while another program is in front and
    // comes back, still waiting for a file, when this one is again.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, panel, [panel](Qt::ApplicationState state) {
        static constexpr char kHiddenWhileInactive[] = "vantricaHiddenWhileInactive";
        if (state != Qt::ApplicationActive) {
            if (panel->isVisible()) {
                panel->setProperty(kHiddenWhileInactive, true);
                panel->hide();
            }
        } else if (panel->property(kHiddenWhileInactive).toBool()) {
            panel->setProperty(kHiddenWhileInactive, false);
            panel->show();
        }
    });
    // selectedFiles().value(0) is an empty string when nothing was picked, and
    // didFinishChoosingFile treats that as no choice.
    connect(panel, &QFileDialog::finished, this, [this, panel](int code) {
        if (panel == m_openPanel)
            didFinishChoosingFile(code == QDialog::Accepted, panel->selectedFiles().value(0));
    });
    m_openPanel->show();
}

void InsertSoundDialog::didFinishChoosingFile(bool accepted, const QString& file)
{
    // Cancel or an empty answer leaves the current path unchanged. In every case the chooser is
    // let go.
    if (accepted && !file.isEmpty()) {
        m_currentSelectedSoundFilePath = file;
        updateState();
        if (m_attachSoundButton != nullptr && m_insertSoundDialog != nullptr)
            m_attachSoundButton->setFocus();
    }
    // deleteLater is used because this runs inside the chooser's own finished signal.
    if (m_openPanel != nullptr)
        m_openPanel->deleteLater();
    m_openPanel = nullptr;
}

// ------------------------------------------------------------ preview

void InsertSoundDialog::previewCurrentSound()
{
    // Any earlier player is stopped and dropped first, so at most one preview plays.
    stopPreviewingCurrentSound();
    // The service's factory is used when given; otherwise the program's own CSoundPlayer plays the
    // file.
    if (m_services.makeSoundPlayer)
        m_soundPlayer = m_services.makeSoundPlayer(m_currentSelectedSoundFilePath);
    else
        m_soundPlayer = std::make_unique<CSoundPlayer>(m_currentSelectedSoundFilePath);
    if (m_soundPlayer != nullptr)
        m_soundPlayer->Play();
    // Both pointers are checked because the stop and preview steps can run from the destructor, or
    // before the window exists.
    if (m_previewButton != nullptr && m_insertSoundDialog != nullptr)
        m_previewButton->setText(GetTranslatedNSString("Stop"));
}

void InsertSoundDialog::stopPreviewingCurrentSound()
{
    if (m_previewButton != nullptr && m_insertSoundDialog != nullptr)
        m_previewButton->setText(GetTranslatedNSString("Preview Sound"));
    // Resetting the player matters: a null player is how the preview button knows nothing is
    // playing.
    if (m_soundPlayer != nullptr) {
        m_soundPlayer->Stop();
        m_soundPlayer.reset();
    }
}

// ------------------------------------------------------------ applying

void InsertSoundDialog::removeFile()
{
    // The launch type chosen before Remove is the one written; updateState
    // below would set the cells back to the one read at opening.
    if (m_playSelection != nullptr && m_playSelection->checkedId() >= 0)
        m_launchType = m_playSelection->checkedId();
    // With both paths empty, TokenForChosenFile answers an empty token, so the selection's sound
    // is written as empty.
    m_currentSelectedSoundFilePath.clear();
    m_currentAnnotationSoundFilePath.clear();
    updateState();
    // attachSound closes the sheet on most paths. This call covers the paths where it returns
    // without closing, and it does nothing once the sheet is hidden.
    attachSound();
    closeAndEndModal();
}

void InsertSoundDialog::attachSound()
{
    // The checked radio wins. With neither checked (id -1), the launch type read at opening is
    // kept.
    if (m_playSelection != nullptr && m_playSelection->checkedId() >= 0)
        m_launchType = m_playSelection->checkedId();
    if (m_pCurrentPage == nullptr)
        return;
    // With nothing selected a new sound object is placed. AddNewSoundObject closes the sheet
    // itself, but only once it has passed its checks.
    if (m_pCurrentPage->GetSelectedAnnotationCount() == 0) {
        AddNewSoundObject();
        return;
    }
    CAtlString token;
    // If conversion or copying fails, the sheet closes without writing, and the selection keeps
    // its sound.
    if (!TokenForChosenFile(token)) {
        closeAndEndModal();
        return;
    }
    WriteToSelection(token);
    closeAndEndModal();
}

bool InsertSoundDialog::TokenForChosenFile(CAtlString& token)
{
    // An empty path is the Remove case: the token is empty and this still counts as success.
    if (m_currentSelectedSoundFilePath.isEmpty()) {
        token.Empty();
        return true;
    }
    // The selection's own sound is already in the working folder: it keeps
    // its token, and nothing is converted or copied.
    if (m_currentSelectedSoundFilePath == m_currentAnnotationSoundFilePath) {
        // An unchanged sound keeps the token read at opening.
        token = m_csURL;
        return true;
    }
    ITempFileManager* folder = WorkingFolderOf(m_pDocument);
    if (folder == nullptr)
        return false;
    const COrvelFilePath chosen(AtlStringFromQ(m_currentSelectedSoundFilePath));
    // The comparison ignores case, so ".MP3" also counts. An MP3 is copied into the working set
    // unchanged, under its base name.
    if (chosen.GetFileExtension().CompareNoCase(u".mp3") == 0)
        return SUCCEEDED(folder->CopyFileToWorkingSet(chosen, chosen.GetBaseFileName(), token));

    // Any other type is first converted into a temporary .mp3 whose name is built from the chosen
    // file's base name.
    const COrvelFilePath converted = COrvelFilePath::CreateTempFileName(u".mp3", chosen.GetBaseFileName());
    // With no converter factory there is no converter, and the conversion counts as failed.
    std::unique_ptr<IFileConverter> converter = m_services.makeFileConverter ? m_services.makeFileConverter() : nullptr;
    // The converter has told the user of a failure; what it left is of no use.
    const bool made = converter != nullptr && converter->ConvertFile(chosen, converted);
    const bool taken =
        made && SUCCEEDED(folder->MoveStagingAreaFileToWorkingSet(converted, converted.GetBaseFileName(), token));
    // A copy the working folder already held, or did not take, is not kept.
    if (converted.FileExists())
        IgnoreResult(CFileManipulator::DeleteFile(converted),
                     "a temporary file left is removed with the process's folder");
    // The answer is true only when the file was both converted and moved into the working set.
    return taken;
}

void InsertSoundDialog::WriteToSelection(const CAtlString& token)
{
    // Both records go in one call, so the sound and the launch type change together. The records
    // live on the stack only for that call.
    CStringProp sound(PROP_SOUND, token);
    CLongProp launch(PROP_SOUND_LAUNCH, m_launchType);
    CAtlArray<CAnnProp*> records;
    records.Add(&sound);
    records.Add(&launch);
    // The write is grouped into an undo step only when the current page has a controller;
    // otherwise it is made ungrouped.
    CNotePageController* controller = CurrentPageController(m_pDocument);
    if (controller != nullptr)
        controller->BeginUndoGrouping(UNDOTYPE_INSERT_SOUND);
    IgnoreResult(m_pCurrentPage->PutSelectedItemsProperties(records),
                 "an object that takes no sound keeps none; the others have theirs");
    if (controller != nullptr)
        controller->EndUndoGrouping();
}

void InsertSoundDialog::AddNewSoundObject()
{
    CNotePageController* controller = CurrentPageController(m_pDocument);
    ITempFileManager* folder = WorkingFolderOf(m_pDocument);
    // Without a controller or a working folder nothing is inserted, and the sheet stays open.
    if (controller == nullptr || folder == nullptr)
        return;
    const CSettings settings;
    // With no board service the board counts as not attached.
    const bool board = m_services.isBoardAttached && m_services.isBoardAttached();
    CExternalDataConverter data(board, settings.GetSoundCapabilities(), settings.GetVideoCapabilities());
    std::unique_ptr<IFileConverter> converter = m_services.makeFileConverter ? m_services.makeFileConverter() : nullptr;
    CAtlArray<COrvelFilePath> files;
    files.Add(COrvelFilePath(AtlStringFromQ(m_currentSelectedSoundFilePath)));
    // The chosen file is staged into the working folder before the undo group opens, so a failure
    // here leaves no empty undo step.
    if (FAILED(data.InitializeToTempFileManager(folder, files, converter.get())))
        return;

    // The page id is taken before the insertion so the new object's page model can be found
    // afterwards.
    const tagPAGEID page = m_pDocument->GetDocUIState()->GetCurrentPage();
    controller->BeginUndoGrouping(UNDOTYPE_INSERT_SOUND);
    CAtlArray<tagANNOTATION_ID> added;
    const HRESULT hr =
        data.AddExternalDataToPage(UNDOTYPE_INSERT_SOUND, PointF(0, 0), m_pDocument,
                                   m_pDocument->GetDocUIState()->GetCurrentPageIndex(), false, false, added);
    // The launch type and the new selection apply only when exactly one object was added.
    // Otherwise the added objects keep the properties the converter gave them.
    if (SUCCEEDED(hr) && added.GetCount() == 1) {
        CNotePageModel* model =
            m_pDocument->GetPageListModel() != nullptr ? m_pDocument->GetPageListModel()->GetPageModel(page) : nullptr;
        CComPtr<IAnnotation4Base> object = model != nullptr ? model->FindInMasterList(added[0]) : nullptr;
        if (object != nullptr) {
            IgnoreResult(object->PutProperty(CLongProp(PROP_SOUND_LAUNCH, m_launchType)),
                         "a sound object takes its launch type");
            m_pCurrentPage->Select(added);
        }
    }
    // The group is closed and the sheet ends whatever the insertion answered.
    controller->EndUndoGrouping();
    closeAndEndModal();
}

// ------------------------------------------------------------ closing

void InsertSoundDialog::closeAndEndModal()
{
    // The preview stops first. m_openPanel is nulled before the chooser is hidden, so a later
    // finished signal from it fails the check in chooseFile, and it is deleted later.
    stopPreviewingCurrentSound();
    if (m_openPanel != nullptr) {
        QFileDialog* panel = m_openPanel;
        m_openPanel = nullptr;
        panel->hide();
        panel->deleteLater();
    }
    // Every ending uses Accepted, since the slots have already made the changes. When Escape
    // rejects the sheet it is already hidden, so this does not end it a second time.
    if (m_insertSoundDialog != nullptr && m_insertSoundDialog->isVisible())
        m_insertSoundDialog->done(QDialog::Accepted);
}

void InsertSoundDialog::DoHelp()
{
    // Without a help service the button does nothing.
    if (m_services.showHelp)
        m_services.showHelp(kHelpPage);
}

std::unique_ptr<IInsertSoundSheet> CSoundDialogs::CreateInsertSoundSheet()
{
    // Each new sheet gets its own copy of the shared services.
    return std::make_unique<InsertSoundDialog>(m_services);
}
