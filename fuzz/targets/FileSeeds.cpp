// Seeds of the readers that take XML text, compressed files and archives.
#include "targets/SeedInputs.h"
#include "targets/ScratchFolder.h"

#include "foundation/CompressedFile.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ZipHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page with every kind of value the page readers take: numbers, colours,
// booleans, base64 data, comma-separated lists, escaped text and CDATA.
void WritePage(IORVELXMLWriter* writer)
{
    static const BYTE picture[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
    CAtlArray<CAtlStringA> tags;
    tags.Add(CAtlStringA("lesson"));
    tags.Add(CAtlStringA("maths"));
    writer->OutputXMLHeader();
    writer->startElement("page");
    writer->WriteTextAttribute("name", "Page 1");
    writer->WriteLongAttribute("index", 0);
    writer->WriteFloatAttribute("zoom", 1.5f);
    writer->WriteColorAttribute("background", 0x00FFEECC);
    writer->WriteBOOLAttribute("locked", true);
    writer->WriteCommaSeperatedArrayAttribute("tags", tags);
    writer->startElement("svg");
    writer->WriteLongAttribute("width", 800);
    writer->WriteLongAttribute("height", 600);
    writer->startElement("image");
    writer->WriteFloatAttribute("x", 10.25f);
    writer->WriteFloatAttribute("y", -3.5f);
    writer->WriteBase64Attribute("href", picture, sizeof picture);
    writer->endElement("image");
    writer->startElement("text");
    writer->WriteColorAttribute("fill", 0xFFFFFFFF);
    writer->WriteTextAttributeW("font", CAtlString(u"Caf\u00E9 Sans"));
    writer->WriteEscapedElementContents("a < b & \"c\"");
    writer->endElement("text");
    writer->startElement("note");
    writer->WriteCDATAElement("kept as it is: <b>]]> too</b>");
    writer->endElement("note");
    writer->WriteSimpleTextElement("title", "Fractions");
    writer->endElement("svg");
    writer->endElement("page");
}

std::string PageText()
{
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK || !writer)
        return {};
    WritePage(writer);
    CAtlStringA text = writer->get_output();
    writer->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

std::string SmallPageText()
{
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK || !writer)
        return {};
    writer->startElement("page");
    writer->WriteTextAttribute("name", "");
    writer->endElement("page");
    CAtlStringA text = writer->get_output();
    writer->Release();
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

void AddXmlSeeds(std::vector<SeedInput>& seeds)
{
    seeds.push_back({"xml_page", "page.xml", PageText()});
    seeds.push_back({"xml_page", "small_page.xml", SmallPageText()});
}

void AddCompressedSeeds(std::vector<SeedInput>& seeds, const CFuzzScratch& scratch)
{
    // The page as the XML writer stores it compressed.
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, scratch.File("page.xmlz")) == S_OK && writer)
    {
        WritePage(writer);
        writer->Release();
        seeds.push_back({"compressed_file", "page.xmlz", ReadFile(scratch.U8("page.xmlz"))});
    }
    // A small file compressed as a whole.
    {
        std::ofstream(scratch.U8("plain.txt"), std::ios::binary) << "a plain line of text\n";
        if (compressFile(scratch.File("plain.txt"), scratch.File("plain.z"), 6) == 0)
            seeds.push_back({"compressed_file", "plain.z", ReadFile(scratch.U8("plain.z"))});
    }
}

void AddZipSeeds(std::vector<SeedInput>& seeds, const CFuzzScratch& scratch)
{
    const std::filesystem::path package = scratch.U8("package");
    std::filesystem::create_directories(package / "folder");
    std::ofstream(package / "page.xml", std::ios::binary) << PageText();
    std::ofstream(package / "folder" / "picture.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::ofstream(package / "sound.mp3", std::ios::binary) << "ID3";
    if (CZipHelper::ZipFolderToFile(scratch.Folder("package"), scratch.File("package.zip")))
        seeds.push_back({"zip", "package.zip", ReadFile(scratch.U8("package.zip"))});
    if (CZipHelper::ZipFileToFile(scratch.File("package/page.xml"), scratch.File("page.zip")))
        seeds.push_back({"zip", "page.zip", ReadFile(scratch.U8("page.zip"))});
}
}  // namespace

void AddFileSeeds(std::vector<SeedInput>& seeds)
{
    AddXmlSeeds(seeds);
    CFuzzScratch scratch("seeds");
    if (!scratch.IsReady())
        return;
    AddCompressedSeeds(seeds, scratch);
    AddZipSeeds(seeds, scratch);
}
