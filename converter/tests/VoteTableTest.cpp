// The vote table and its items: their persisted form, sizes and the rule
// that steps over unknown fields.
#include "converter/VoteTable.h"

#include "ByteStreams.h"
#include "ThrownCode.h"
#include "foundation/ResultCodes.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZRK;
using ZRKTest::Hex;
using ZRKTest::ThrownCode;
using ZRKTest::ToHex;

namespace {

ULONGLONG SizeExact(const CVoteTable& table)
{
    // Both sizes start at zero so an unset result would show. The test also requires GetSizeMax to
    // equal the exact size.
    ULARGE_INTEGER size;
    size.QuadPart = 0;
    EXPECT_EQ(table.GetSizeExact(&size), S_OK);
    ULARGE_INTEGER max;
    max.QuadPart = 0;
    EXPECT_EQ(table.GetSizeMax(&max), S_OK);
    EXPECT_EQ(max.QuadPart, size.QuadPart);
    return size.QuadPart;
}

std::map<int, DWORD> Entries(const CVoteTable& table)
{
    // Copying into an ordered std::map lets tests compare contents without depending on the hash
    // order.
    std::map<int, DWORD> entries;
    POSITION position = table.GetMap().GetStartPosition();
    while (position) {
        int key = 0;
        CVoteItem item;
        table.GetMap().GetNextAssoc(position, key, item);
        entries[key] = item.GetValue();
    }
    return entries;
}

void Add(CVoteTable& table, int key, DWORD value)
{
    CVoteItem item(value);
    table.GetMap().SetAt(key, item);
}

std::string Saved(CVoteTable& table)
{
    ZRKTest::CollectingStream out;
    EXPECT_EQ(table.Save(out.Get(), true), S_OK);
    return out.Bytes();
}

TEST(VoteTableTest, AnEmptyTableIsTwoZeroBytes)
{
    CVoteTable table;
    // Only the 16-bit entry count, here zero, is written.
    EXPECT_EQ(SizeExact(table), 2u);
    EXPECT_EQ(ToHex(Saved(table)), "00 00");
}

TEST(VoteTableTest, ThreeEntriesTakeFortyFourBytesAndReadBack)
{
    CVoteTable table;
    Add(table, 1, 0x11223344);
    Add(table, -5, 7);
    Add(table, 40000, 0);
    // 2 bytes of count plus 3 entries of 4-byte key and 10-byte item: 2 + 3 × 14 = 44.
    EXPECT_EQ(SizeExact(table), 44u);
    const std::string bytes = Saved(table);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(ToHex(bytes.substr(0, 2)), "03 00");

    CVoteTable loaded;
    const CComPtr<IStream> in = ZRKTest::ReadingStream(bytes);
    EXPECT_EQ(loaded.Load(in), S_OK);
    EXPECT_EQ(Entries(loaded), (std::map<int, DWORD>{{1, 0x11223344}, {-5, 7}, {40000, 0}}));
}

TEST(VoteTableTest, AnEntryIsItsKeyThenATenByteItem)
{
    CVoteTable table;
    Add(table, 0x00010002, 0xAABBCCDD);
    // The key 0x00010002 is written as its high word then its low word, each little-endian: 01 00
    // 02 00. Then come the item's field count, field id 0, length 4 and the value.
    EXPECT_EQ(ToHex(Saved(table)), "01 00 01 00 02 00 01 00 00 00 04 00 BB AA DD CC");
}

TEST(VoteTableTest, AnItemIsOneValueField)
{
    CVoteItem item(0x01020304);
    ZRKTest::CollectingStream out;
    EXPECT_EQ(item.Save(out.Get(), false), S_OK);
    // 0x01020304 becomes 02 01 04 03: high word 0x0102, then low word 0x0304, each little-endian.
    // 2 + 2 + 2 + 4 = 10 bytes.
    EXPECT_EQ(ToHex(out.Bytes()), "01 00 00 00 04 00 02 01 04 03");
    ULARGE_INTEGER size;
    EXPECT_EQ(item.GetSizeExact(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 10u);
    EXPECT_EQ(item.GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 10u);
}

TEST(VoteTableTest, UnknownFieldsAreSteppedOverByTheirLength)
{
    // Two fields: id 7 with two bytes, then id 0 with the value.
    CVoteItem item;
    // Field 7 has length 2 with data EE FF, which is skipped; field 0 has length 4 with value 00
    // 00 2A 00, which is 42.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex("02 00 07 00 02 00 EE FF 00 00 04 00 00 00 2A 00"));
    EXPECT_EQ(item.Load(in), S_OK);
    EXPECT_EQ(item.GetValue(), 42u);

    // Inside a table, the next entry is read where the item ends.
    CVoteTable table;
    // Key 1's item has an unknown field 9 of three bytes before its value 5, and key 2 follows
    // directly. This works only if the skip consumes exactly the stated length.
    const CComPtr<IStream> tableIn = ZRKTest::ReadingStream(Hex("02 00 "
                                                                "00 00 01 00 02 00 09 00 03 00 61 62 63 00 00 04 00 "
                                                                "00 00 05 00 "
                                                                "00 00 02 00 01 00 00 00 04 00 00 00 06 00"));
    EXPECT_EQ(table.Load(tableIn), S_OK);
    EXPECT_EQ(Entries(table), (std::map<int, DWORD>{{1, 5}, {2, 6}}));
}

TEST(VoteTableTest, TheLastValueFieldAndTheLastEntryOfAKeyWin)
{
    CVoteItem item;
    // Two value fields in one item: the later one, 2, replaces the earlier one, 1.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex("02 00 00 00 04 00 00 00 01 00 00 00 04 00 00 00 02 00"));
    EXPECT_EQ(item.Load(in), S_OK);
    EXPECT_EQ(item.GetValue(), 2u);

    CVoteTable table;
    const CComPtr<IStream> tableIn = ZRKTest::ReadingStream(Hex("02 00 "
                                                                "00 00 09 00 01 00 00 00 04 00 00 00 01 00 "
                                                                "00 00 09 00 01 00 00 00 04 00 00 00 02 00"));
    // Key 9 appears twice, and the second entry overwrites the first in the map.
    EXPECT_EQ(table.Load(tableIn), S_OK);
    EXPECT_EQ(Entries(table), (std::map<int, DWORD>{{9, 2}}));
}

TEST(VoteTableTest, AnItemWithoutAValueFieldIsZero)
{
    CVoteItem item(99);
    CVoteTable table;
    // One entry, key 3, whose item has zero fields, so its value is 0.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex("01 00 00 00 03 00 00 00"));
    EXPECT_EQ(table.Load(in), S_OK);
    EXPECT_EQ(Entries(table), (std::map<int, DWORD>{{3, 0}}));
}

HRESULT LoadFailure(const std::string& bytes, HRESULT streamFailure)
{
    auto* stream = new ZRKTest::CFailingStream(bytes, streamFailure);
    CVoteTable table;
    // The thrown code is caught and returned, and the stream is released only after the load.
    const HRESULT code = ThrownCode([&] { table.Load(stream); });
    stream->Release();
    return code;
}

TEST(VoteTableTest, StreamFailuresArriveAsExceptions)
{
    // The expected code is the one the stream was built with, so Load passes the stream's own
    // failure through.
    EXPECT_EQ(LoadFailure(Hex("01 00 00 00"), STG_E_ACCESSDENIED), STG_E_ACCESSDENIED);
    // A field to step over, and the stream cannot seek.
    EXPECT_EQ(LoadFailure(Hex("01 00 00 00 00 01 01 00 05 00 02 00"), STG_E_INVALIDFUNCTION), STG_E_INVALIDFUNCTION);

    CVoteTable table;
    Add(table, 1, 1);
    auto* stream = new ZRKTest::CFailingStream("", STG_E_MEDIUMFULL);
    EXPECT_EQ(ThrownCode([&] { table.Save(stream, true); }), STG_E_MEDIUMFULL);
    stream->Release();
}

TEST(VoteTableTest, AFieldLongerThanTheStreamStopsTheLoad)
{
    CVoteTable table;
    // Field 5 claims 0xFFFF bytes, but the stream ends right after the length.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(Hex("01 00 00 00 00 01 01 00 05 00 FF FF"));
    EXPECT_TRUE(FAILED(ThrownCode([&] { table.Load(in); })));
}

std::string SavedTable(int entries, int keyStep)
{
    CVoteTable table;
    for (int i = 0; i < entries; ++i)
        Add(table, i * keyStep, static_cast<DWORD>(i));
    return Saved(table);
}

TEST(VoteTableTest, SmallTablesKeepSeventeenBins)
{
    CVoteTable table;
    EXPECT_EQ(table.GetMap().GetHashTableSize(), 17u);
    const CComPtr<IStream> in = ZRKTest::ReadingStream(SavedTable(1000, 1));
    EXPECT_EQ(table.Load(in), S_OK);
    // A thousand consecutive keys still leave the map at its default 17 bins.
    EXPECT_EQ(table.GetMap().GetHashTableSize(), 17u);
    EXPECT_EQ(table.GetMap().GetCount(), 1000);
}

TEST(VoteTableTest, ALargeTableWhoseKeysShareABinGetsMoreBins)
{
    // Keys whose shifted values are multiples of 17 all fall into bin 0 of
    // the seventeen.
    CVoteTable table;
    // The key step 17 × 16 = 272 shifts to multiples of 17, so every key starts out in the same
    // bin.
    const CComPtr<IStream> in = ZRKTest::ReadingStream(SavedTable(5000, 17 * 16));
    EXPECT_EQ(table.Load(in), S_OK);
    EXPECT_EQ(table.GetMap().GetHashTableSize(), 64081u);
    const std::map<int, DWORD> entries = Entries(table);
    ASSERT_EQ(entries.size(), 5000u);
    // The last key, 4999 × 272, must still map to its index after the bins change.
    EXPECT_EQ(entries.at(4999 * 17 * 16), 4999u);
}

} // namespace
