/*
 * Builds byte strings of the older binary format through CBytes, a chainable appender, and packs
 * them into named streams that WriteZrk gives to the compound file writer. Each record is its
 * class identifier, then BasePart, then the fields of its kind. Groups nest whole records through
 * RecordList. ZrkEntries lays out the version stream, the page list, and then three or four
 * streams per page, in that order.
 */
#include "converter/TestSupport/ZrkFixture.h"

#include "foundation/TestSupport/CompoundFileWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ZRKTest {

const char* const kLine = "{82AC9263-6680-11D1-8FBE-006097C2B190}";
const char* const kPen = "{82AC9267-6680-11D1-8FBE-006097C2B190}";
const char* const kRectangle = "{82AC9265-6680-11D1-8FBE-006097C2B190}";
const char* const kCircle = "{D2ABB82B-65B2-11D1-8FBD-006097C2B190}";
const char* const kText = "{C4112617-6744-11D1-8FC0-006097C2B190}";
const char* const kGroup = "{6780BF83-6740-11D1-8FC0-006097C2B190}";
const char* const kBitmap = "{C4112615-6744-11D1-8FC0-006097C2B190}";
const char* const kMetafile = "{C4112613-6744-11D1-8FC0-006097C2B190}";
const char* const kAnnotationList = "{55925073-66BE-11D1-8FBF-006097C2B190}";

CBytes& CBytes::Byte(uint8_t value)
{
    m_bytes += static_cast<char>(value);
    return *this;
}

CBytes& CBytes::Word(uint16_t value)
{
    // Low byte first: 0x1234 is written as 34 12.
    return Byte(value & 0xFF).Byte(value >> 8);
}

CBytes& CBytes::DWord(uint32_t value)
{
    // Example: 0x11223344 is written as 22 11 44 33.
    return Word(static_cast<uint16_t>(value >> 16)).Word(static_cast<uint16_t>(value & 0xFFFF));
}

CBytes& CBytes::Colour(uint8_t red, uint8_t green, uint8_t blue)
{
    return Byte(red).Byte(green).Byte(blue).Byte(0);
}

CBytes& CBytes::Float(float value)
{
    // Example: 1.5 gives a whole part of 1 and a fraction of 16000, and -1.5 gives -1 and -16000,
    // so both parts take the value's sign. Whole parts must stay within the int16 range.
    const float whole = std::trunc(value);
    const float fraction = std::trunc((value - whole) * 32000.0f);
    return Word(static_cast<uint16_t>(static_cast<int16_t>(whole)))
        .Word(static_cast<uint16_t>(static_cast<int16_t>(fraction)));
}

CBytes& CBytes::Point(int16_t x, int16_t y)
{
    return Word(static_cast<uint16_t>(x)).Word(static_cast<uint16_t>(y));
}

CBytes& CBytes::Rect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    return Point(left, top).Point(right, bottom);
}

CBytes& CBytes::String(const std::string& bytes)
{
    // The length is a WORD, so the bytes must stay below 65536. No terminating zero is written.
    Word(static_cast<uint16_t>(bytes.size()));
    m_bytes += bytes;
    return *this;
}

CBytes& CBytes::Guid(const char* registryForm)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    const std::string text(registryForm);
    const auto hex = [&](size_t at, size_t digits) {
        return static_cast<uint32_t>(std::strtoul(text.substr(at, digits).c_str(), nullptr, 16));
    };
    // The first group of eight hex digits goes out low byte first.
    const uint32_t first = hex(1, 8);
    for (int i = 0; i < 4; ++i)
        Byte(static_cast<uint8_t>(first >> (8 * i)));
    // Offsets 10 and 15 are the two four-digit groups, each written low byte first.
    for (const size_t at : {10, 15}) {
        const uint32_t group = hex(at, 4);
        Byte(group & 0xFF).Byte(static_cast<uint8_t>(group >> 8));
    }
    // The last eight bytes are read pairwise from the fourth and fifth groups in written order,
    // skipping the hyphen at offset 24.
    for (const size_t at : {20, 22, 25, 27, 29, 31, 33, 35})
        Byte(static_cast<uint8_t>(hex(at, 2)));
    return *this;
}

CBytes& CBytes::Raw(const std::string& bytes)
{
    m_bytes += bytes;
    return *this;
}

std::string BasePart(int16_t left, int16_t top, int16_t right, int16_t bottom, const std::string& attributes)
{
    // The leading 1 matches the single field, and 8 equals the number of bytes Rect writes. The
    // default attributes are two zero bytes, which is a count of zero.
    return CBytes().Word(1).Word(0).Word(8).Rect(left, top, right, bottom).Raw(attributes);
}

std::string RecordList(const std::vector<std::string>& records, const std::string& header)
{
    CBytes bytes;
    // The header bytes come first, then the record count as a WORD, then the records as given with
    // no lengths between them.
    bytes.Raw(header).Word(static_cast<uint16_t>(records.size()));
    for (const std::string& record : records)
        bytes.Raw(record);
    return bytes;
}

std::string LineRecord(uint8_t red, uint16_t width, float x1, float y1, float x2, float y2, uint16_t rop)
{
    return CBytes()
        .Guid(kLine)
        .Raw(BasePart(0, 0, 0, 0))
        .Colour(red, 0, 0)
        .Word(width)
        .Float(x1)
        .Float(y1)
        .Float(x2)
        .Float(y2)
        .Word(rop);
}

