/*
 * Wraps one engine document as a program document: it loads a file by copying it to a temporary
 * file (or converting it) and opening a fresh engine document from that, saves by having the
 * engine write the chosen path, and runs Save, Save As, Revert, the close question and printing.
 * CEngineDocumentMaker makes and deletes the engine documents; CDocumentParent is the engine's
 * host and is given the window once the window exists; CDocumentEditedState polls the engine's
 * dirty flag and calls OnEditedChanged. The window is made by the factory on first need, and its
 * setup imports any gallery file that a load left pending.
 */
#include "docwindow/document/MacOSXVantricaDocument.h"

#include "docwindow/document/DocumentLog.h"
#include "docwindow/document/DocumentParent.h"
#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/DocumentTempFiles.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/VantricaDocumentController.h"
#include "shell/Localization.h"
#include "shell/QtText.h"
#include "shell/Settings.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResourceManagerMac.h"
#include "libVantricaDocument/AttachmentsModel.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/PageListInterfaces.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QResizeEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>


namespace {

using DocumentTempFiles::IsTemporaryCopy;

// The save panel's path with the chosen type's extension, which the panel
// does not add by itself.
QString WithTypeExtension(const QString& path, const QString& type)
{
    // The extension follows the chosen type only: "lesson" saved as kVantricaFile becomes
    // "lesson.vantrica", "Lesson.VANTRICA" is kept unchanged, and "x.vantrica" saved as kPWLFile
    // becomes "x.vantrica.pwl".
    const QString extension = type == DocumentTypes::kPWLFile ? QStringLiteral("pwl") : QStringLiteral("vantrica");
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + extension;
}

QString Hex(HRESULT code)
{
    // The cast to an unsigned value makes a failure code print as plain hex digits, with no minus
    // sign; -1 prints as "ffffffff".
    return QString::number(static_cast<uint32_t>(code), 16);
}

} // namespace

// m_engineDocuments takes m_pDocumentParent.get(), so m_pDocumentParent must stay declared before
// it in the class. Members are built in declaration order.
CMacOSXVantricaDocument::CMacOSXVantricaDocument(VantricaDocumentController* controller,
                                                 IDocumentApplication* application, IDocumentPrompts* prompts,
                                                 ILinkOpener* opener, IDocumentWindowFactory* windows)
    : m_pController(controller),
      m_pApplication(application),
      m_pPrompts(prompts),
      m_pWindowFactory(windows),
      m_pDocumentParent(std::make_unique<CDocumentParent>(application, prompts, opener)),
      m_engineDocuments(m_pDocumentParent.get()),
      m_windowWatcher(*this, controller, application),
      m_editedState(
          [this]() -> std::optional<bool> {
              // With no engine document, the poller gets nullopt rather than a dirty flag.
              return m_pDocument != nullptr ? std::optional<bool>(m_pDocument->IsDirty()) : std::nullopt;
          },
          [this](bool edited) { OnEditedChanged(edited); })
{
    // CreateEmpty may give null; IsReady reports that, and every method checks m_pDocument before
    // using it.
    m_pDocument = m_engineDocuments.CreateEmpty();
}

CMacOSXVantricaDocument::~CMacOSXVantricaDocument()
{
    // Polling is stopped first, so OnEditedChanged cannot reach a window that is being torn down.
    // The window goes before the engine document it shows.
    m_editedState.Stop();
    // The engine may still call its host while it is destroyed; by then
    // the window is gone.
    m_pDocumentParent->SetDocumentWindow(nullptr);
    m_windowWatcher.Watch(nullptr);
    m_pDocumentWindow.reset();
    CEngineDocumentMaker::Delete(m_pDocument);
    m_pDocument = nullptr;
}

