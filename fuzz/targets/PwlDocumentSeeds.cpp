// Seeds of the 9.x document target: documents written by the XML writer
// with the elements the older product wrote (resources in "defs", a
// resource block, pages with patterns and text, attachments), each in the
// three file forms: UTF-8, UTF-16 in either byte order with its mark, and
// compressed by the compressed-file writer.
#include "foundation/Check.h"
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "Base/Utf8Text.h"
#include "foundation/Base64Conversions.h"
#include "foundation/ORVELXMLWriter.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Given as the prefix when the movie bytes are turned into Base64 for the swf element's
// xlink:href; the PNG resource passes an empty prefix instead.
constexpr char kFlashData[] = "data:application/x-shockwave-flash;base64,";

// Writes a pwf block: its own defs with an embedded movie, a Base64 resource and a resources
// group, then an object with one param, two link elements and a movie reference with a fragment.
void WriteResourceBlock(IORVELXMLWriter* w)
{
    const BYTE movie[] = {'F', 'W', 'S', 9, 40, 0, 0, 0, 0x78, 0, 5, 0x5F, 0, 0, 0x0F, 0xA0};
    const BYTE png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    CantFail(w->startElement("pwf"));
    CantFail(w->WriteTextAttribute("id", "clip"));
    CantFail(w->startElement("defs"));
    CantFail(w->startElement("swf"));
    // Empty here, while the later resource and links name folders, so both forms reach the reader.
    CantFail(w->WriteTextAttribute("folder", ""));
    CantFail(w->WriteTextAttribute("id", "clip.swf"));
    CantFail(w->WriteTextAttribute("default_file", "true"));
    CantFail(w->WriteTextAttribute("thumbnail", "thumb.png"));
    const CAtlStringA flash = ConvertRawBytesIntoBase64String(movie, sizeof movie, CAtlStringA(kFlashData));
    CantFail(w->WriteTextAttribute("xlink:href", flash.GetString()));
    CantFail(w->endElement("swf"));
    CantFail(w->startElement("resource"));
    CantFail(w->WriteTextAttribute("id", "thumb"));
    CantFail(w->WriteTextAttribute("type", "png"));
    CantFail(w->WriteTextAttribute("encoding", "base64"));
    // The resource's Base64 goes into CDATA, with its type and encoding given as attributes on the
    // element.
    CantFail(w->WriteCDATAElement(ConvertRawBytesIntoBase64String(png, sizeof png, CAtlStringA()).GetString()));
    CantFail(w->endElement("resource"));
    CantFail(w->startElement("resources"));
    CantFail(w->startElement("resource"));
    CantFail(w->WriteTextAttribute("folder", "data"));
    CantFail(w->WriteTextAttribute("id", "settings"));
    // Markup inside CDATA, which the reader gets as the resource's text rather than as a child
    // element.
    CantFail(w->WriteCDATAElement("<settings loop=\"true\"/>"));
    CantFail(w->endElement("resource"));
    CantFail(w->endElement("resources"));
    CantFail(w->endElement("defs"));
    CantFail(w->startElement("object"));
    CantFail(w->WriteTextAttribute("classid", "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000"));
    CantFail(w->WriteTextAttribute("width", "300"));
    CantFail(w->startElement("param"));
    CantFail(w->WriteTextAttribute("name", "loop"));
    CantFail(w->WriteTextAttribute("value", "true"));
    CantFail(w->endElement("param"));
    CantFail(w->endElement("object"));
    // One element per link name, its id the name plus .html (for example about.html), each in the
    // docs folder.
    for (const char* link : {"about", "help"}) {
        CantFail(w->startElement(link));
        CantFail(w->WriteTextAttribute("folder", "docs"));
        CantFail(w->WriteTextAttribute("id", (std::string(link) + ".html").c_str()));
        CantFail(w->endElement(link));
    }
    CantFail(w->startElement("flash"));
    // The same reference stands on the page, and the part before the fragment matches the swf's id
    // clip.swf.
    CantFail(w->WriteTextAttribute("xlink:href", "clip.swf#intro"));
    CantFail(w->endElement("flash"));
    CantFail(w->endElement("pwf"));
}

