/*
 * Builds the "dnddata" XML text handed to a movie for one dropped gallery item. Make creates the
 * resources folder, opens a string writer on the root element, then runs five part writers in a
 * fixed order. Each part compares the drop type the movie asked for and writes nothing unless it
 * matches, so only the one or two matching parts contribute. A part's failure to read the item
 * ends Make at once with that result. Writer failures are gathered in m_written and checked only
 * after the root closes, and kind ends as the name set by the last part that set one.
 */
#include "activecontent/FlashDropData.h"

#include "annotations/AnnotationArray.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/ComPtr.h"
#include "foundation/DirectoryManipulator.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <memory>

namespace {

// The item's picture at target: the picture it holds, or else its preview.
void PlaceItemPicture(const COrvelFilePath& item, const COrvelFilePath& target, ITempFileManager* manager)
{
    // Receives the path of the image the item holds, when it holds one.
    COrvelFilePath extracted;
    if (SUCCEEDED(CGalleryItemFileHelper::ExtractImageFromFile(item, extracted, manager))) {
        // The copy result is not checked here; WritePicture checks afterwards whether target
        // exists.
        IgnoreResult(CFileManipulator::CopyFileTo(extracted, target, true), "the file is looked for afterwards");
        return;
    }
    // Reached only when no image could be extracted: the preview, at scale 1.0, is saved as PNG
    // under the same target name.
    const std::unique_ptr<KXImage> preview(
        CGalleryItemFileHelper::GetPreviewImageFromGalleryItemFile(item, false, 1.0f));
    if (preview != nullptr)
        IgnoreResult(OrvelDrawImageHelper::OrvelDrawImageSave(preview.get(), target.GetFilePathString(), u"image/png"),
                     "the file is looked for afterwards");
}

} // namespace

CFlashDropData::CFlashDropData(const CAtlString& dropType, const COrvelDirectoryPath& resources,
                               const CAtlString& folderName, ITempFileManager* manager)
    : m_strDropType(dropType), m_Resources(resources), m_strFolderName(folderName), m_pTempFileManager(manager)
{}

// A whole-string match, letter case aside: "Image" asks for "image", but "image,text" asks for
// neither.
bool CFlashDropData::Asks(const char16_t* name) const
{
    return m_strDropType.CompareNoCase(name) == 0;
}

CAtlStringA CFlashDropData::ResourceText(const COrvelFilePath& file) const
{
    // Example: folder name "res" and a file ".../res/a.png" give the UTF-8 text "res/a.png"; only
    // the file's own name is kept from the path.
    return MakeUTF8StringFromUnicodeString(m_strFolderName + u"/" + file.GetFileName());
}

HRESULT CFlashDropData::Make(const COrvelFilePath& item, CAtlString& data, CAtlString& kind)
{
    // A movie without a file has no folder to hold what is dropped on it.
    if (m_Resources.IsEmptyPath() || !CDirectoryManipulator::CreateDirectory(m_Resources))
        return E_FAIL;
    CComPtr<IORVELXMLWriter> writer;
    // The writer builds its output in memory; get_output reads it once the root is closed.
    HRESULT hr = IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer);
    if (FAILED(hr))
        return hr;
    // Assigning here restarts the failure record for this Make, starting from the root element's
    // own result.
    m_written = writer->startElement("dnddata");
    using Part = HRESULT (CFlashDropData::*)(const COrvelFilePath&, IORVELXMLWriter*, CAtlString&);
    // WritePicture runs before WriteItemCopy, so a gallery item's thumbnail element comes before
    // the text naming its copy.
    for (const Part part : {&CFlashDropData::WritePicture, &CFlashDropData::WriteInk, &CFlashDropData::WriteText,
                            &CFlashDropData::WriteMovie, &CFlashDropData::WriteItemCopy}) {
        // A failed part returns at once: the root is left open and data is not set.
        hr = (this->*part)(item, writer, kind);
        if (FAILED(hr))
            return hr;
    }
    // The end tag's result is kept only when no earlier write failed.
    KeepFirstFailure(m_written, writer->endElement("dnddata"));
    if (FAILED(m_written))
        return m_written;
    // data is set only on full success.
    data = MakeWideStringFromUTF8String(writer->get_output());
    return S_OK;
}

