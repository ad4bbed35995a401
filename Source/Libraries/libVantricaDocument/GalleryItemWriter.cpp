/*
 * Writes gallery item archives. SavePage and SaveObject each hand WriteItem a callback that fills
 * a new scratch folder with page0.svg, preview.png, the dependent files gathered through
 * CGalleryItemFiles, imsmanifest.xml and metadata.xml. WriteItem zips the folder into the target
 * only when the callback succeeds. The page file is written before gathering and the manifest only
 * after it, because the manifest names the page and lists what Gather copied. A page item always
 * gets the template format text with empty metadata, while an object item keeps its own metadata
 * file when it has one.
 */
#include "libVantricaDocument/GalleryItemWriter.h"

#include "annotations/AnnProp.h"
#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationManipulator.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/WholeFile.h"
#include "foundation/WideCString.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFiles.h"
#include "libVantricaDocument/GalleryItemFormat.h"
#include "libVantricaDocument/PackageConstants.h"
#include "libVantricaDocument/PackageManifestFile.h"
#include "libVantricaDocument/PackageMetadataFile.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Passed as both the width and the height of the image made for an object's preview.
constexpr int kObjectPreviewSide = 128;

// Fills a new scratch folder in the temporary folder with the item's
// package, removed however the write ends, and zips it into the target.
// The archive is built beside the target and moved over it once closed, so
// a failed write leaves an older item whole.
HRESULT WriteItem(const COrvelFilePath& target, const std::function<HRESULT(const COrvelDirectoryPath&)>& fill)
{
    // An empty target fails before any scratch folder is made.
    if (target.IsEmptyPath())
        return E_INVALIDARG;
    // A unique sub-folder keeps two writes running at the same time from sharing or removing each
    // other's files.
    const COrvelDirectoryPath package = CDirectoryManipulator::CreateUniqueSubDirectory(
        COrvelDirectoryPath::GetTempFileDirectoryPath(), CAtlString(u"orvelgallery"));
    if (package.IsEmptyPath())
        return E_FAIL;
    // The guard exists before the callback runs, so the folder is removed on every return below,
    // including the one after zipping.
    const CAutoDirectoryDestructor guard(package);
    const HRESULT hr = fill(package);
    // A failed fill returns its own code without zipping, so nothing is written at the target.
    if (FAILED(hr))
        return hr;
    return CZipHelper::ZipFolderToFile(package, target);
}

// The preview as "preview.png" (the encoder is chosen by the extension).
HRESULT SavePreview(KXImage* preview, const COrvelDirectoryPath& package)
{
    return OrvelDrawImageHelper::OrvelDrawImageSave(
        preview, package.CreateFilePath(CAtlString(u"preview.png")).GetFilePathString(), nullptr);
}

// The object's own metadata with its format text replaced by the one the
// item gets; false when the text has no "lom:format" element to change.
bool ReplaceFormatText(std::string& metadata, const std::string& format)
{
    // Finds the first "lom:format", then the next ">" after it, then the next "</lom:format" after
    // that; the text between them is the value. For example, in
    // "<lom:format>text/plain</lom:format>" the value "text/plain" is replaced by the new format.
    const size_t name = metadata.find("lom:format");
    if (name == std::string::npos)
        return false;
    const size_t open = metadata.find('>', name);
    if (open == std::string::npos)
        return false;
    const size_t close = metadata.find("</lom:format", open);
    if (close == std::string::npos)
        return false;
    const size_t start = open + 1;
    // The value already matches: nothing changes and false is returned, the same answer as for a
    // missing element.
    if (metadata.compare(start, close - start, format) == 0)
        return false;
    metadata.replace(start, close - start, format);
    return true;
}