std::string PenRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t width, uint16_t rop,
                      uint32_t colour, int16_t sourceLeft, int16_t sourceTop, int16_t sourceRight,
                      int16_t sourceBottom, const std::vector<std::pair<float, float>>& points)
{
    CBytes bytes;
    bytes.Guid(kPen)
        .Raw(BasePart(left, top, right, bottom))
        .Word(width)
        .Word(rop)
        .DWord(colour)
        .Rect(sourceLeft, sourceTop, sourceRight, sourceBottom)
        .Byte(0)
        .Word(static_cast<uint16_t>(points.size()));
    // Each point is two Floats followed by a byte of 1.
    for (const auto& [x, y] : points)
        bytes.Float(x).Float(y).Byte(1);
    return bytes;
}

std::string ShapeRecord(const char* clsid, int16_t left, int16_t top, int16_t right, int16_t bottom, bool filled,
                        uint8_t width, uint32_t colour, uint16_t rop)
{
    return CBytes()
        .Guid(clsid)
        .Raw(BasePart(left, top, right, bottom))
        .Byte(filled ? 1 : 0)
        .Byte(width)
        .DWord(colour)
        .Word(rop);
}

std::string TextRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, uint32_t colour, bool bold,
                       bool italic, const std::string& font, const std::string& text, int16_t sizeX, int16_t sizeY)
{
    return CBytes()
        .Guid(kText)
        .Raw(BasePart(left, top, right, bottom))
        .DWord(colour)
        .Byte(bold ? 1 : 0)
        .Byte(italic ? 1 : 0)
        .String(font)
        .Byte(0)
        .Word(0)
        .String(text)
        .Point(sizeX, sizeY);
}

std::string GroupRecord(const std::vector<std::string>& children)
{
    return CBytes().Guid(kGroup).Raw(BasePart(0, 0, 0, 0)).Raw(RecordList(children));
}

std::string BitmapRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, const std::string& bitmap)
{
    // The byte count is a DWORD in the format's high-word-first order, followed by the bitmap
    // bytes unchanged.
    return CBytes()
        .Guid(kBitmap)
        .Raw(BasePart(left, top, right, bottom))
        .Byte(0)
        .DWord(static_cast<uint32_t>(bitmap.size()))
        .Raw(bitmap);
}

std::string SolidBitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    const auto le32 = [](CBytes& bytes, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.Byte(static_cast<uint8_t>(value >> (8 * i)));
    };
    // Rows are padded to a multiple of four bytes. Example: width 5 gives 15 pixel bytes and a row
    // of 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    CBytes bytes;
    // The header fields, in order: its size 40, width, height, one plane, 24 bits per pixel, no
    // compression, the pixel data size, and four zero DWORDs. All are little-endian, unlike
    // CBytes::DWord.
    le32(bytes, 40);
    le32(bytes, static_cast<uint32_t>(width));
    le32(bytes, static_cast<uint32_t>(height));
    bytes.Byte(1).Byte(0).Byte(24).Byte(0);
    le32(bytes, 0);
    le32(bytes, static_cast<uint32_t>(rowBytes * height));
    for (int i = 0; i < 4; ++i)
        le32(bytes, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bytes.Byte(blue).Byte(green).Byte(red);
        for (int pad = width * 3; pad < rowBytes; ++pad)
            bytes.Byte(0);
    }
    return bytes;
}

std::string MetafileRecord(const std::string& body)
{
    return CBytes().Guid(kMetafile).Raw(body);
}

std::string ClassTableHeader(const std::vector<std::pair<const char*, uint32_t>>& entries)
{
    CBytes table;
    table.Word(static_cast<uint16_t>(entries.size()));
    for (const auto& [clsid, size] : entries)
        table.Guid(clsid).DWord(size);
    // The table's byte length goes into a WORD, so it must stay below 65536. Each entry takes 20
    // bytes.
    return CBytes().Word(1).Word(0).Word(static_cast<uint16_t>(table.Get().size())).Raw(table);
}

std::vector<std::pair<std::string, std::string>> ZrkEntries(uint32_t version, const std::vector<ZrkPage>& pages,
                                                            const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> listed = ids;
    // An empty id list means every page's id, in page order. Given ids are listed even when no
    // page has them.
    if (listed.empty()) {
        for (const ZrkPage& page : pages)
            listed.push_back(page.id);
    }
    CBytes list;
    // The list holds the count, then a zero DWORD, then the ids.
    list.DWord(static_cast<uint32_t>(listed.size())).DWord(0);
    for (const uint32_t id : listed)
        list.DWord(id);
    std::vector<std::pair<std::string, std::string>> entries = {{"ORVELVANTRICA", CBytes().DWord(version)},
                                                                {"PAGELISTINFO", list}};
    for (const ZrkPage& page : pages) {
        // The id is printed as a signed number, so 0xFFFFFFFF names the storage "P-1/".
        const std::string storage = "P" + std::to_string(static_cast<int32_t>(page.id)) + "/";
        entries.emplace_back(storage + "PAGEINFO", CBytes()
                                                       .Colour(page.red, page.green, page.blue)
                                                       .Point(page.width, page.height)
                                                       .String(page.title));
        if (page.bPageInfo2)
            entries.emplace_back(storage + "PAGEINFO2", page.pageInfo2);
        entries.emplace_back(storage + "FGANN", page.foreground);
        entries.emplace_back(storage + "BGANN", page.background);
    }
    return entries;
}

bool WriteZrk(const std::string& utf8Path, uint32_t version, const std::vector<ZrkPage>& pages,
              const std::vector<uint32_t>& ids)
{
    return WriteCompoundFile(utf8Path, ZrkEntries(version, pages, ids));
}

} // namespace ZRKTest