// Two patterns in a page's defs, one drawing a line and one a grouped rect; the page's background
// fills with MainPattern through url(#MainPattern).
void WritePatterns(IORVELXMLWriter* w)
{
    CantFail(w->startElement("defs"));
    CantFail(w->startElement("pattern"));
    CantFail(w->WriteTextAttribute("id", "MainPattern"));
    CantFail(w->WriteLongAttribute("width", 100));
    CantFail(w->WriteLongAttribute("height", 30));
    CantFail(w->startElement("g"));
    CantFail(w->startElement("line"));
    // Pairs of name and number, each written as a long attribute: a line at x 10 running from 0 to
    // 30, the pattern's full height.
    for (const auto& [name, value] : {std::pair{"x1", 10}, {"y1", 0}, {"x2", 10}, {"y2", 30}})
        CantFail(w->WriteLongAttribute(name, value));
    CantFail(w->WriteTextAttribute("stroke", "#0000ff"));
    CantFail(w->endElement("line"));
    CantFail(w->endElement("g"));
    CantFail(w->endElement("pattern"));
    CantFail(w->startElement("pattern"));
    CantFail(w->WriteTextAttribute("id", "tile"));
    CantFail(w->WriteLongAttribute("width", 40));
    CantFail(w->WriteLongAttribute("height", 20));
    CantFail(w->startElement("g"));
    CantFail(w->WriteTextAttribute("class", "group"));
    CantFail(w->startElement("rect"));
    for (const auto& [name, value] : {std::pair{"x", 0}, {"y", 0}, {"width", 40}, {"height", 10}})
        CantFail(w->WriteLongAttribute(name, value));
    CantFail(w->WriteTextAttribute("fill", "#ffcc00"));
    CantFail(w->endElement("rect"));
    CantFail(w->endElement("g"));
    CantFail(w->endElement("pattern"));
    CantFail(w->endElement("defs"));
}

void WritePage(IORVELXMLWriter* w)
{
    CantFail(w->startElement("svg"));
    CantFail(w->WriteLongAttribute("width", 800));
    CantFail(w->WriteLongAttribute("height", 600));
    WritePatterns(w);
    CantFail(w->startElement("g"));
    CantFail(w->WriteTextAttribute("class", "background"));
    CantFail(w->startElement("rect"));
    // The same size as the svg's numbers, written here as text attributes, so both attribute forms
    // reach the reader.
    CantFail(w->WriteTextAttribute("width", "800"));
    CantFail(w->WriteTextAttribute("height", "600"));
    CantFail(w->WriteTextAttribute("fill", "url(#MainPattern)"));
    CantFail(w->endElement("rect"));
    CantFail(w->endElement("g"));
    CantFail(w->startElement("g"));
    CantFail(w->startElement("image"));
    // Tokens that match the ids img1 and snd1 given to the image and mp3 in the document's defs.
    CantFail(w->WriteTextAttribute("managedfiletoken", "img1"));
    CantFail(w->WriteTextAttribute("soundtoken", "snd1"));
    // The ampersand is left to the writer to escape.
    CantFail(w->WriteTextAttribute("comment", "A picture & its sound"));
    CantFail(w->endElement("image"));
    CantFail(w->startElement("flash"));
    CantFail(w->WriteTextAttribute("xlink:href", "clip.swf#intro"));
    CantFail(w->endElement("flash"));
    CantFail(w->startElement("text"));
    CantFail(w->WriteTextAttribute("transform", "translate(10.000000,20.000000) rotate(0.000000,50.000000,10.000000)"));
    CantFail(w->WriteTextAttribute("xml:space", "preserve"));
    CantFail(w->startElement("tspan"));
    CantFail(w->WriteTextAttribute("x", "0"));
    CantFail(w->WriteTextAttribute("y", "14"));
    CantFail(w->WriteTextAttribute("font-family", "Arial"));
    CantFail(w->WriteTextAttribute("font-size", "12pt"));
    // Split into two literals because a hex escape takes every hex digit that follows: written as
    // one, the e would join the \x9f escape; the & and angle brackets test the writer's escaping
    // of content.
    CantFail(w->WriteEscapedElementContents("Gr\xc3\xbc\xc3\x9f"
                                            "e & <willkommen>\n"));
    CantFail(w->endElement("tspan"));
    CantFail(w->endElement("text"));
    CantFail(w->endElement("g"));
    CantFail(w->endElement("svg"));
}

// Two attachments: one holding its text as Base64 data, one named with a URL: prefix, given a
// description and no data.
void WriteAttachments(IORVELXMLWriter* w)
{
    const char notes[] = "Lesson notes\n";
    CantFail(w->startElement("files"));
    CantFail(w->startElement("att"));
    CantFail(w->WriteTextAttribute("Name", "notes.txt"));
    // sizeof counts the terminating zero, so 14 - 1 = 13 bytes of text are encoded.
    CantFail(w->WriteBase64Attribute("data", reinterpret_cast<const BYTE*>(notes), sizeof notes - 1));
    CantFail(w->endElement("att"));
    CantFail(w->startElement("att"));
    CantFail(w->WriteTextAttribute("Name", "URL:http://example.com/"));
    CantFail(w->WriteTextAttribute("Description", "Example"));
    CantFail(w->endElement("att"));
    CantFail(w->endElement("files"));
}

