// Seeds of the readers that take XML text, compressed files and archives.
#include "foundation/Check.h"
#include "targets/FuzzScratch.h"
#include "targets/SeedInputs.h"

#include "foundation/CompressedFile.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ZipHelper.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
// Reads the whole file as raw bytes. A file that cannot be opened leaves the stream failed, so the
// iterator range is empty and the seed gets an empty string.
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
    // The header comes first, and each endElement closes the innermost open element in reverse
    // order of opening, so the page nests as page, svg, then image, text and note.
    CantFail(writer->OutputXMLHeader());
    CantFail(writer->startElement("page"));
    CantFail(writer->WriteTextAttribute("name", "Page 1"));
    CantFail(writer->WriteLongAttribute("index", 0));
    CantFail(writer->WriteFloatAttribute("zoom", 1.5f));
    CantFail(writer->WriteColorAttribute("background", 0x00FFEECC));
    CantFail(writer->WriteBOOLAttribute("locked", true));
    CantFail(writer->WriteCommaSeperatedArrayAttribute("tags", tags));
    CantFail(writer->startElement("svg"));
    CantFail(writer->WriteLongAttribute("width", 800));
    CantFail(writer->WriteLongAttribute("height", 600));
    CantFail(writer->startElement("image"));
    CantFail(writer->WriteFloatAttribute("x", 10.25f));
    CantFail(writer->WriteFloatAttribute("y", -3.5f));
    CantFail(writer->WriteBase64Attribute("href", picture, sizeof picture));
    CantFail(writer->endElement("image"));
    CantFail(writer->startElement("text"));
    CantFail(writer->WriteColorAttribute("fill", 0xFFFFFFFF));
    CantFail(writer->WriteTextAttributeW("font", CAtlString(u"Caf\u00E9 Sans")));
    CantFail(writer->WriteEscapedElementContents("a < b & \"c\""));
    CantFail(writer->endElement("text"));
    CantFail(writer->startElement("note"));
    // The CDATA text itself contains "]]>", the marker that ends a CDATA section.
    CantFail(writer->WriteCDATAElement("kept as it is: <b>]]> too</b>"));
    CantFail(writer->endElement("note"));
    CantFail(writer->WriteSimpleTextElement("title", "Fractions"));
    CantFail(writer->endElement("svg"));
    CantFail(writer->endElement("page"));
}

// Returns an empty string when the string writer cannot be made, so the seed is then empty.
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

// The smallest page: no XML header, one element, and an attribute whose value is empty.
std::string SmallPageText()
{
    IORVELXMLWriter* writer = nullptr;
    if (IORVELXMLWriter::CreateORVELXMLWriterOnString(&writer) != S_OK || !writer)
        return {};
    CantFail(writer->startElement("page"));
    CantFail(writer->WriteTextAttribute("name", ""));
    CantFail(writer->endElement("page"));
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
    // The compressed writer writes to page.xmlz in the scratch folder. The file is read back only
    // after Release, once the writer is done with it.
    if (IORVELXMLWriter::CreateORVELXMLWriterCompressed(&writer, scratch.File("page.xmlz")) == S_OK && writer) {
        WritePage(writer);
        writer->Release();
        seeds.push_back({"compressed_file", "page.xmlz", ReadFile(scratch.U8("page.xmlz"))});
    }
    // A small file compressed as a whole.
    {
        // The ofstream is a temporary that is destroyed at the end of this statement, so plain.txt
        // is closed and complete before compressFile reads it. A return of 0 is taken as success,
        // and 6 is the level passed through.
        std::ofstream(scratch.U8("plain.txt"), std::ios::binary) << "a plain line of text\n";
        if (compressFile(scratch.File("plain.txt"), scratch.File("plain.z"), 6) == 0)
            seeds.push_back({"compressed_file", "plain.z", ReadFile(scratch.U8("plain.z"))});
    }
}

