// Seeds of the gallery item target: items of one picture object (one with
// a sound) and of a page, their pages written by the page-file writer and
// their pictures by the picture encoder, packed by the archive writer; a
// page item, and items of one pen stroke, text and picture, made whole by
// the gallery item writer.
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/IAnnotation4Base.h"
#include "annotations/TextHelper.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXImage.h"
#include "foundation/ComPtr.h"
#include "foundation/FileManipulator.h"
#include "foundation/ZipHelper.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/TempFileManager.h"
#include "libVantricaDocument/TemplateInfo.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Parses the object's XML with no working-folder manager and appends it to the page. On a parse
// failure it returns false and leaves the page unchanged. Attach adopts the reference the helper
// handed out without adding another, so the array's copy is the one that keeps the object alive.
bool AddObject(CTemplateInfo& page, const char* objectXml)
{
    IAnnotation4Base* made = nullptr;
    if (FAILED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(objectXml, nullptr, &made)))
        return false;
    CComPtr<IAnnotation4Base> object;
    object.Attach(made);
    page.m_Annotations.Add(object);
    return true;
}

// Reads the whole file in binary. A missing file reads as an empty string, the same value Item and
// the written-item helpers return on failure.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The format text is spliced in unescaped, so callers pass plain MIME text; for example
// "image/png" yields "<lom:format>image/png</lom:format>" inside lom:technical.
std::string Metadata(const char* format)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><lom:lom><lom:technical>"
                       "<lom:format>") +
           format + "</lom:format></lom:technical></lom:lom>";
}

// The item's package folder zipped; empty when any step fails. With a
// sound, the folder's "sounds" holds it.
std::string Item(const CFuzzScratch& scratch, const char* name, const char* objectXml, const char* format,
                 const std::string& sound = std::string())
{
    // Every path hangs off the name, so seeds never share files: "picture" uses the folder
    // "picture_package" and the archive "picture.galleryitem".
    const std::string folder = std::string(name) + "_package";
    // Folder-creation errors are swallowed here; a missing folder shows up as a failed write
    // below, which returns the empty string.
    std::error_code ec;
    std::filesystem::create_directories(scratch.U8(folder + "/images"), ec);
    // The "sounds" folder and its "a.mp3" exist only when sound bytes are given, so seeds without
    // a sound carry no sound entry.
    if (!sound.empty()) {
        std::filesystem::create_directories(scratch.U8(folder + "/sounds"), ec);
        if (!scratch.Write(folder + "/sounds/a.mp3", reinterpret_cast<const uint8_t*>(sound.data()), sound.size()))
            return std::string();
    }
    // A 6 by 4 picture saved where the picture object's href "images/a.png" points, so the page
    // refers to a file the archive really holds.
    KXBitmap picture(6, 4);
    if (picture.Save(CAtlString(scratch.File(folder + "/images/a.png").GetFilePathString()), &CLSID_ImagePNG) != S_OK)
        return std::string();
    CTemplateInfo page(nullptr);
    if (!AddObject(page, objectXml))
        return std::string();
    const std::string metadata = Metadata(format);
    // The page is written as "page0.svg" beside "metadata.xml"; because of the short-circuit, the
    // metadata is not written when the page write fails.
    if (FAILED(page.WritePageToSVGFile(scratch.File(folder + "/page0.svg"), XSAVE_GALLERY, 1)) ||
        !scratch.Write(folder + "/metadata.xml", reinterpret_cast<const uint8_t*>(metadata.data()), metadata.size()))
        return std::string();
    const std::string zip = std::string(name) + ".galleryitem";
    // The package folder's contents are zipped into one archive, then read back as the seed's
    // bytes.
    if (FAILED(CZipHelper::ZipFolderToFile(scratch.Folder(folder), scratch.File(zip))))
        return std::string();
    return Bytes(scratch.U8(zip));
}

// A page item as the gallery item writer makes it, with its preview,
// manifest and metadata.
std::string WrittenPageItem(const CFuzzScratch& scratch, const char* objectXml)
{
    CTemplateInfo page(nullptr);
    if (!AddObject(page, objectXml))
        return std::string();
    // Setting the title before the save lets it reach the metadata the gallery item writer
    // produces.
    page.m_strTitle = CAtlString(u"Written");
    if (FAILED(page.SavePageToGalleryItemFile(scratch.File("written.galleryitem"))))
        return std::string();
    return Bytes(scratch.U8("written.galleryitem"));
}
// Items of one object as the gallery item writer makes them: a pen
// stroke, a text and a picture held in a working folder.
std::string WrittenObjectItem(const CFuzzScratch& scratch, const char* name, IAnnotation4Base* object)
{
    const std::string zip = std::string(name) + ".galleryitem";
    if (object == nullptr || FAILED(CGalleryItemFileHelper::SaveAnnotationToGalleryItemFile(object, scratch.File(zip))))
        return std::string();
    return Bytes(scratch.U8(zip));
}

