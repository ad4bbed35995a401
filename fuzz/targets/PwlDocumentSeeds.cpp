// Seeds of the 9.x document target: documents written by the XML writer
// with the elements the older product wrote (resources in "defs", a
// resource block, pages with patterns and text, attachments), each in the
// three file forms: UTF-8, UTF-16 in either byte order with its mark, and
// compressed by the compressed-file writer.
#include "targets/ScratchFolder.h"
#include "targets/SeedInputs.h"

#include "foundation/Base64Conversions.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/Utf8Text.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

constexpr char kFlashData[] = "data:application/x-shockwave-flash;base64,";

void WriteResourceBlock(IORVELXMLWriter* w)
{
    const BYTE movie[] = {'F', 'W', 'S', 9, 40, 0, 0, 0, 0x78, 0, 5, 0x5F, 0, 0, 0x0F, 0xA0};
    const BYTE png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    w->startElement("pwf");
    w->WriteTextAttribute("id", "clip");
    w->startElement("defs");
    w->startElement("swf");
    w->WriteTextAttribute("folder", "");
    w->WriteTextAttribute("id", "clip.swf");
    w->WriteTextAttribute("default_file", "true");
    w->WriteTextAttribute("thumbnail", "thumb.png");
    const CAtlStringA flash = ConvertRawBytesIntoBase64String(movie, sizeof movie, CAtlStringA(kFlashData));
    w->WriteTextAttribute("xlink:href", flash.GetString());
    w->endElement("swf");
    w->startElement("resource");
    w->WriteTextAttribute("id", "thumb");
    w->WriteTextAttribute("type", "png");
    w->WriteTextAttribute("encoding", "base64");
    w->WriteCDATAElement(ConvertRawBytesIntoBase64String(png, sizeof png, CAtlStringA()).GetString());
    w->endElement("resource");
    w->startElement("resources");
    w->startElement("resource");
    w->WriteTextAttribute("folder", "data");
    w->WriteTextAttribute("id", "settings");
    w->WriteCDATAElement("<settings loop=\"true\"/>");
    w->endElement("resource");
    w->endElement("resources");
    w->endElement("defs");
    w->startElement("object");
    w->WriteTextAttribute("classid", "clsid:D27CDB6E-AE6D-11cf-96B8-444553540000");
    w->WriteTextAttribute("width", "300");
    w->startElement("param");
    w->WriteTextAttribute("name", "loop");
    w->WriteTextAttribute("value", "true");
    w->endElement("param");
    w->endElement("object");
    for (const char* link : {"about", "help"}) {
        w->startElement(link);
        w->WriteTextAttribute("folder", "docs");
        w->WriteTextAttribute("id", (std::string(link) + ".html").c_str());
        w->endElement(link);
    }
    w->startElement("flash");
    w->WriteTextAttribute("xlink:href", "clip.swf#intro");
    w->endElement("flash");
    w->endElement("pwf");
}

void WritePatterns(IORVELXMLWriter* w)
{
    w->startElement("defs");
    w->startElement("pattern");
    w->WriteTextAttribute("id", "MainPattern");
    w->WriteLongAttribute("width", 100);
    w->WriteLongAttribute("height", 30);
    w->startElement("g");
    w->startElement("line");
    for (const auto& [name, value] : {std::pair{"x1", 10}, {"y1", 0}, {"x2", 10}, {"y2", 30}})
        w->WriteLongAttribute(name, value);
    w->WriteTextAttribute("stroke", "#0000ff");
    w->endElement("line");
    w->endElement("g");
    w->endElement("pattern");
    w->startElement("pattern");
    w->WriteTextAttribute("id", "tile");
    w->WriteLongAttribute("width", 40);
    w->WriteLongAttribute("height", 20);
    w->startElement("g");
    w->WriteTextAttribute("class", "group");
    w->startElement("rect");
    for (const auto& [name, value] : {std::pair{"x", 0}, {"y", 0}, {"width", 40}, {"height", 10}})
        w->WriteLongAttribute(name, value);
    w->WriteTextAttribute("fill", "#ffcc00");
    w->endElement("rect");
    w->endElement("g");
    w->endElement("pattern");
    w->endElement("defs");
}

