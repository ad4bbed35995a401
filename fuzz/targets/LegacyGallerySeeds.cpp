// Seeds of the older gallery target: items, templates and collections as
// the older product wrote them, made with the XML writer, one of them
// compressed as a whole. The first byte names the kind ('c' collection,
// 'g' item, 't' template). And the seeds of the gallery's metadata reader:
// an item's "metadata.xml" and the gallery's own record.
#include "targets/SeedInputs.h"

#include "TestSupport/ScratchFolder.h"
#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/ORVELXMLWriter.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"
#include "libVantricaDocument/PackageMetadataFile.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A 1 x 1 PNG.
constexpr const char* kPicture =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";

// Writes the XML header and then whatever body writes, and returns the text; when no writer can be
// made, the result is empty and the seed holds only its kind byte.
std::string Written(const std::function<void(IORVELXMLWriter*)>& body)
{
    IORVELXMLWriter* w = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&w) != S_OK)
        return std::string();
    CantFail(w->OutputXMLHeader());
    body(w);
    const CAtlStringA text = w->get_output();
    w->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// An image at the given x and width, with y 12 and height 48, whose link is the inline kPicture.
void Picture(IORVELXMLWriter* w, const char* x, const char* width)
{
    CantFail(w->startElement("image"));
    CantFail(w->WriteTextAttribute("x", x));
    CantFail(w->WriteTextAttribute("y", "12"));
    CantFail(w->WriteTextAttribute("width", width));
    CantFail(w->WriteTextAttribute("height", "48"));
    CantFail(w->WriteTextAttribute("xlink:href", kPicture));
    CantFail(w->endElement("image"));
}

// A fixed rectangle that carries stroke, fill and a soundlaunch attribute.
void Shape(IORVELXMLWriter* w)
{
    CantFail(w->startElement("rect"));
    CantFail(w->WriteTextAttribute("x", "30"));
    CantFail(w->WriteTextAttribute("y", "40"));
    CantFail(w->WriteTextAttribute("width", "50"));
    CantFail(w->WriteTextAttribute("height", "20"));
    CantFail(w->WriteTextAttribute("stroke", "#000000"));
    CantFail(w->WriteTextAttribute("fill", "#ff0000"));
    CantFail(w->WriteTextAttribute("soundlaunch", "1"));
    CantFail(w->endElement("rect"));
}

// An outer flash element of 320 by 240 whose pwf block holds a second flash element naming
// movie.swf.
void FlashWithBlock(IORVELXMLWriter* w)
{
    CantFail(w->startElement("flash"));
    CantFail(w->WriteTextAttribute("width", "320"));
    CantFail(w->WriteTextAttribute("height", "240"));
    CantFail(w->startElement("pwf"));
    CantFail(w->startElement("flash"));
    CantFail(w->WriteTextAttribute("xlink:href", "movie.swf"));
    CantFail(w->endElement("flash"));
    CantFail(w->endElement("pwf"));
    CantFail(w->endElement("flash"));
}

// A video whose pwf block nests defs and an swf element with an inline data link.
void Video(IORVELXMLWriter* w)
{
    CantFail(w->startElement("video"));
    CantFail(w->WriteTextAttribute("x", "5"));
    CantFail(w->startElement("pwf"));
    CantFail(w->startElement("defs"));
    CantFail(w->startElement("swf"));
    CantFail(w->WriteTextAttribute("xlink:href", "data:;base64,RkxWAQUAAAAJ"));
    CantFail(w->endElement("swf"));
    CantFail(w->endElement("defs"));
    CantFail(w->endElement("pwf"));
    CantFail(w->endElement("video"));
}

// One Whiteboard page with a title, a background group holding a shape, and a shape outside that
// group; only a sized page gets a width of 1024 and a height of 768.
void TemplatePage(IORVELXMLWriter* w, bool sized)
{
    CantFail(w->startElement("Whiteboard"));
    CantFail(w->startElement("svg"));
    if (sized) {
        CantFail(w->WriteTextAttribute("width", "1024"));
        CantFail(w->WriteTextAttribute("height", "768"));
    }
    CantFail(w->WriteSimpleTextElement("title", "Lined"));
    CantFail(w->startElement("g"));
    CantFail(w->WriteTextAttribute("class", "background"));
    Shape(w);
    CantFail(w->endElement("g"));
    Shape(w);
    CantFail(w->endElement("svg"));
    CantFail(w->endElement("Whiteboard"));
}

// Wraps the object in a galleryitem's svg element.
std::string Item(const std::function<void(IORVELXMLWriter*)>& object)
{
    return Written([&](IORVELXMLWriter* w) {
        CantFail(w->startElement("galleryitem"));
        CantFail(w->startElement("svg"));
        object(w);
        CantFail(w->endElement("svg"));
        CantFail(w->endElement("galleryitem"));
    });
}