QString CMacOSXVantricaDocument::displayName() const
{
    // A titled document shows its file name without the folder: "/a/b/Lesson.vantrica" gives
    // "Lesson.vantrica". An untitled document asks the engine for its name.
    if (!m_fileName.isEmpty())
        return QFileInfo(m_fileName).fileName();
    return m_pDocument != nullptr ? QStringFromAtl(m_pDocument->GetDisplayableVantricaName()) : QString();
}

QWidget* CMacOSXVantricaDocument::Window() const
{
    return m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetWindow() : nullptr;
}

// ---------------------------------------------------------------- loading

bool CMacOSXVantricaDocument::readFromFile(const QString& path, const QString& type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString previousName = m_fileName;
    // The path is set before loading because loadDataRepresentation logs it and keeps it as the
    // gallery path. A failed load puts the old name back.
    m_fileName = path;
    if (!loadDataRepresentation(data, type))
    {
        m_fileName = previousName;
        return false;
    }
    m_fileType = type;
    return true;
}

bool CMacOSXVantricaDocument::LoadZRK(const QByteArray& data, COrvelFilePath& package)
{
    // The .zrk copy only feeds the converter. Its guard removes it on every return.
    const COrvelFilePath zrk = DocumentTempFiles::NewPath(u".zrk");
    CTempFileGuard zrkGuard(zrk);
    if (zrk.IsEmptyPath() || FAILED(DocumentTempFiles::Write(zrk, data)))
    {
        DocumentLog(QStringLiteral("'%1' failed to open: file could not be written in temp dir as ZRK").arg(m_fileName));
        DocumentLog(QStringLiteral("where temporary file is located at '%1'").arg(QStringFromAtl(zrk)));
        return false;
    }
    // The converter program reads the binary form itself and writes the
    // current package at once: one run, no older XML document between.
    package = DocumentTempFiles::NewPath(u".vantrica");
    // Because the name is cleared first, the FileExists check below can only pass for a file the
    // converter wrote.
    IgnoreResult(CFileManipulator::DeleteFile(package), "the name is free; a stale file would pass for a result");
    const bool converted =
        m_pApplication != nullptr && m_pApplication->ConvertZRKToPWL(QStringFromAtl(zrk), QStringFromAtl(package));
    if (!converted || !package.FileExists())
    {
        DocumentLog(QStringLiteral("'%1' failed to open: file could not be converted from ZRK").arg(m_fileName));
        DocumentLog(QStringLiteral("where source file is located at '%1' and destination '%2'")
                        .arg(QStringFromAtl(zrk), QStringFromAtl(package)));
        IgnoreResult(CFileManipulator::DeleteFile(package), "best effort: a file left behind is harmless");
        return false;
    }
    return true;
}

