/*
 * Makes engine documents for one host and ends them. Each document is given the paths of two video
 * player files, looked up once in the program's resource folder when the maker is built. Delete
 * ends a document and then removes its working file when that path belongs to the temporary-copy
 * family.
 */
#include "docwindow/document/EngineDocumentMaker.h"

#include "docwindow/document/DocumentTempFiles.h"
#include "shell/QtText.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ResourceManagerMac.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <QString>

namespace {

COrvelFilePath BundleResource(const char* name)
{
    const tagRESOURCE_BUNDLE* bundle = GetMainResourceBundle();
    // Without a resource bundle, or with an empty resource folder, the path stays empty, and
    // Create still passes it on.
    if (bundle == nullptr || bundle->resourceFolder.empty())
        return COrvelFilePath();
    // The folder and name are joined with "/": a folder "/app/Resources" gives
    // "/app/Resources/videoplayer.swf".
    return COrvelFilePath(AtlStringFromQ(QString::fromStdString(bundle->resourceFolder + "/" + name)));
}

} // namespace

CEngineDocumentMaker::CEngineDocumentMaker(IDocumentParent* parent)
    : m_pParent(parent),
      m_pathToFlashVideo(BundleResource("videoplayer.swf")),
      m_pathToFlashSkin(BundleResource("videoplayerskin.swf"))
{
}

IVantricaDocument* CEngineDocumentMaker::Create() const
{
    return CreateVantricaDocument(u"Untitled", m_pParent, m_pathToFlashVideo, m_pathToFlashSkin);
}

IVantricaDocument* CEngineDocumentMaker::CreateEmpty() const
{
    IVantricaDocument* document = Create();
    // A document whose empty setup fails is deleted here, so the caller gets a ready document or
    // null, never one half made.
    if (document != nullptr && FAILED(document->CreateNewEmptyVantrica()))
    {
        document->Delete();
        return nullptr;
    }
    return document;
}

IVantricaDocument* CEngineDocumentMaker::OpenCrashRecovery(const QString& folder) const
{
    return OpenCrashRecoveryDocument(COrvelDirectoryPath(AtlStringFromQ(folder)), u"Untitled", m_pParent,
                                     m_pathToFlashVideo, m_pathToFlashSkin);
}

void CEngineDocumentMaker::Delete(IVantricaDocument* document)
{
    if (document == nullptr)
        return;
    // The engine's working file is the temporary copy a package was opened
    // from, or the one a new document was first saved through.
    const COrvelFilePath file = document->GetFileName();
    document->Delete();
    if (DocumentTempFiles::IsTemporaryCopy(file))
        IgnoreResult(CFileManipulator::DeleteFile(file), "best effort, in the private folder");
}
