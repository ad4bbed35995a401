// Seeds of the pasteboard target: what a drag of page objects writes and a
// full copy (our own writers), an older-generation annotation text, a
// framed page, file lists, attachment entries beside file names, a URL
// beside a string, RTF beside plain text, and a gallery folder's reference
// (from another process, as the fuzzer's own never is).
#include "targets/SeedInputs.h"

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationPen.h"
#include "annotations/XMLAnnotationHelper.h"
#include "foundation/FilePathText.h"
#include "pageengine/AttachmentEntries.h"
#include "pageengine/ExternalDataProvider.h"
#include "pageengine/GalleryTreeReference.h"
#include "pageengine/PasteboardContent.h"

#include <string>
#include <vector>

namespace {

// Format numbers of the target's table.
enum : char
{
    // The target takes this byte modulo the size of its 13-entry format table, so each value picks
    // that table's entry directly: 2 is the page type, 8 is TIFF and 12 is the gallery-tree
    // reference.
    kAnnotation = 0,
    kAnnotationExternal = 1,
    kPage = 2,
    kAttachments = 4,
    kUriList = 5,
    kString = 6,
    kRtf = 7,
    kTiff = 8,
    kGalleryTree = 12,
};

// Builds one record in the form the target parses: the format byte, then the payload length low
// byte first, then the payload. For a 300-byte payload the header is the format, 0x2C, 0x01.
std::string Record(char format, const std::string& bytes)
{
    std::string record(1, format);
    record += static_cast<char>(bytes.size() & 0xFF);
    record += static_cast<char>((bytes.size() >> 8) & 0xFF);
    return record + bytes;
}

// Builds two horizontal pen strokes, at y 20 and y 60. If either stroke cannot be built it returns
// an empty string, and the caller then leaves out the own-drag seed.
std::string DragOfTwoStrokes()
{
    CAnnotationArray objects;
    for (float y : {20.0f, 60.0f}) {
        CComPtr<CoAnnotationPen> pen;
        pen.Attach(new CoAnnotationPen(nullptr));
        CAtlArray<PointF> points;
        // The x values are 10, 20, 30, 40 and 50, so each stroke gets five points.
        for (float x = 10.0f; x <= 50.0f; x += 10.0f)
            points.Add(PointF(x, y));
        if (pen->InitializeAnnotationFromVectorList(points) != S_OK)
            return std::string();
        // The pen is added to the array through its IAnnotation4Base interface, and the array
        // entry holds a reference of its own.
        objects.Add(CComPtr<IAnnotation4Base>(pen.p()));
    }
    // The whole array is written as one annotation XML text, and it is used unframed as the
    // annotation record's payload.
    const CAtlStringA xml = CreateAnnotationXml(objects);
    return std::string(xml.GetString(), static_cast<size_t>(xml.GetLength()));
}

// This program's full copy of a rectangle and a line: its annotation XML,
// the file names of its gallery items and their clipboard XML.
std::string FullCopy()
{
    CAnnotationArray objects;
    for (const char* xml : {"<rect x=\"120\" y=\"40\" width=\"50\" height=\"30\" fill=\"#ff0000\"/>",
                            "<line x1=\"40\" y1=\"90\" x2=\"200\" y2=\"10\" stroke=\"#0000ff\"/>"}) {
        IAnnotation4Base* made = nullptr;
        // If either object fails to build, the whole copy is given up, and AddPasteboardSeeds
        // skips the full-copy seed.
        if (CXMLAnnotationHelper::CreateAnnotationFromXMLText(xml, nullptr, &made) != S_OK || made == nullptr)
            return std::string();
        CComPtr<IAnnotation4Base> object;
        object.Attach(made);
        objects.Add(object);
    }
    CExternalDataProvider provider(objects);
    const CAtlStringA annotations = provider.GetAnnotationXMLFromMyself();
    const CAtlStringA positioned = provider.GetPositionedGalleryItems();
    COrvelFilePathArray files;
    provider.GetGalleryItemFiles(files);
    std::string list;
    for (size_t i = 0; i < files.GetCount(); i++)
        list += "file://" + FilePathText::ToUtf8(files[i].GetFilePathString()) + "\r\n";
    // The records go in the order annotation (0), URI list (5), positioned gallery items (1).
    return Record(kAnnotation, std::string(annotations.GetString(), static_cast<size_t>(annotations.GetLength()))) +
           Record(kUriList, list) +
           Record(kAnnotationExternal, std::string(positioned.GetString(), static_cast<size_t>(positioned.GetLength())));
}

} // namespace

void AddPasteboardSeeds(std::vector<SeedInput>& seeds)
{
    const std::string drag = DragOfTwoStrokes();
    if (!drag.empty())
        seeds.push_back({"pasteboard", "own_drag", Record(kAnnotation, drag)});
    seeds.push_back({"pasteboard", "older_generation",
                     Record(kAnnotation, "<ORVEL_PWL_XML><line x1=\"0\" y1=\"0\"/></ORVEL_PWL_XML>")});
    seeds.push_back({"pasteboard", "framed_page",
                     Record(kPage, "<ORVEL_SVG_XML_PAGE><svg width=\"800\" height=\"600\"/></ORVEL_SVG_XML_PAGE>")});
    // If the drag came out empty, this still holds a zero-length annotation record. The TIFF text
    // is built from a C string, so it stops at the literal's embedded zero and the record carries
    // three bytes.
    seeds.push_back({"pasteboard", "own_copy",
                     Record(kAnnotation, drag) + Record(kUriList, "file:///tmp/item%201.galleryitem\r\n") +
                         Record(kTiff, "II*\0")});
    seeds.push_back({"pasteboard", "template_file", Record(kUriList, "file:///tmp/Lesson.PWT\r\n")});
    seeds.push_back({"pasteboard", "string_and_url",
                     Record(kString, "a page") + Record(kUriList, "https://example.org/a.png?x=1\r\n")});
    // The RTF record declares a length of zero, so only the plain-text record carries data.
    seeds.push_back({"pasteboard", "rtf_and_text", Record(kRtf, "") + Record(kString, "plain")});
    const std::string copy = FullCopy();
    if (!copy.empty())
        seeds.push_back({"pasteboard", "full_copy", copy});
    // The attachments hold one entry that names a local file and one that names a web address. The
    // URI list beside them names that file and then its folder.
    seeds.push_back({"pasteboard", "attachments_and_files",
                     Record(kAttachments, WriteAttachmentEntries({{u"Notes", u"Notes.txt", u"/tmp/Notes.txt", 0},
                                                                  {u"Site", u"https://example.org/", u"", 2}})) +
                         Record(kUriList, "file:///tmp/Notes.txt\r\nfile:///tmp\r\n")});
    // Here the reference is written with a number before the folder name. The target's round-trip
    // check writes it back from the folder name alone.
    seeds.push_back({"pasteboard", "gallery_tree", Record(kGalleryTree, WriteGalleryTreeReference(4242, CAtlString(u"folder-1")))});
}