bool CMacOSXVantricaDocument::loadDataRepresentation(const QByteArray& data, const QString& type)
{
    // A Collection import still pending from an earlier load is dropped here; a pending Item
    // import is kept.
    if (m_galleryOpen == eGalleryOpen::Collection)
        m_galleryOpen = eGalleryOpen::None;
    const QString extension = QFileInfo(m_fileName).suffix().toLower();
    if (!DocumentTypes::IsKnownTypeName(type))
        DocumentLog(QStringLiteral("Unknown file type detected '%1', extension hint '%2' will be used")
                        .arg(type, extension));

    COrvelFilePath path;
    // The copies for the older formats are needed only while the engine
    // reads them; a package copy becomes the engine's working file and goes
    // with the engine document.
    COrvelFilePath stepCopy;
    if (type == DocumentTypes::kZRKFile)
    {
        // The converted package is loaded like a package copy.
        if (!LoadZRK(data, path))
            return false;
    }
    else if (type == DocumentTypes::kPWLFile || type == DocumentTypes::kVantricaFile)
    {
        // Both package types are copied byte for byte. Only a .pwl copy is removed after loading;
        // a .vantrica copy stays as the engine's working file.
        const bool older = type == DocumentTypes::kPWLFile;
        path = DocumentTempFiles::NewPath(older ? u".pwl" : u".vantrica");
        if (path.IsEmptyPath() || FAILED(DocumentTempFiles::Write(path, data)))
        {
            IgnoreResult(CFileManipulator::DeleteFile(path), "a partial copy");
            DocumentLog(QStringLiteral("'%1' failed to open: file could not be written in temp dir as PWL/VANTRICA file")
                            .arg(m_fileName));
            DocumentLog(QStringLiteral("where temporary file is located at '%1'").arg(QStringFromAtl(path)));
            return false;
        }
        if (older)
            stepCopy = path;
    }
    else if (type == DocumentTypes::kGalleryFile || type == DocumentTypes::kCollection)
    {
        // A collection does not replace the engine document at all. It is imported by
        // windowControllerDidLoadNib once the window exists, and the load reports success.
        m_pathToGalleryFile = m_fileName;
        m_galleryOpen = eGalleryOpen::Collection;
        return true;
    }
    else if (type == DocumentTypes::kGalleryItemFile || type == DocumentTypes::kContentFile)
    {
        m_pathToGalleryFile = m_fileName;
        m_galleryOpen = eGalleryOpen::Item;
    }
    else
    {
        DocumentLog(QStringLiteral("'%1' failed to open: unrecognized file type '%2' with extension hint '%3'")
                        .arg(m_fileName, type, extension));
        return false;
    }
    CTempFileGuard stepGuard(stepCopy);
    const bool loaded = LoadIntoNewEngineDocument(path);
    // After a failed load, the .pwl copy is left to its guard. A package copy, including the
    // converted ZRK package, is deleted here, but only if it is a temporary copy.
    if (!loaded && stepCopy.IsEmptyPath() && IsTemporaryCopy(path))
        IgnoreResult(CFileManipulator::DeleteFile(path), "the package copy of a failed load");
    return loaded;
}

bool CMacOSXVantricaDocument::loadCrashRecoveryFolder(const QString& folder)
{
    // Recovery is only taken before a window exists. The current engine document is deleted only
    // after the recovered one opened, so a failure leaves the document as it was.
    if (m_pDocumentWindow != nullptr || folder.isEmpty())
        return false;
    IVantricaDocument* recovered = m_engineDocuments.OpenCrashRecovery(folder);
    if (recovered == nullptr)
        return false;
    CEngineDocumentMaker::Delete(m_pDocument);
    m_pDocument = recovered;
    return true;
}

bool CMacOSXVantricaDocument::LoadIntoNewEngineDocument(const COrvelFilePath& path)
{
    std::unique_ptr<ILoadSaveProgressNotify> progress =
        m_pApplication != nullptr ? m_pApplication->CreateLoadProgress() : nullptr;
    IVantricaDocument* loaded = m_engineDocuments.Create();
    // The file is opened into a new engine document first, so a failed open leaves the current one
    // in use. A null from Create is reported as E_OUTOFMEMORY.
    const HRESULT result = loaded != nullptr ? loaded->OpenFile(path, progress.get(), false) : E_OUTOFMEMORY;
    if (FAILED(result))
    {
        DocumentLog(QStringLiteral("'%1' failed to open: file could not be opened from temp directory, return code %2")
                        .arg(m_fileName, Hex(result)));
        DocumentLog(QStringLiteral("where temporary file is located at '%1'").arg(QStringFromAtl(path)));
        if (loaded != nullptr)
            loaded->Delete();
        return false;
    }
    CEngineDocumentMaker::Delete(m_pDocument);
    m_pDocument = loaded;
    return true;
}

// ----------------------------------------------------------------- saving

