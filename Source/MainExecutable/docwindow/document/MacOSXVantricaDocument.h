// CMacOSXVantricaDocument: one open document of the program. It binds one
// engine document to the document life cycle that the program's own small
// document layer gives (this class and VantricaDocumentController): loading
// through a temporary copy of the file, saving by the engine straight to
// the chosen place (written once, replacing the file whole), the edited
// state that follows the engine's dirty flag, Save, Save As, revert and the
// question on closing, printing the pages through the page view, and the
// document's settings record while its window exists. Main thread only.
#pragma once

#include "docwindow/document/DocumentEditedState.h"
#include "docwindow/DocumentWindowInterfaces.h"
#include "docwindow/document/DocumentWindowWatcher.h"
#include "docwindow/document/EngineDocumentMaker.h"

#include "foundation/OrvelFilePath.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class CDocumentParent;
class CSettings;
class IDocumentPrompts;
class ILoadSaveProgressNotify;
class ILinkOpener;
class IVantricaDocument;
class VantricaDocumentController;

class CMacOSXVantricaDocument : public QObject
{
    Q_OBJECT

public:
    // The document is made as a new, empty, untitled document; IsReady
    // tells whether its engine document could be made.
    CMacOSXVantricaDocument(VantricaDocumentController* controller, IDocumentApplication* application,
                            IDocumentPrompts* prompts, ILinkOpener* opener, IDocumentWindowFactory* windows);
    ~CMacOSXVantricaDocument() override;

    bool IsReady() const { return m_pDocument != nullptr; }

    // The document's file and type; an untitled document has no file.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& type) { m_fileType = type; }
    QString displayName() const;

    // Reads the file and loads it as the type; on success the document
    // takes the file and type.
    bool readFromFile(const QString& path, const QString& type);
    // Takes a working folder that an earlier run left behind as this
    // document's own, before its window is made. The folder keeps being
    // the document's working folder, so its data stays until the document
    // is saved or closed.
    bool loadCrashRecoveryFolder(const QString& folder);
    bool loadDataRepresentation(const QByteArray& data, const QString& type);
    // Saves to the path as the type, replacing the file whole (a failure
    // leaves the old file as it was, and is logged); on success the
    // document takes the file and type. Tells nobody of a failure.
    bool writeToFile(const QString& path, const QString& type);
    // Save, Save As and Revert as the commands run them. A save that fails
    // (not one the user cancelled) tells the user on the document's window.
    bool saveDocument();
    bool saveDocumentAs();
    bool revertDocumentToSaved();
    // The check before closing: asks about unsaved changes; false when the
    // document is to stay open.
    bool canCloseDocument();
    // Closes the window and leaves the controller; the object is deleted
    // later.
    void close();

    // Makes the window when it is first needed, sets it up, and shows it.
    void makeWindowControllers();
    void showWindows();
    void printDocument();

    void openGalleryCollection(const QString& path);
    void openGalleryItemFile(const QString& path);

    IVantricaDocument* GetDocument() const { return m_pDocument; }
    IDocumentWindow* GetDocumentWindow() const { return m_pDocumentWindow.get(); }
    CSettings* GetDocSettings() const { return m_pDocSettings.get(); }
    // The questions and panels this document's windows use.
    IDocumentPrompts* GetPrompts() const { return m_pPrompts; }
    CDocumentParent* documentParent() const { return m_pDocumentParent.get(); }

    void HandleUndo();
    void HandleRedo();

    // Whether the document shows as edited, following the engine.
    CDocumentEditedState& editedState() { return m_editedState; }
    bool isDocumentEdited() const { return m_editedState.isDocumentEdited(); }

signals:
    void editedChanged(bool edited);

private:
    void windowControllerDidLoadNib();
    bool LoadIntoNewEngineDocument(const COrvelFilePath& path);
    // Converts the older binary document into a temporary package.
    bool LoadZRK(const QByteArray& data, COrvelFilePath& package);
    void OnEditedChanged(bool edited);
    // Step 3 of saving: the question about the older format. False when the
    // user kept the current format.
    bool ConfirmOlderFormat();
    enum class eSaveOutcome { Saved, Cancelled, Failed };
    eSaveOutcome WriteDocument(const QString& path, const QString& type);
    std::unique_ptr<ILoadSaveProgressNotify> CreateSaveProgress(IVantricaDocument& engine) const;
    // Writes the document and shows the failure message when that fails.
    bool SaveReportingFailure(const QString& path, const QString& type);
    QWidget* Window() const;

    VantricaDocumentController* m_pController;
    IDocumentApplication* m_pApplication;
    IDocumentPrompts* m_pPrompts;
    IDocumentWindowFactory* m_pWindowFactory;

    IVantricaDocument* m_pDocument = nullptr;
    std::unique_ptr<CDocumentParent> m_pDocumentParent;
    CEngineDocumentMaker m_engineDocuments;
    std::unique_ptr<IDocumentWindow> m_pDocumentWindow;
    CDocumentWindowWatcher m_windowWatcher;
    CDocumentEditedState m_editedState;
    std::unique_ptr<CSettings> m_pDocSettings;
    // A gallery file opened as a document: its path goes to the window's
    // gallery (a collection) or onto the page (an item) once the window
    // exists.
    enum class eGalleryOpen { None, Collection, Item };
    eGalleryOpen m_galleryOpen = eGalleryOpen::None;
    QString m_pathToGalleryFile;

    QString m_fileName;
    QString m_fileType;
    bool m_bClosed = false;
};