void AddWrittenObjectItems(const CFuzzScratch& scratch, std::vector<SeedInput>& seeds)
{
    // One manager and working folder ("objects_doc") serve all three objects, so the picture's
    // token below resolves in the same place the writer reads from.
    CTempFileManager manager(nullptr, scratch.Folder("objects_doc"), COrvelFilePath(), COrvelFilePath());
    CComPtr<IAnnotation4Base> stroke = CreateAnnotationObject(ANNOTATION_PEN, &manager);
    CAtlArray<PointF> points;
    for (const PointF& p : {PointF(10, 10), PointF(60, 30), PointF(120, 15)})
        points.Add(p);
    // A stroke that cannot be made or initialised from its three points is dropped to null, so
    // WrittenObjectItem returns an empty seed instead of failing.
    if (stroke == nullptr || FAILED(stroke->InitializeAnnotationFromVectorList(points)))
        stroke = nullptr;
    // The seed is pushed even when it is empty; every call of AddWrittenObjectItems adds exactly
    // three entries.
    seeds.push_back({"gallery_item", "written_ink.galleryitem", WrittenObjectItem(scratch, "ink", stroke)});

    const CFontInfo font(CAtlString(u"Liberation Serif"), 0, 24, true, false, false, 0x0000FF);
    CComPtr<IAnnotation4Base> text;
    if (FAILED(CTextHelper::CreateTextAnnotation(CAtlString(u"Seed"), font, &manager, 200, 60, false, text)))
        text = nullptr;
    seeds.push_back({"gallery_item", "written_text.galleryitem", WrittenObjectItem(scratch, "text", text)});

    KXBitmap bitmap(6, 4);
    CAtlString token;
    CComPtr<IAnnotation4Base> picture;
    // The picture is copied into the working set under a token, and the image XML's href names
    // that token, so the object refers to the managed copy and not to the scratch file.
    if (bitmap.Save(CAtlString(scratch.File("seed.png").GetFilePathString()), &CLSID_ImagePNG) == S_OK &&
        SUCCEEDED(manager.CopyFileToWorkingSet(scratch.File("seed.png"), CAtlString(u"seed"), token))) {
        const std::string xml = "<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" xlink:href=\"" +
                                std::string(MakeUTF8StringFromUnicodeString(token).GetString()) + "\"/>";
        IAnnotation4Base* made = nullptr;
        if (SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml.c_str(), &manager, &made)))
            picture.Attach(made);
    }
    seeds.push_back({"gallery_item", "written_picture.galleryitem", WrittenObjectItem(scratch, "picture", picture)});
}
} // namespace

// Without a scratch folder no gallery item seeds are added at all; otherwise five archive seeds
// come before the three written object items.
void AddGalleryItemSeeds(std::vector<SeedInput>& seeds)
{
    CFuzzScratch scratch("gallery_item_seeds");
    if (!scratch.IsReady())
        return;
    const char* picture = "<image x=\"0\" y=\"0\" width=\"6\" height=\"4\" xlink:href=\"images/a.png\"/>";
    seeds.push_back(
        {"gallery_item", "picture.galleryitem",
         Item(scratch, "picture", picture, "application/x-quelbrix-galleryitem;x-original-type=image/png")});
    // The ten sound bytes are given with an explicit length so the embedded zero bytes are kept
    // rather than ending the string at the first one.
    seeds.push_back({"gallery_item", "sound.galleryitem",
                     Item(scratch, "sound", picture,
                          "application/x-quelbrix-galleryitem;x-original-type=audio/mp3;"
                          "x-quelbrix-vantrica-sound=yes",
                          std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10))});
    seeds.push_back({"gallery_item", "template_page.galleryitem",
                     Item(scratch, "template", picture,
                          "application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;"
                          "x-quelbrix-vantrica-page=template")});
    // The background seed holds a rectangle and no picture, yet its package still gets
    // "images/a.png", because Item always writes the picture.
    seeds.push_back(
        {"gallery_item", "background_page.galleryitem",
         Item(scratch, "background", "<rect x=\"0\" y=\"0\" width=\"800\" height=\"100\" fill=\"#ff0000\"/>",
              "application/x-quelbrix-galleryitem;x-original-type=image/xml+svg;"
              "x-quelbrix-vantrica-page=background")});
    seeds.push_back({"gallery_item", "written_page.galleryitem",
                     WrittenPageItem(scratch, "<rect x=\"10\" y=\"20\" width=\"300\" height=\"100\" "
                                              "fill=\"#00ff00\"/>")});
    AddWrittenObjectItems(scratch, seeds);
}