bool CMacOSXVantricaDocument::ConfirmOlderFormat()
{
    if (m_pPrompts == nullptr)
        return false;
    const int chosen = m_pPrompts->RunAlert(
        nullptr,
        GetTranslatedNSString(
            "This Vantrica file may contain features that are not compatible with older versions of the software"),
        GetTranslatedNSString("Are you sure you want to save the document in the older format?"),
        {GetTranslatedNSString("Save Anyway"), GetTranslatedNSString("Cancel")});
    // True only for "Save Anyway" (index 0). Cancel, or having no prompts at all, makes
    // WriteDocument report Cancelled.
    return chosen == 0;
}

CMacOSXVantricaDocument::eSaveOutcome CMacOSXVantricaDocument::WriteDocument(const QString& path, const QString& type)
{
    IVantricaDocument* engine = m_pDocument;
    if (engine == nullptr)
        return eSaveOutcome::Failed;
    // The format is reset on every save, so an earlier .pwl save does not carry over to a later
    // .vantrica save.
    engine->SetShouldSaveFormat(XSAVE_CURRENT);
    if (type == DocumentTypes::kPWLFile)
    {
        if (!ConfirmOlderFormat())
            return eSaveOutcome::Cancelled;
        engine->SetShouldSaveFormat(XSAVE_VERSION_8X);
    }
    // The engine writes the file once, straight to its place: a temporary
    // file beside it, flushed and renamed over it, so that a failure or a
    // kill at any moment leaves the old file whole.
    std::unique_ptr<ILoadSaveProgressNotify> progress = CreateSaveProgress(*engine);
    const HRESULT result = engine->SaveToVantricaFile(COrvelFilePath(AtlStringFromQ(path)), progress.get(), true);
    if (FAILED(result))
    {
        DocumentLog(QStringLiteral("ERROR SAVING VANTRICA FILE: Failed to write '%1', return code %2").arg(path, Hex(result)));
        return eSaveOutcome::Failed;
    }
    // The file name and type change only after the engine reports success. Rereading the dirty
    // flag then clears the window's edited mark.
    m_editedState.OnUpdateDirtyStatus();
    m_fileName = path;
    m_fileType = type;
    return eSaveOutcome::Saved;
}

std::unique_ptr<ILoadSaveProgressNotify> CMacOSXVantricaDocument::CreateSaveProgress(IVantricaDocument& engine) const
{
    if (m_pApplication == nullptr)
        return nullptr;
    // Page and attachment counts size the progress window; a missing model counts as zero.
    const UINT pages = engine.GetPageListModel() != nullptr ? engine.GetPageListModel()->GetNumberOfPages() : 0;
    const UINT attachments =
        engine.GetAttachmentsModel() != nullptr ? engine.GetAttachmentsModel()->GetNumberOfAttachments() : 0;
    return m_pApplication->CreateSaveProgress(GetTranslatedNSString("Saving Vantrica File"), pages, attachments);
}

bool CMacOSXVantricaDocument::writeToFile(const QString& path, const QString& type)
{
    // A cancelled save and a failed save both give false here, with no alert.
    return WriteDocument(path, type) == eSaveOutcome::Saved;
}

bool CMacOSXVantricaDocument::SaveReportingFailure(const QString& path, const QString& type)
{
    const eSaveOutcome outcome = WriteDocument(path, type);
    // Only Failed shows the alert; a user who cancelled the older-format question sees nothing
    // more. Every "%@" in the message is replaced by the name.
    if (outcome == eSaveOutcome::Failed && m_pPrompts != nullptr)
    {
        IgnoreResult(m_pPrompts->RunAlert(Window(),
                                          GetTranslatedNSString("The document \"%@\" could not be saved.")
                                              .replace(QLatin1String("%@"), displayName()),
                                          QString(), {GetTranslatedNSString("OK")}),
                     "the alert has one button");
    }
    return outcome == eSaveOutcome::Saved;
}