// A gallery item is named by its thumbnail; a picture is the element's text.
HRESULT CFlashDropData::WritePicture(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind)
{
    const bool galleryItem = Asks(u"galleryitem");
    if (!galleryItem && !Asks(u"image"))
        return S_OK;
    // The picture gets a fresh name in the resources folder: "thumbnail…png" for a gallery item,
    // "droppedImage…png" for an image.
    const COrvelFilePath picture =
        m_Resources.CreateTempFileNameInDirectory(galleryItem ? u"thumbnail" : u"droppedImage", u".png");
    PlaceItemPicture(item, picture, m_pTempFileManager);
    // No picture could be produced: nothing is written and the drop goes on, so a missing picture
    // never ends it.
    if (picture.IsEmptyPath() || !picture.FileExists())
        return S_OK;
    if (galleryItem) {
        KeepFirstFailure(m_written, writer->WriteEscapedSimpleTextElement("thumbnail", ResourceText(picture)));
    } else {
        kind = u"image";
        KeepFirstFailure(m_written, writer->WriteEscapedElementContents(ResourceText(picture)));
    }
    return S_OK;
}

HRESULT CFlashDropData::WriteInk(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind)
{
    if (!Asks(u"path"))
        return S_OK;
    kind = u"path";
    // The ink is read first; a read failure ends the drop after kind has already been set to
    // "path".
    CAnnotationArray strokes;
    const HRESULT read = CGalleryItemFileHelper::ExtractInkFromFile(item, strokes);
    if (FAILED(read))
        return read;
    // Each stroke writes itself as XML inside the root, in array order; a stroke that fails to
    // save does not stop the loop.
    for (size_t i = 0; i < strokes.GetCount(); i++)
        KeepFirstFailure(m_written, strokes[i]->SaveToXML(XSAVE_CURRENT, writer, 0));
    return S_OK;
}

HRESULT CFlashDropData::WriteText(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind)
{
    const bool html = Asks(u"htmltext");
    if (!html && !Asks(u"text"))
        return S_OK;
    // "htmltext" reads the item's font text, while "text" reads its plain text.
    kind = html ? u"htmltext" : u"text";
    CAtlString text;
    const HRESULT read = html ? CGalleryItemFileHelper::ExtractFontFromFile(item, text)
                              : CGalleryItemFileHelper::ExtractTextFromFile(item, text);
    if (FAILED(read))
        return read;
    // Escaped, so any markup in the item's text stays character data.
    KeepFirstFailure(m_written, writer->WriteEscapedElementContents(MakeUTF8StringFromUnicodeString(text)));
    return S_OK;
}

HRESULT CFlashDropData::WriteMovie(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind)
{
    const bool movie = Asks(u"swf");
    if (!movie && !Asks(u"video"))
        return S_OK;
    COrvelFilePath extracted;
    // "swf" extracts the item's Flash movie, "video" its FLV; the kind's read failure ends the
    // drop.
    const HRESULT read = movie ? CGalleryItemFileHelper::ExtractSWFFromFile(item, extracted, m_pTempFileManager)
                               : CGalleryItemFileHelper::ExtractFLVFromFile(item, extracted, m_pTempFileManager);
    if (FAILED(read))
        return read;
    // Example: for "swf" the copy is named "droppedFlash…swf" in the resources folder.
    const COrvelFilePath copy =
        m_Resources.CreateTempFileNameInDirectory(movie ? u"droppedFlash" : u"droppedVideo", movie ? u".swf" : u".flv");
    // The movie is not sent the name of a file that is not there.
    if (copy.IsEmptyPath() || !CFileManipulator::CopyFileTo(extracted, copy, true))
        return E_FAIL;
    // kind is set only after the copy succeeded.
    kind = movie ? u"swf" : u"video";
    KeepFirstFailure(m_written, writer->WriteEscapedElementContents(ResourceText(copy)));
    return S_OK;
}

HRESULT CFlashDropData::WriteItemCopy(const COrvelFilePath& item, IORVELXMLWriter* writer, CAtlString& kind)
{
    if (!Asks(u"galleryitem"))
        return S_OK;
    kind = u"galleryitem";
    // The copy is named after the item's base name with the ".galleryitem" extension.
    const COrvelFilePath copy = m_Resources.CreateTempFileNameInDirectory(item.GetBaseFileName(), u".galleryitem");
    // A copy that fails writes nothing, yet the drop still succeeds.
    if (!copy.IsEmptyPath() && CFileManipulator::CopyFileTo(item, copy, false))
        KeepFirstFailure(m_written, writer->WriteEscapedElementContents(ResourceText(copy)));
    return S_OK;
}
