// VantricaDocumentController: the program's one document controller. It
// keeps the open documents and the current one, makes new untitled
// documents, runs the open panel, keeps the recent-documents list, and
// decides for every opened file whether it becomes a document of its own or
// goes into an open document (gallery collections and items). Main thread
// only.
#pragma once

#include "docwindow/document/RecentDocuments.h"

#include <QObject>
#include <QString>

#include <vector>

class CMacOSXVantricaDocument;
class IDocumentApplication;
class IDocumentPrompts;
class IDocumentWindowFactory;
class ILinkOpener;

class VantricaDocumentController : public QObject
{
    Q_OBJECT

public:
    VantricaDocumentController(IDocumentApplication* application, IDocumentPrompts* prompts, ILinkOpener* opener,
                               IDocumentWindowFactory* windows, QObject* parent = nullptr);
    ~VantricaDocumentController() override;

    const std::vector<CMacOSXVantricaDocument*>& documents() const { return m_documents; }
    // The document whose window is main; none when no document window is.
    CMacOSXVantricaDocument* currentDocument() const { return m_pCurrent; }
    void setCurrentDocument(CMacOSXVantricaDocument* document);

    // Opens a file: the new document, the controller itself when the file
    // went into an open document, or null with the error set.
    QObject* openDocumentWithContentsOfFile(const QString& path, bool display, QString* error);
    // The New command: an untitled document, shown when display is set;
    // null when no engine document could be made.
    CMacOSXVantricaDocument* openUntitledDocument(bool display);
    // The Open command: the open panel, then each chosen file.
    void openDocument();
    // Opens one file as the Open command does: a failure is told in an
    // alert.
    void openDocumentAndReport(const QString& path);
    // An entry of the Open Recent menu: a document open already comes to
    // the front, any other file opens as above.
    void openRecentDocument(const QString& path);

    QStringList recentDocumentPaths() const { return m_recent.Paths(); }
    void noteNewRecentDocument(const QString& path) { m_recent.NoteDocument(path); }
    void clearRecentDocuments() { m_recent.Clear(); }

    // A closing document leaves the list.
    void removeDocument(CMacOSXVantricaDocument* document);

private:
    CMacOSXVantricaDocument* MakeDocument();

    IDocumentApplication* m_pApplication;
    IDocumentPrompts* m_pPrompts;
    ILinkOpener* m_pOpener;
    IDocumentWindowFactory* m_pWindows;
    std::vector<CMacOSXVantricaDocument*> m_documents;
    CMacOSXVantricaDocument* m_pCurrent = nullptr;
    CRecentDocuments m_recent;
};