void WritePage(IORVELXMLWriter* w)
{
    w->startElement("svg");
    w->WriteLongAttribute("width", 800);
    w->WriteLongAttribute("height", 600);
    WritePatterns(w);
    w->startElement("g");
    w->WriteTextAttribute("class", "background");
    w->startElement("rect");
    w->WriteTextAttribute("width", "800");
    w->WriteTextAttribute("height", "600");
    w->WriteTextAttribute("fill", "url(#MainPattern)");
    w->endElement("rect");
    w->endElement("g");
    w->startElement("g");
    w->startElement("image");
    w->WriteTextAttribute("managedfiletoken", "img1");
    w->WriteTextAttribute("soundtoken", "snd1");
    w->WriteTextAttribute("comment", "A picture & its sound");
    w->endElement("image");
    w->startElement("flash");
    w->WriteTextAttribute("xlink:href", "clip.swf#intro");
    w->endElement("flash");
    w->startElement("text");
    w->WriteTextAttribute("transform", "translate(10.000000,20.000000) rotate(0.000000,50.000000,10.000000)");
    w->WriteTextAttribute("xml:space", "preserve");
    w->startElement("tspan");
    w->WriteTextAttribute("x", "0");
    w->WriteTextAttribute("y", "14");
    w->WriteTextAttribute("font-family", "Arial");
    w->WriteTextAttribute("font-size", "12pt");
    w->WriteEscapedElementContents("Gr\xc3\xbc\xc3\x9f"
                                   "e & <willkommen>\n");
    w->endElement("tspan");
    w->endElement("text");
    w->endElement("g");
    w->endElement("svg");
}

void WriteAttachments(IORVELXMLWriter* w)
{
    const char notes[] = "Lesson notes\n";
    w->startElement("files");
    w->startElement("att");
    w->WriteTextAttribute("Name", "notes.txt");
    w->WriteBase64Attribute("data", reinterpret_cast<const BYTE*>(notes), sizeof notes - 1);
    w->endElement("att");
    w->startElement("att");
    w->WriteTextAttribute("Name", "URL:http://example.com/");
    w->WriteTextAttribute("Description", "Example");
    w->endElement("att");
    w->endElement("files");
}

void WriteDocument(IORVELXMLWriter* w)
{
    const BYTE gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, ';'};
    const BYTE mp3[] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
    w->OutputXMLHeader();
    w->startElement("pwl");
    w->WriteTextAttribute("xmlns", "http://www.quelbrix.com/vantrica/9");
    w->WriteTextAttribute("xmlns:svg", "http://www.w3.org/2000/svg");
    w->WriteTextAttribute("xmlns:xlink", "http://www.w3.org/1999/xlink");
    w->WriteSimpleTextElement("FileSource", "Vantrica 9.5");
    w->startElement("defs");
    w->startElement("image");
    w->WriteTextAttribute("id", "img1");
    w->WriteBase64Attribute("xlink:href", gif, sizeof gif);
    w->endElement("image");
    w->startElement("mp3");
    w->WriteTextAttribute("id", "snd1");
    w->WriteBase64Attribute("xlink:href", mp3, sizeof mp3);
    w->endElement("mp3");
    WriteResourceBlock(w);
    w->endElement("defs");
    w->startElement("Whiteboard");
    WritePage(w);
    w->endElement("Whiteboard");
    WriteAttachments(w);
    w->startElement("Properties");
    w->startElement("AutoExport");
    w->endElement("AutoExport");
    w->endElement("Properties");
    w->endElement("pwl");
}

std::string Text(IORVELXMLWriter* writer)
{
    const CAtlStringA text = writer->get_output();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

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
    std::ifstream in(scratch.U8("doc.pwl"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The UTF-16 form with its mark, the declaration naming UTF-16.
std::string Utf16(std::string utf8, bool bigEndian)
{
    const size_t encoding = utf8.find("\"UTF-8\"");
    if (encoding != std::string::npos)
        utf8.replace(encoding, 7, "\"UTF-16\"");
    std::u16string units;
    if (!Utf8Text::ToUtf16(utf8.data(), utf8.size(), units, Utf8Text::eInvalidFails))
        return std::string();
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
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
    CFuzzScratch scratch("pwl_document_seeds");
    if (scratch.IsReady())
        seeds.push_back({"pwl_document", "document_compressed.pwl", CompressedDocument(scratch)});
}