// Writes the whole document in reading order: declaration, root with its namespaces, source, defs
// of shared resources, the whiteboard page, attachments, and properties with an empty AutoExport.
void WriteDocument(IORVELXMLWriter* w)
{
    const BYTE gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, ';'};
    const BYTE mp3[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    // The declaration comes first, so its quoted encoding name is the first one Utf16 finds and
    // renames.
    CantFail(w->OutputXMLHeader());
    CantFail(w->startElement("pwl"));
    CantFail(w->WriteTextAttribute("xmlns", "http://www.quelbrix.com/vantrica/9"));
    CantFail(w->WriteTextAttribute("xmlns:svg", "http://www.w3.org/2000/svg"));
    CantFail(w->WriteTextAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink"));
    CantFail(w->WriteSimpleTextElement("FileSource", "Vantrica 9.5"));
    CantFail(w->startElement("defs"));
    CantFail(w->startElement("image"));
    CantFail(w->WriteTextAttribute("id", "img1"));
    CantFail(w->WriteBase64Attribute("xlink:href", gif, sizeof gif));
    CantFail(w->endElement("image"));
    CantFail(w->startElement("mp3"));
    CantFail(w->WriteTextAttribute("id", "snd1"));
    CantFail(w->WriteBase64Attribute("xlink:href", mp3, sizeof mp3));
    CantFail(w->endElement("mp3"));
    // The resource block sits inside the document's defs, beside the image and mp3 that the page's
    // tokens name.
    WriteResourceBlock(w);
    CantFail(w->endElement("defs"));
    CantFail(w->startElement("Whiteboard"));
    WritePage(w);
    CantFail(w->endElement("Whiteboard"));
    WriteAttachments(w);
    CantFail(w->startElement("Properties"));
    CantFail(w->startElement("AutoExport"));
    CantFail(w->endElement("AutoExport"));
    CantFail(w->endElement("Properties"));
    CantFail(w->endElement("pwl"));
}

// Copies the writer's output; callers read it before releasing the writer.
std::string Text(IORVELXMLWriter* writer)
{
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// Gives an empty string when the writer cannot be made; AddPwlDocumentSeeds still adds its seeds
// then.
std::string Document()
{
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer)))
        return std::string();
    WriteDocument(writer);
    const std::string text = Text(writer);
    writer->Release();
    return text;
}

// The document as the compressed-file writer stores it.
std::string CompressedDocument(const CFuzzScratch& scratch)
{
    IORVELXMLWriter* writer = nullptr;
    if (FAILED(IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, scratch.File("doc.pwl"))))
        return std::string();
    WriteDocument(writer);
    writer->Release();
    // Read back only after Release, so the seed holds what the writer left in the file; the same
    // scratch file is both written and read.
    std::ifstream in(scratch.U8("doc.pwl"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The UTF-16 form with its mark, the declaration naming UTF-16.
std::string Utf16(std::string utf8, bool bigEndian)
{
    // Only the first quoted UTF-8 is renamed, which is the declaration's; 7 is the length of
    // "UTF-8" with both quotes.
    const size_t encoding = utf8.find("\"UTF-8\"");
    if (encoding != std::string::npos)
        utf8.replace(encoding, 7, "\"UTF-16\"");
    std::u16string units;
    // Text that is not valid UTF-8 gives an empty seed rather than a partly converted one.
    if (!Utf8Text::ToUtf16(utf8.data(), utf8.size(), units, Utf8Text::eInvalidFails))
        return std::string();
    // Each form starts with its byte-order mark: FE FF for big-endian and FF FE for little-endian.
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // Unit 0x003C, for example, becomes 00 3C big-endian and 3C 00 little-endian.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace

void AddPwlDocumentSeeds(std::vector<SeedInput>& seeds)
{
    const std::string document = Document();
    seeds.push_back({"pwl_document", "document.pwl", document});
    seeds.push_back({"pwl_document", "document_utf16le.pwl", Utf16(document, false)});
    seeds.push_back({"pwl_document", "document_utf16be.pwl", Utf16(document, true)});
    // The compressed seed needs a file, so it is added only when the scratch folder is ready; the
    // other three are added in any case.
    CFuzzScratch scratch("pwl_document_seeds");
    if (scratch.IsReady())
        seeds.push_back({"pwl_document", "document_compressed.pwl", CompressedDocument(scratch)});
}