// The item's "metadata.xml": the object's own metadata file when it has
// one, its format text made to match the object as it is now, else new
// metadata with the format and no title.
HRESULT WriteObjectMetadata(IAnnotation4Base* object, const COrvelFilePath& target, const CAtlString& format)
{
    CStringProp own(PROP_METADATA_PATH, CAtlString());
    // When the object records no metadata file or does not answer, the item gets new metadata
    // instead.
    if (FAILED(object->GetProperty(&own)) || own.m_value.IsEmpty())
        return CPackageMetadataFile::Write(target, format, CAtlString(kEmptyMetadataText));
    const COrvelFilePath source(own.m_value);
    const DWORD size = source.GetFileSize();
    // A size of 0xFFFFFFFF, or one above the manifest limit, is not read; new metadata is written
    // as if there were no file.
    if (size == 0xFFFFFFFFu || size > CPackageManifestFile::kMaxSize)
        return CPackageMetadataFile::Write(target, format, CAtlString(kEmptyMetadataText));
    CAtlStringA bytes;
    HRESULT hr = CFileManipulator::ReadAsciiFileIntoAsciiString(source, bytes);
    // A file that passes the size check but cannot be read ends the write with the read's error,
    // unlike the fallbacks above.
    if (FAILED(hr))
        return hr;
    std::string metadata(bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
    // The metadata is edited as bytes, so the format is converted to UTF-8 before it is compared
    // and inserted.
    const CAtlStringA formatUtf8 = MakeUTF8StringFromUnicodeString(format);
    IgnoreResult(ReplaceFormatText(metadata, std::string(formatUtf8.GetString(), size_t(formatUtf8.GetLength()))),
                 "metadata without a format entry keeps its text");
    const CAtlStringA path = target.GetFilePathStringA();
    return WholeFile::Replace(std::string(path.GetString(), static_cast<size_t>(path.GetLength())), metadata.data(),
                              metadata.size());
}

} // namespace

HRESULT CGalleryItemWriter::SavePage(const COrvelFilePath& target, const CAtlStringA& pageXml,
                                     CAnnotationArray& objects, KXImage* preview)
{
    return WriteItem(target, [&](const COrvelDirectoryPath& package) {
        const COrvelFilePath page = package.CreateFilePath(CAtlString(u"page0.svg"));
        // The page XML is written byte for byte as given, with its length taken from the string.
        HRESULT hr = WholeFile::Replace(std::string(page.GetFilePathStringA().GetString()), pageXml.GetString(),
                                        static_cast<size_t>(pageXml.GetLength()));
        if (FAILED(hr))
            return hr;
        // A preview that fails to save ends the whole item with E_FAIL, not with the save's own
        // code.
        if (preview != nullptr && FAILED(SavePreview(preview, package)))
            return E_FAIL;
        CGalleryItemFiles files(package);
        // Every object gathers into the same lists and package folders, so one manifest covers the
        // files of all objects; one object's failure does not stop the others.
        for (UINT i = 0; i < objects.GetCount(); i++)
            IgnoreResult(files.Gather(objects[i]), "an object whose files cannot be gathered travels without them");
        hr = files.WriteManifest(page);
        if (FAILED(hr))
            return hr;
        // The template format text makes KindFromMetadata read this item back as a template page.
        return CPackageMetadataFile::Write(package.CreateFilePath(CAtlString(u"metadata.xml")),
                                           CAtlString(kPageTemplateItemFormat), CAtlString(kEmptyMetadataText));
    });
}

HRESULT CGalleryItemWriter::SaveObject(IAnnotation4Base* object, const COrvelFilePath& target)
{
    // Checked before WriteItem, so a null object creates no scratch folder.
    if (object == nullptr)
        return E_POINTER;
    return WriteItem(target, [&](const COrvelDirectoryPath& package) {
        const COrvelFilePath page = package.CreateFilePath(CAtlString(u"page0.svg"));
        HRESULT hr = CAnnotationManipulator::SaveAnnotationToSVGFile(object, page, XSAVE_GALLERY);
        if (FAILED(hr))
            return hr;
        CGalleryItemFiles files(package);
        // Unlike SavePage, a Gather failure ends this write. For example, a video whose working
        // file is missing gives E_FAIL and leaves nothing at the target.
        hr = files.Gather(object);
        if (FAILED(hr))
            return hr;
        // The preview bitmap is owned here and freed on every return, including the failing ones.
        const std::unique_ptr<KXBitmap> preview(
            CAnnotationManipulator::CreateImageForAnnotation(object, kObjectPreviewSide, kObjectPreviewSide, true));
        if (preview == nullptr)
            return E_FAIL;
        hr = SavePreview(preview.get(), package);
        if (FAILED(hr))
            return hr;
        hr = files.WriteManifest(page);
        if (FAILED(hr))
            return hr;
        // The format text is worked out from the object as it is now, so a kept metadata file
        // still reflects a changed sound, link or picture type.
        return WriteObjectMetadata(object, package.CreateFilePath(CAtlString(u"metadata.xml")),
                                   CGalleryItemFormat::OfObject(object));
    });
}
