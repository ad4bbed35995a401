/*
 * Owns the open documents as raw pointers in opening order and tracks the current one. Each opened
 * path goes either into an open document's gallery or into a new document made by MakeDocument.
 * Only a document that read its file enters the list, and only the three document types enter the
 * recent list.
 */
#include "docwindow/document/VantricaDocumentController.h"

#include "docwindow/document/DocumentPrompts.h"
#include "docwindow/document/DocumentTypeNames.h"
#include "docwindow/document/MacOSXVantricaDocument.h"
#include "docwindow/document/OpenRouting.h"
#include "shell/Localization.h"

#include <QFileInfo>

#include <algorithm>

VantricaDocumentController::VantricaDocumentController(IDocumentApplication* application, IDocumentPrompts* prompts,
                                                       ILinkOpener* opener, IDocumentWindowFactory* windows,
                                                       QObject* parent)
    : QObject(parent), m_pApplication(application), m_pPrompts(prompts), m_pOpener(opener), m_pWindows(windows)
{
}

VantricaDocumentController::~VantricaDocumentController()
{
    // Documents still open go with the controller; each removes its
    // temporary files as it goes.
    const std::vector<CMacOSXVantricaDocument*> open = m_documents;
    // The list is copied and cleared first, so any removeDocument call made while a document is
    // deleted finds an empty list instead of changing the vector being walked.
    m_documents.clear();
    for (CMacOSXVantricaDocument* document : open)
        delete document;
}

void VantricaDocumentController::setCurrentDocument(CMacOSXVantricaDocument* document)
{
    m_pCurrent = document;
}

CMacOSXVantricaDocument* VantricaDocumentController::MakeDocument()
{
    auto* document = new CMacOSXVantricaDocument(this, m_pApplication, m_pPrompts, m_pOpener, m_pWindows);
    // A closed document waits for its deferred deletion as the
    // controller's child, so it never outlives the controller.
    document->setParent(this);
    // A document whose engine side could not be made is deleted at once and never enters the list.
    if (!document->IsReady())
    {
        delete document;
        return nullptr;
    }
    return document;
}

void VantricaDocumentController::removeDocument(CMacOSXVantricaDocument* document)
{
    // Removes every copy of the pointer; a document not in the list changes nothing.
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
    // Keeps m_pCurrent from pointing at a document that has left the list.
    if (m_pCurrent == document)
        m_pCurrent = nullptr;
}

CMacOSXVantricaDocument* VantricaDocumentController::openUntitledDocument(bool display)
{
    CMacOSXVantricaDocument* document = MakeDocument();
    if (document == nullptr)
        return nullptr;
    m_documents.push_back(document);
    if (display)
        document->showWindows();
    return document;
}

QObject* VantricaDocumentController::openDocumentWithContentsOfFile(const QString& path, bool display, QString* error)
{
    // The current document's index, or -1 when there is none or it is not in the list; the router
    // gets it together with the document count.
    const auto current = std::find(m_documents.begin(), m_documents.end(), m_pCurrent);
    const tagOPEN_ROUTE route = RouteOpenRequest(path, static_cast<int>(m_documents.size()),
                                                 current == m_documents.end()
                                                     ? -1
                                                     : static_cast<int>(current - m_documents.begin()));
    if (route.route != eOpenRoute::OpenNormally)
    {
        // The route's target is used as an index into the list without a check, so the router must
        // return one below the count it was given.
        CMacOSXVantricaDocument* target = m_documents[static_cast<size_t>(route.target)];
        if (route.showTarget)
            target->showWindows();
        if (route.route == eOpenRoute::IntoCollection)
            target->openGalleryCollection(path);
        else
            target->openGalleryItemFile(path);
        // The controller itself is the non-null answer meaning the file went into an open
        // document.
        return this;
    }

    CMacOSXVantricaDocument* document = MakeDocument();
    // A null from MakeDocument also reaches the delete, which does nothing on null.
    if (document == nullptr || !document->readFromFile(path, DocumentTypes::TypeNameForPath(path)))
    {
        delete document;
        // For "/a/old.pwl" the message names "old.pwl".
        if (error != nullptr)
            *error = GetTranslatedNSString("The document \"%@\" could not be opened.")
                         .replace(QLatin1String("%@"), QFileInfo(path).fileName());
        return nullptr;
    }
    m_documents.push_back(document);
    // A gallery file only seeds a new untitled document; it is no document
    // file to reopen.
    const QString type = document->fileType();
    // Stored as an absolute path, the form that openRecentDocument compares against.
    if (type == DocumentTypes::kVantricaFile || type == DocumentTypes::kPWLFile || type == DocumentTypes::kZRKFile)
        m_recent.NoteDocument(QFileInfo(path).absoluteFilePath());
    if (display)
        document->showWindows();
    return document;
}

void VantricaDocumentController::openDocument()
{
    if (m_pPrompts == nullptr)
        return;
    // Files open one after another; a failure shows its alert and the next file still opens.
    for (const QString& path : m_pPrompts->ChooseOpenFiles())
        openDocumentAndReport(path);
}

void VantricaDocumentController::openDocumentAndReport(const QString& path)
{
    QString error;
    if (openDocumentWithContentsOfFile(path, true, &error) == nullptr && m_pPrompts != nullptr)
        m_pPrompts->RunAlert(nullptr, error, QString(), {GetTranslatedNSString("OK")});
}

void VantricaDocumentController::openRecentDocument(const QString& path)
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (CMacOSXVantricaDocument* document : m_documents)
    {
        // Untitled documents have no file name and are passed over; paths are compared as absolute
        // strings, without resolving symbolic links.
        if (!document->fileName().isEmpty() && QFileInfo(document->fileName()).absoluteFilePath() == wanted)
        {
            document->showWindows();
            return;
        }
    }
    openDocumentAndReport(path);
}
