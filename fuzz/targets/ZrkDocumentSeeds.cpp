// Seeds of the older binary document reader: compound files packed by
// libgsf's writer from the streams the tests write byte by byte: one page of
// every record kind, pages of pictures, a page list naming a missing page,
// and a stream larger than the small-stream size.
#include "targets/SeedInputs.h"

#include "converter/TestSupport/ZrkFixture.h"
#include "foundation/TestSupport/CompoundFileWriter.h"

#include "TestSupport/ScratchFolder.h"

using namespace ZRKTest;

namespace {

std::string Packed(const std::vector<std::pair<std::string, std::string>>& entries)
{
    ScratchFolder folder;
    if (!folder.IsReady() || !WriteCompoundFile(folder.U8("seed.zrk"), entries))
        return {};
    return folder.Read("seed.zrk");
}

} // namespace

void AddZrkDocumentSeeds(std::vector<SeedInput>& seeds)
{
    ZrkPage records;
    records.title = "Every record";
    records.red = 0xF0, records.green = 0xE0, records.blue = 0xD0;
    records.pageInfo2 = CBytes().Word(1).Word(3).Word(2).Word(0xBEEF);
    records.foreground = RecordList({
        LineRecord(0xFF, 4, 10.5f, 20, 110, -1.5f, 13),
        PenRecord(100, 100, 300, 200, 3, 9, 0xFF, 0, 0, 100, 50, {{0, 0}, {50, 25}, {100, 50}}),
        ShapeRecord(kRectangle, 10, 10, 110, 60, true, 4, 0x00FF00, 13),
        ShapeRecord(kCircle, 0, 0, 42, 22, false, 2, 0x123456, 13),
        TextRecord(30, 40, 230, 140, 0xFF, true, true, "Arial", "A\r\n\r\nB\r\r\nC", 20, 25),
        GroupRecord({LineRecord(0, 1, 0, 0, 1, 1, 13), GroupRecord({})}),
    });
    records.background = RecordList({ShapeRecord(kRectangle, 0, 0, 800, 600, true, 1, 0xEEEEEE, 13)});

    ZrkPage pictures;
    pictures.id = 2;
    const std::string metafile = MetafileRecord(BasePart(0, 0, 9, 9) + "EMF");
    pictures.foreground =
        RecordList({metafile, BitmapRecord(5, 6, 45, 36, SolidBitmap(4, 3, 0xFF, 0, 0))},
                   ClassTableHeader({{kMetafile, static_cast<uint32_t>(metafile.size() - 16)}, {kBitmap, 0}}));

    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 500; ++i)
        points.emplace_back(static_cast<float>(i), static_cast<float>(i % 9));
    ZrkPage large;
    large.id = 3;
    large.foreground = RecordList({PenRecord(0, 0, 499, 8, 1, 13, 0, 0, 0, 499, 8, points)});

    seeds.push_back({"zrk_document", "every_record.zrk", Packed(ZrkEntries(4, {records}))});
    seeds.push_back({"zrk_document", "pictures.zrk", Packed(ZrkEntries(4, {pictures}))});
    seeds.push_back({"zrk_document", "large_stream.zrk", Packed(ZrkEntries(4, {large}))});
    seeds.push_back({"zrk_document", "missing_page.zrk", Packed(ZrkEntries(2, {records, large}, {1, 9, 3}))});
}