bool CMacOSXVantricaDocument::saveDocument()
{
    // Only .vantrica and .pwl documents are written back in place. An untitled document, or one
    // opened as a ZRK or gallery type, goes through Save As.
    if (m_fileName.isEmpty() || m_fileType.isEmpty() ||
        (m_fileType != DocumentTypes::kVantricaFile && m_fileType != DocumentTypes::kPWLFile))
        return saveDocumentAs();
    return SaveReportingFailure(m_fileName, m_fileType);
}

bool CMacOSXVantricaDocument::saveDocumentAs()
{
    if (m_pPrompts == nullptr)
        return false;
    // The panel offers .pwl only for a document that is already .pwl; every other document starts
    // as .vantrica.
    QString type = m_fileType == DocumentTypes::kPWLFile ? m_fileType : DocumentTypes::kVantricaFile;
    const QString suggested = m_fileName.isEmpty() ? displayName() : m_fileName;
    const QString path =
        m_pPrompts->ChooseSaveFile(Window(), suggested, {DocumentTypes::kVantricaFile, DocumentTypes::kPWLFile}, type);
    if (path.isEmpty())
        return false;
    if (!SaveReportingFailure(WithTypeExtension(path, type), type))
        return false;
    // A lesson kept under a new name is one to come back to.
    if (m_pController != nullptr)
        m_pController->noteNewRecentDocument(QFileInfo(m_fileName).absoluteFilePath());
    return true;
}

bool CMacOSXVantricaDocument::revertDocumentToSaved()
{
    if (m_fileName.isEmpty())
        return false;
    // The saved file is reloaded with the type it was last read or saved as, into a new engine
    // document.
    if (!readFromFile(m_fileName, m_fileType))
        return false;
    m_editedState.OnUpdateDirtyStatus();
    return true;
}

bool CMacOSXVantricaDocument::canCloseDocument()
{
    // The dirty flag is reread so that changes made since the last poll count.
    m_editedState.OnUpdateDirtyStatus();
    if (!m_editedState.isDocumentEdited() || m_pPrompts == nullptr)
        return true;
    const QString message = GetTranslatedNSString("Do you want to save the changes you made in the document \"%@\"?");
    QString filled = message;
    // Only the first "%@" is filled; a message with no "%@" is shown as it is.
    const qsizetype at = filled.indexOf(QLatin1String("%@"));
    if (at >= 0)
        filled.replace(at, 2, displayName());
    const int chosen = m_pPrompts->RunAlert(
        Window(), filled, GetTranslatedNSString("Your changes will be lost if you don't save them."),
        {GetTranslatedNSString("Save"), GetTranslatedNSString("Cancel"), GetTranslatedNSString("Don't Save")});
    // Buttons by index: 0 Save keeps the document open if that save fails or is cancelled, 1
    // Cancel keeps it open, and 2 Don't Save lets it close.
    if (chosen == 0)
        return saveDocument();
    return chosen == 2;
}

void CMacOSXVantricaDocument::close()
{
    if (m_bClosed)
        return;
    // Repeated calls do nothing. The settings are stored while the window still exists, and
    // deleteLater keeps the object valid until control returns to the event loop.
    m_bClosed = true;
    m_editedState.Stop();
    if (m_pDocSettings != nullptr)
    {
        m_pDocSettings->SaveDocSettings();
        m_pDocSettings.reset();
    }
    m_windowWatcher.Watch(nullptr);
    if (QWidget* window = Window())
        window->hide();
    if (m_pController != nullptr)
        m_pController->removeDocument(this);
    deleteLater();
}

// ---------------------------------------------------------- edited state

void CMacOSXVantricaDocument::OnEditedChanged(bool edited)
{
    // The window's modified mark and the editedChanged signal both follow each change of the
    // polled dirty flag.
    if (QWidget* window = Window())
        window->setWindowModified(edited);
    emit editedChanged(edited);
}

void CMacOSXVantricaDocument::HandleUndo()
{
    if (m_pDocument != nullptr)
        m_pDocument->GetUndoRedoManager()->Undo();
}