void AddZipSeeds(std::vector<SeedInput>& seeds, const CFuzzScratch& scratch)
{
    const std::filesystem::path package = scratch.U8("package");
    // Makes a nested folder so the archive holds a file one level down beside the two at its top.
    std::filesystem::create_directories(package / "folder");
    std::ofstream(package / "page.xml", std::ios::binary) << PageText();
    std::ofstream(package / "folder" / "picture.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::ofstream(package / "sound.mp3", std::ios::binary) << "ID3";
    if (SUCCEEDED(CZipHelper::ZipFolderToFile(scratch.Folder("package"), scratch.File("package.zip"))))
        seeds.push_back({"zip", "package.zip", ReadFile(scratch.U8("package.zip"))});
    // This result is tested as a boolean, while the folder zip above goes through SUCCEEDED.
    if (CZipHelper::ZipFileToFile(scratch.File("package/page.xml"), scratch.File("page.zip")))
        seeds.push_back({"zip", "page.zip", ReadFile(scratch.U8("page.zip"))});
}
// Movie headers: frame 550 by 400 pixels (twips, 15-bit fields), 24 frames
// a second, a SetBackgroundColor tag, stored plain ("FWS") and with the body
// after byte 8 zlib-compressed ("CWS").
void AddFlashSeeds(std::vector<SeedInput>& seeds)
{
    // RECT: 5 bits of width (15), then 0, 11000, 0, 8000 in 15 bits each.
    std::string rect;
    {
        // Bits are shifted into a 64-bit word and a byte is taken after every eighth bit. Older
        // bits overflow off the top, but the low byte always holds the last eight bits shifted in.
        uint64_t bits = 0;
        int count = 0;
        auto put = [&](uint32_t value, int width) {
            for (int i = width - 1; i >= 0; --i) {
                bits = (bits << 1) | ((value >> i) & 1);
                if (++count % 8 == 0)
                    rect.push_back(static_cast<char>(bits & 0xFF));
            }
        };
        put(15, 5);
        put(0, 15);
        put(11000, 15);
        put(0, 15);
        put(8000, 15);
        // Pads to a whole byte. The fields take 5 + 4 × 15 = 65 bits, so rest is (8 − 1) % 8 = 7,
        // giving 72 bits and a 9-byte rect.
        const int rest = (8 - count % 8) % 8;
        put(0, rest);
    }
    std::string body = rect;
    body += std::string("\x00\x18\x01\x00", 4);     // frame rate 24.0, one frame
    body += std::string("\x43\x02\x33\x66\x99", 5); // SetBackgroundColor #336699
    body += std::string("\x00\x00", 2);             // End tag
    // The length counts the 8 header bytes plus the body: 9 rect + 4 + 5 + 2 = 20 body bytes, so
    // 28. It is stored little-endian in the next four bytes.
    const uint32_t total = static_cast<uint32_t>(8 + body.size());
    const std::string length = {static_cast<char>(total), static_cast<char>(total >> 8), static_cast<char>(total >> 16),
                                static_cast<char>(total >> 24)};
    std::string plain = std::string("FWS\x06", 4) + length + body;
    // Zero bytes pad the plain movie to at least 32 bytes, so 28 becomes 32, while the length
    // field still says 28.
    plain.resize(std::max<size_t>(plain.size(), 32), '\0');
    seeds.push_back({"flash_header", "plain.swf", plain});

    // compressBound is the most compress can produce. The string is cut down to the size compress
    // reports, and the header keeps the uncompressed length.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(body.data()),
                 static_cast<uLong>(body.size())) == Z_OK) {
        packed.resize(packedSize);
        seeds.push_back({"flash_header", "compressed.swf", std::string("CWS\x06", 4) + length + packed});
    }
}
} // namespace

void AddFileSeeds(std::vector<SeedInput>& seeds)
{
    AddXmlSeeds(seeds);
    AddFlashSeeds(seeds);
    // The XML and Flash seeds are built in memory, so they are added before the scratch folder. If
    // the folder is not ready, only the file-based compressed and zip seeds are skipped.
    CFuzzScratch scratch("seeds");
    if (!scratch.IsReady())
        return;
    AddCompressedSeeds(seeds, scratch);
    AddZipSeeds(seeds, scratch);
}
