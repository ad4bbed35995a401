// CEngineDocumentMaker: makes and ends the engine documents of one open
// document. Each engine document is made with the document's host and the
// video player files the program ships; ending one also deletes its
// working file when that is a temporary copy (the package a document was
// opened from, or the file a new document was first saved through).
#pragma once

#include "foundation/OrvelFilePath.h"

class IDocumentParent;
class IVantricaDocument;
class QString;

class CEngineDocumentMaker
{
public:
    // The host is not owned and must outlive the documents made.
    explicit CEngineDocumentMaker(IDocumentParent* parent);

    // A new engine document with nothing loaded; none when it cannot be
    // made.
    IVantricaDocument* Create() const;
    // A new, empty document ready to edit; none when it cannot be made.
    IVantricaDocument* CreateEmpty() const;
    // A document on a working folder an earlier run left behind.
    IVantricaDocument* OpenCrashRecovery(const QString& folder) const;
    static void Delete(IVantricaDocument* document);

private:
    IDocumentParent* m_pParent;
    COrvelFilePath m_pathToFlashVideo;
    COrvelFilePath m_pathToFlashSkin;
};
