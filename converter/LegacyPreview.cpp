#include "converter/LegacyPreview.h"

#include "annotations/AnnotationManipulator.h"
#include "annotations/AnnotationResource.h"
#include "annotations/XMLAnnotationHelper.h"
#include "converter/ImportText.h"
#include "converter/MockDocumentParent.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/SubDirectory.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/VantricaDocument.h"

#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace ZRK {

using ImportText::Utf8;

namespace {

// The sides of the previews: a gallery item's fits this square, a
// document's first page is drawn at the other.
constexpr int kItemPreviewSize = 128;
constexpr int kDocumentPreviewSize = 200;

} // namespace

// The members are references, so each argument must stay alive for as long as this object is used.
CLegacyPreview::CLegacyPreview(const COrvelDirectoryPath& document, const COrvelDirectoryPath& images,
                               const CAtlArray<COrvelFilePath>& pages, const CAtlString& mediaType,
                               eLegacyFileType type)
    : m_document(document), m_images(images), m_pages(pages), m_mediaType(mediaType), m_type(type)
{}

HRESULT CLegacyPreview::CreateThumbnail(const COrvelFilePath& picture) const
{
    return m_type == eLegacyGalleryItem ? CreateGalleryItemThumbnail(picture) : CreateDocumentThumbnail(picture);
}

HRESULT CLegacyPreview::CreateGalleryItemThumbnail(const COrvelFilePath& picture) const
{
    CAtlArray<COrvelFilePath> images;
    m_images.FindFilesInDirectory(u"*", images);
    // Exactly one file means it is the item's picture. No files or several files fall through to
    // drawing the first object instead.
    if (images.GetCount() == 1) {
        KXImage* loaded = nullptr;
        // A failed load or a null image gives E_FAIL. After that, the unique_ptr owns the image.
        if (FAILED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, images[0])) || loaded == nullptr)
            return E_FAIL;
        const std::unique_ptr<KXImage> image(loaded);
        return OrvelDrawImageHelper::ShrinkToFile(*image, picture, kItemPreviewSize, kItemPreviewSize) ? S_OK : E_FAIL;
    }
    if (m_pages.GetCount() == 0)
        return S_FALSE;
    CAtlStringA text;
    TiXmlDocument page;
    if (FAILED(CFileManipulator::ReadAsciiFileIntoAsciiString(m_pages[0], text)) ||
        FAILED(InitializeTiXmlDocumentFromText(&page, text.GetString())))
        return E_FAIL;
    TiXmlElement* first = CXMLElementReader::GetFirstNonEmptyChild(page.RootElement());
    // A page with no non-empty element, and flash or flv media, give S_FALSE, so no picture is
    // drawn for them.
    if (first == nullptr || m_mediaType.Find(u"flash") >= 0 || m_mediaType.Find(u"flv") >= 0)
        return S_FALSE;
    IAnnotation4Base* made = nullptr;
    // An object that cannot be built counts as nothing to draw rather than as a failure.
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLNode(first, nullptr, &made)) || made == nullptr)
        return S_FALSE;
    CComPtr<IAnnotation4Base> object;
    // Attach takes over the reference handed back by the helper without adding another one.
    object.Attach(made);
    const std::unique_ptr<KXBitmap> drawn(CAnnotationManipulator::CreateImageForAnnotation(object, 0, 0, true));
    if (drawn == nullptr)
        return E_FAIL;
    return OrvelDrawImageHelper::ShrinkToFile(*drawn, picture, kItemPreviewSize, kItemPreviewSize) ? S_OK : E_FAIL;
}

HRESULT CLegacyPreview::CreateDocumentThumbnail(const COrvelFilePath& picture) const
{
    if (m_pages.GetCount() == 0)
        return S_FALSE;
    // The document deletes the folder it is opened on, so it gets a copy,
    // made in a folder of this import's own.
    const COrvelDirectoryPath copy = CreatePrivateWorkingFolder(u"PWLconversionThumbnail");
    if (copy.IsEmptyPath())
        return E_FAIL;
    // removeCopy is bound to the copied folder until the function returns, whichever path it
    // takes.
    const CAutoDirectoryDestructor removeCopy(copy);
    HRESULT hr = CopyForPreview(copy);
    if (SUCCEEDED(hr)) {
        CMockPlatformServicesForLibraries services;
        IAnnotationResource* const savedServices = pAnnotationResource_G;
        pAnnotationResource_G = &services;
        CMockDocumentParent parent;
        CVantricaDocument* document =
            OpenCrashRecoveryDocument(copy, CAtlString(), &parent, COrvelFilePath(), COrvelFilePath());
        // Starting from E_FAIL makes a document that failed to open a failure.
        hr = E_FAIL;
        if (document != nullptr) {
            CPageListModel* pages = document->GetPageListModel();
            if (pages != nullptr && pages->GetNumberOfPages() > 0) {
                CNotePageModel* first = pages->GetPageModel(pages->GetIDFromIndex(0));
                hr = first != nullptr
                         ? first->Pictures().SaveToImage(picture, kDocumentPreviewSize, kDocumentPreviewSize, true)
                         : E_FAIL;
            } else {
                // A document that opens with no pages has nothing to draw.
                hr = S_FALSE;
            }
            document->Delete();
        }
        pAnnotationResource_G = savedServices;
    }
    // These subfolders of the original document folder are removed whatever the outcome, including
    // when the copy failed.
    for (const char16_t* leftOver : {u"playingvideos", u"scratch", u"fixupscratch"})
        CDirectoryManipulator::RemoveDirectory(SubDirectory(m_document, leftOver));
    return hr;
}

HRESULT CLegacyPreview::CopyForPreview(const COrvelDirectoryPath& copy) const
{
    // Only the first page is drawn: the others stay behind, and the
    // document, which passes over pages it cannot read, opens the one page.
    // Opening them all would read, build and save every page again.
    std::set<std::string> skipped;
    // Pages from index 1 onwards are skipped by file name. Only the top-level entries of the
    // folder are compared with these names.
    for (size_t i = 1; i < m_pages.GetCount(); ++i)
        skipped.insert(Utf8(m_pages[i].GetFileName()));
    const std::filesystem::path from(m_document.GetDirectoryPathStringA().GetString());
    const std::filesystem::path to(copy.GetDirectoryPathStringA().GetString());
    std::error_code error;
    // Through the error_code overloads, a source folder that cannot be opened yields no entries
    // and leaves the error set, so the last line returns E_FAIL.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from, error)) {
        const std::string name = entry.path().filename().string();
        // Symbolic links are never copied.
        if (skipped.count(name) != 0 || entry.is_symlink())
            continue;
        // Subfolders are copied whole, and the first copy that fails ends the function with
        // E_FAIL.
        std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive, error);
        if (error)
            return E_FAIL;
    }
    return error ? E_FAIL : S_OK;
}

} // namespace ZRK