// Writes the text into a scratch folder and compresses it there; any failure, including a nonzero
// return from Compress, yields an empty string.
std::string Compressed(const std::string& plain)
{
    ScratchFolder folder;
    if (!folder.IsReady() || !folder.Write("plain", plain) ||
        CompressedFileUtf8::Compress(folder.U8("plain"), folder.U8("packed")) != 0)
        return std::string();
    return folder.Read("packed");
}

} // namespace

void AddLegacyGallerySeeds(std::vector<SeedInput>& seeds)
{
    // The same item is used plain and compressed, so the two seeds differ only in the compression.
    const std::string picture = Item([](IORVELXMLWriter* w) { Picture(w, "40", "64"); });
    // The target takes the first byte modulo 3: 'g' is 103, and 103 mod 3 = 1 picks an item.
    seeds.push_back({"legacy_gallery", "picture_item.pwg", "g" + picture});
    seeds.push_back({"legacy_gallery", "compressed_item.pwg", "g" + Compressed(picture)});
    seeds.push_back({"legacy_gallery", "shape_item.pwg", "g" + Item(Shape)});
    seeds.push_back({"legacy_gallery", "flash_item.pwg", "g" + Item(FlashWithBlock)});
    seeds.push_back({"legacy_gallery", "video_item.pwg", "g" + Item(Video)});
    // 't' is 116, and 116 mod 3 = 2 picks a template.
    seeds.push_back({"legacy_gallery", "template.pwt", "t" + Written([](IORVELXMLWriter* w) {
                                                           CantFail(w->startElement("template"));
                                                           TemplatePage(w, true);
                                                           CantFail(w->endElement("template"));
                                                       })});
    // 'c' is 99, and 99 mod 3 = 0 picks a collection; it holds annotations and two template pages,
    // one without a size and one with.
    seeds.push_back({"legacy_gallery", "collection.pwc", "c" + Written([](IORVELXMLWriter* w) {
                                                             CantFail(w->startElement("collection"));
                                                             CantFail(w->startElement("annotations"));
                                                             Picture(w, "3", "30");
                                                             Shape(w);
                                                             FlashWithBlock(w);
                                                             CantFail(w->endElement("annotations"));
                                                             CantFail(w->startElement("templates"));
                                                             TemplatePage(w, false);
                                                             TemplatePage(w, true);
                                                             CantFail(w->endElement("templates"));
                                                             CantFail(w->endElement("collection"));
                                                         })});
}

// Adds two metadata seeds: an item's own file and the gallery's full record.
void AddGalleryMetadataSeeds(std::vector<SeedInput>& seeds)
{
    // An item's own file, as the package writer makes it, with a fixed
    // identifier and time so that the seed does not change.
    seeds.push_back({"gallery_metadata", "item_metadata.xml",
                     CPackageMetadataFile::Text(u"image/png", u"Sunflower & leaves",
                                                "http://www.orvel.invalid/randomid?id=1", "2009-03-05T10:20:30")});
    // The gallery's full record, with languages and keywords.
    CGalleryMetadata* record = nullptr;
    // When the record cannot be made, only the item's file has been added.
    if (FAILED(CGalleryMetadata::CreateInstance(&record)))
        return;
    CantFail(record->SetIdentifier(u"http://www.orvel.invalid/uniqueid?type=manifest&id={0}"));
    CantFail(record->GetTitle()->Add(u"en", u"Lined page"));
    CantFail(record->GetTitle()->Add(u"de", u"Linierte Seite"));
    CantFail(record->GetKeywords()->Add(u"en", u"paper"));
    CantFail(record->SetFormat(u"application/x-template"));
    CantFail(record->SetVersion(u"2009-03-05"));
    CantFail(record->SetSortOverride(u"0001"));
    CantFail(record->SetOriginalId(u"http://www.orvel.invalid/uniqueid?type=activity&id={1}"));
    CantFail(record->SetHideInLanguages(u"fr"));
    // The minimum and maximum requirements name the same key, with different versions.
    CantFail(record->GetMinimumRequirements()->Add(u"x-quelbrix-vantrica", u"9.5"));
    CantFail(record->GetMaximumRequirements()->Add(u"x-quelbrix-vantrica", u"10.0"));
    IORVELXMLWriter* w = nullptr;
    // The record is deleted on this early return as well as after writing.
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&w) != S_OK) {
        CGalleryMetadata::DeleteInstance(&record);
        return;
    }
    CantFail(w->OutputXMLHeader());
    CantFail(record->Write(w, false));
    const CAtlStringA text = w->get_output();
    w->Release();
    // The record is deleted only after the writer has been released and its text taken.
    CGalleryMetadata::DeleteInstance(&record);
    seeds.push_back({"gallery_metadata", "gallery_record.xml",
                     std::string(text.GetString(), static_cast<size_t>(text.GetLength()))});
}
