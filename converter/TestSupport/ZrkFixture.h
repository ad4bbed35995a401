// Older binary documents (".zrk") for tests, written byte by byte from the
// format's rules (not through the converter's serializer, so that a mistake
// made the same way in writing and reading cannot pass), and packed into
// compound files by libgsf's writer.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZRKTest {

// The byte forms: WORD little-endian, DWORD as its high WORD then its low
// WORD, colour R G B and an unused byte, float as a signed WORD integer
// part and a signed WORD fraction in 1/32000, string as a WORD length and
// the bytes.
class CBytes
{
public:
    CBytes& Byte(uint8_t value);
    CBytes& Word(uint16_t value);
    CBytes& DWord(uint32_t value);
    CBytes& Colour(uint8_t red, uint8_t green, uint8_t blue);
    CBytes& Float(float value);
    CBytes& Point(int16_t x, int16_t y);
    CBytes& Rect(int16_t left, int16_t top, int16_t right, int16_t bottom);
    CBytes& String(const std::string& bytes);
    // A class identifier in its registry form "{XXXXXXXX-XXXX-...}", stored
    // with its first three groups little-endian.
    CBytes& Guid(const char* registryForm);
    CBytes& Raw(const std::string& bytes);
    const std::string& Get() const { return m_bytes; }
    operator const std::string&() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The class identifiers of the record kinds, in registry form.
extern const char* const kLine;
extern const char* const kPen;
extern const char* const kRectangle;
extern const char* const kCircle;
extern const char* const kText;
extern const char* const kGroup;
extern const char* const kBitmap;
extern const char* const kMetafile;
extern const char* const kAnnotationList;

// The base part of a record body: one field (the bounding rectangle) and
// the given attribute bytes (a WORD count first).
std::string BasePart(int16_t left, int16_t top, int16_t right, int16_t bottom,
                     const std::string& attributes = std::string(2, '\0'));
// A record list: the header (its WORD count first) and the records.
std::string RecordList(const std::vector<std::string>& records, const std::string& header = std::string(2, '\0'));

// Records (class identifier and body).
std::string LineRecord(uint8_t red, uint16_t width, float x1, float y1, float x2, float y2, uint16_t rop);
std::string PenRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t width, uint16_t rop,
                      uint32_t colour, int16_t sourceLeft, int16_t sourceTop, int16_t sourceRight,
                      int16_t sourceBottom, const std::vector<std::pair<float, float>>& points);
std::string ShapeRecord(const char* clsid, int16_t left, int16_t top, int16_t right, int16_t bottom, bool filled,
                        uint8_t width, uint32_t colour, uint16_t rop);
std::string TextRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, uint32_t colour, bool bold,
                       bool italic, const std::string& font, const std::string& text, int16_t sizeX, int16_t sizeY);
std::string GroupRecord(const std::vector<std::string>& children);
// A bitmap record holding the bytes as they are.
std::string BitmapRecord(int16_t left, int16_t top, int16_t right, int16_t bottom, const std::string& bitmap);
// A device-independent bitmap (header and pixels) of 24-bit pixels, all of
// one colour.
std::string SolidBitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue);
// A metafile record of the body bytes (which no reader understands).
std::string MetafileRecord(const std::string& body);
// A list header holding a class table with these entries.
std::string ClassTableHeader(const std::vector<std::pair<const char*, uint32_t>>& entries);

struct ZrkPage
{
    uint32_t id = 1;
    uint8_t red = 255, green = 255, blue = 255;
    int16_t width = 800;
    int16_t height = 600;
    std::string title;
    bool bPageInfo2 = true;
    std::string pageInfo2 = std::string(2, '\0');
    std::string foreground = RecordList({});
    std::string background = RecordList({});
};

// The compound file's streams: "ORVELVANTRICA", "PAGELISTINFO" (naming the
// ids given, or every page's id when none are) and one storage per page.
std::vector<std::pair<std::string, std::string>> ZrkEntries(uint32_t version, const std::vector<ZrkPage>& pages,
                                                            const std::vector<uint32_t>& ids = {});
bool WriteZrk(const std::string& utf8Path, uint32_t version, const std::vector<ZrkPage>& pages,
              const std::vector<uint32_t>& ids = {});

} // namespace ZRKTest