void CMacOSXVantricaDocument::HandleRedo()
{
    if (m_pDocument != nullptr)
        m_pDocument->GetUndoRedoManager()->Redo();
}

// ----------------------------------------------------------------- window

void CMacOSXVantricaDocument::makeWindowControllers()
{
    // The window is made at most once; without a factory, or if the factory returns null, the
    // document stays windowless.
    if (m_pDocumentWindow != nullptr || m_pWindowFactory == nullptr)
        return;
    m_pDocumentWindow = m_pWindowFactory->CreateDocumentWindow(*this);
    if (m_pDocumentWindow == nullptr)
        return;
    // The engine's host gets the window before setup, because setup may make the engine call back
    // into it.
    m_pDocumentParent->SetDocumentWindow(m_pDocumentWindow.get());
    m_windowWatcher.Watch(Window());
    windowControllerDidLoadNib();
}

void CMacOSXVantricaDocument::windowControllerDidLoadNib()
{
    // The watcher is told that setup is running while the toolbar, settings and gallery import
    // happen.
    m_windowWatcher.SetSettingUp(true);
    m_pDocSettings = std::make_unique<CSettings>();
    m_pDocSettings->LoadDocSettings();
    m_pDocumentWindow->SetupToolbar(this);
    m_pDocumentWindow->UpdateToolbar();
    m_pDocumentWindow->ResetDocumentWindow();
    if (m_galleryOpen != eGalleryOpen::None)
    {
        // A document opened from a gallery file becomes an untitled .vantrica document, so its
        // first Save goes through Save As. The pending import is then cleared.
        m_fileName.clear();
        m_fileType = DocumentTypes::kVantricaFile;
        if (m_galleryOpen == eGalleryOpen::Collection)
            openGalleryCollection(m_pathToGalleryFile);
        else
            openGalleryItemFile(m_pathToGalleryFile);
        m_galleryOpen = eGalleryOpen::None;
    }
    m_windowWatcher.SetSettingUp(false);
    if (m_pDocument != nullptr && m_pDocument->GetDocUIState() != nullptr)
        m_pDocument->GetDocUIState()->SetAllowRecognition(m_pApplication != nullptr &&
                                                          m_pApplication->HasInkRecognizer());
    // A pending screen capture is taken once into the new window, then the flag is cleared.
    if (m_pApplication != nullptr && m_pApplication->GetHasCaptureFlag())
    {
        m_pDocumentWindow->GetScreenCapture(m_pApplication->GetNewPageFlag());
        m_pApplication->SetHasCaptureFlag(false);
    }
}

void CMacOSXVantricaDocument::showWindows()
{
    makeWindowControllers();
    if (QWidget* window = Window())
    {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void CMacOSXVantricaDocument::openGalleryCollection(const QString& path)
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->OpenGalleryCollection(path);
}

void CMacOSXVantricaDocument::openGalleryItemFile(const QString& path)
{
    if (m_pDocumentWindow != nullptr)
        m_pDocumentWindow->InsertFilesFromFilenameArray({path});
}

void CMacOSXVantricaDocument::printDocument()
{
    IWhiteboardPrintView* view = m_pDocumentWindow != nullptr ? m_pDocumentWindow->GetWhiteboardView() : nullptr;
    if (view == nullptr || m_pPrompts == nullptr)
        return;
    QPrinter printer;
    // The copy count starts from the settings, with 1 used for a value of 0 or less.
    const int copies = pSettings_G != nullptr ? pSettings_G->m_nPrintCopies : 1;
    printer.setCopyCount(copies > 0 ? copies : 1);
    if (m_pPrompts->RunPrintPanel(Window(), printer))
        view->PrintDocument(printer);
    // The panel's choice is remembered whether or not printing went ahead.
    if (pSettings_G != nullptr && printer.copyCount() != pSettings_G->m_nPrintCopies)
        pSettings_G->m_nPrintCopies = printer.copyCount();
}
