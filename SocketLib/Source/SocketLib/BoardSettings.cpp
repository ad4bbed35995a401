/*
 * Writes and reads a list of board settings records in the two-pass wire form, and works out its
 * size ahead of writing. GetSize, Serialize and Deserialize all use GridEntryCount and RecordName,
 * so the number of grid entries and name units written matches what was sized and what the reader
 * expects. Deserialize fills a local list and moves it into the caller's list only after every
 * read has succeeded, so a failed read leaves the caller's list untouched.
 */
#include "SocketLib/BoardSettings.h"

#include "SocketLib/TextConversion.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {
// Bytes a record takes at the least (no grid entries, empty name).
constexpr uint32_t MIN_RECORD_BYTES = (4 + 4 + 1 + 4 + 1 + 4 + 4 + 16 + 2 + 72) + (1 + 12 + 4 + 4 + 1);

// The record's name, at most 31 units even when the caller left no terminator.
std::u16string RecordName(const tagKDSDK_BOARD_SETTINGS& record)
{
    // Stops at the first zero unit or after 31 units, so a name that fills all 32 units yields
    // only 31 of them.
    size_t length = 0;
    while (length < tagKDSDK_BOARD_SETTINGS::NAME_UNITS - 1 && record.name[length])
        ++length;
    return std::u16string(record.name, length);
}
} // namespace

int CBoardSettingsSerializer::GridEntryCount(const tagKDSDK_BOARD_SETTINGS& record)
{
    // The product is taken in 64 bits so two large counts cannot overflow before the clamp: X =
    // 10, Y = 10 gives 100, clamped to 80; X = -3, Y = 4 gives -12, clamped to 0; X = -3, Y = -4
    // gives 12.
    int64_t count = static_cast<int64_t>(record.gridCountX) * record.gridCountY;
    return static_cast<int>(std::clamp<int64_t>(count, 0, tagKDSDK_BOARD_SETTINGS::MAX_GRID_ENTRIES));
}

uint32_t CBoardSettingsSerializer::GetSize(const BoardSettingsList& list)
{
    // Starts with the count's int. Each record then adds its fixed bytes, less the 2 that
    // MIN_RECORD_BYTES counts for an empty name, plus the name's actual string size and 16 bytes
    // per grid entry written.
    uint32_t size = CSerializer::GetIntSize();
    for (const tagKDSDK_BOARD_SETTINGS& record : list)
        size += MIN_RECORD_BYTES - 2 + CSerializer::GetStringSizeW(RecordName(record).c_str()) +
                16 * GridEntryCount(record);
    return size;
}

void CBoardSettingsSerializer::Serialize(CWriteCursor& cursor, const BoardSettingsList& list)
{
    CSerializer::SerializeInt(cursor, static_cast<int32_t>(list.size()));
    for (const tagKDSDK_BOARD_SETTINGS& r : list) {
        CSerializer::SerializeInt(cursor, r.value1);
        CSerializer::SerializeInt(cursor, r.value2);
        CSerializer::SerializeUnsignedByte(cursor, r.value3);
        CSerializer::SerializeInt(cursor, r.value4);
        CSerializer::SerializeBoolean(cursor, r.flag5 != 0);
        CSerializer::SerializeInt(cursor, r.gridCountX);
        CSerializer::SerializeInt(cursor, r.gridCountY);
        // Only the clamped number of grid rows is written, not gridCountX times gridCountY; the
        // reader works out the same number from the counts it reads.
        int entries = GridEntryCount(r);
        for (int i = 0; i < entries; ++i)
            for (int k = 0; k < 4; ++k)
                CSerializer::SerializeLong(cursor, r.grid[i][k]);
        for (int32_t v : r.values9)
            CSerializer::SerializeInt(cursor, v);
        CSerializer::SerializeStringW(cursor, RecordName(r).c_str());
        for (int32_t v : r.values11)
            CSerializer::SerializeInt(cursor, v);
    }
    // Fields 12 to 16 go out in a second pass over the list, after fields 1 to 11 of every record;
    // Deserialize reads them in the same two passes.
    for (const tagKDSDK_BOARD_SETTINGS& r : list) {
        CSerializer::SerializeBoolean(cursor, r.flag12 != 0);
        for (int32_t v : r.values13)
            CSerializer::SerializeInt(cursor, v);
        for (int32_t v : r.flags14)
            CSerializer::SerializeBoolean(cursor, v != 0);
        CSerializer::SerializeInt(cursor, r.value15);
        CSerializer::SerializeBoolean(cursor, r.flag16 != 0);
    }
}

bool CBoardSettingsSerializer::Deserialize(CReadCursor& cursor, BoardSettingsList* list)
{
    // The limit check uses 134 bytes per minimal record: a claimed count of 1000 needs at least
    // 134000 bytes left, so a short body fails before any record is created.
    int32_t count = CSerializer::DeserializeInt(cursor);
    // Refuse a count the body cannot hold before making any record.
    if (cursor.Failed() || count < 0 || static_cast<uint64_t>(count) * MIN_RECORD_BYTES > cursor.Remaining())
        return false;
    // Records start value-initialized, so grid rows beyond the clamped count stay zero.
    BoardSettingsList records(static_cast<size_t>(count), tagKDSDK_BOARD_SETTINGS{});
    for (tagKDSDK_BOARD_SETTINGS& r : records) {
        r.value1 = CSerializer::DeserializeInt(cursor);
        r.value2 = CSerializer::DeserializeInt(cursor);
        r.value3 = CSerializer::DeserializeUnsignedByte(cursor);
        r.value4 = CSerializer::DeserializeInt(cursor);
        r.flag5 = CSerializer::DeserializeBoolean(cursor);
        r.gridCountX = CSerializer::DeserializeInt(cursor);
        r.gridCountY = CSerializer::DeserializeInt(cursor);
        int entries = GridEntryCount(r);
        for (int i = 0; i < entries; ++i)
            for (int k = 0; k < 4; ++k)
                r.grid[i][k] = CSerializer::DeserializeLong(cursor);
        for (int32_t& v : r.values9)
            v = CSerializer::DeserializeInt(cursor);
        char16_t* name = nullptr;
        CSerializer::DeserializeStringW(cursor, &name);
        // owner takes the returned string and frees it with delete[] when this iteration ends,
        // including when the loop returns early.
        std::unique_ptr<char16_t[]> owner(name);
        StringNCopyW(r.name, name, tagKDSDK_BOARD_SETTINGS::NAME_UNITS);
        for (int32_t& v : r.values11)
            v = CSerializer::DeserializeInt(cursor);
        // Checked after each record of the first pass so a cut-off body stops early; the second
        // pass is checked only once at its end, which still leaves *list unchanged on failure.
        if (cursor.Failed())
            return false;
    }
    for (tagKDSDK_BOARD_SETTINGS& r : records) {
        r.flag12 = CSerializer::DeserializeBoolean(cursor);
        for (int32_t& v : r.values13)
            v = CSerializer::DeserializeInt(cursor);
        for (int32_t& v : r.flags14)
            v = CSerializer::DeserializeBoolean(cursor);
        r.value15 = CSerializer::DeserializeInt(cursor);
        r.flag16 = CSerializer::DeserializeBoolean(cursor);
    }
    if (cursor.Failed())
        return false;
    *list = std::move(records);
    return true;
}
