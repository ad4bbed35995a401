// One board's settings record as the service sends it, and the wire form of
// a list of them: an int count N, then fields 1 to 11 of every record in list
// order, then fields 12 to 16 of every record in the same order.
#pragma once

#include "SocketLib/Serializer.h"

#include <cstdint>
#include <list>

struct tagKDSDK_BOARD_SETTINGS
{
    static constexpr int MAX_GRID_ENTRIES = 80;
    static constexpr int NAME_UNITS = 32;

    int32_t value1;
    int32_t value2;
    uint8_t value3;
    int32_t value4; // 0 for a connected board
    int32_t flag5;
    int32_t gridCountX;
    int32_t gridCountY;
    int32_t grid[MAX_GRID_ENTRIES][4];
    int32_t values9[4];
    char16_t name[NAME_UNITS];
    int32_t values11[18];
    int32_t flag12;
    int32_t values13[3];
    int32_t flags14[4];
    int32_t value15;
    int32_t flag16;
};

using BoardSettingsList = std::list<tagKDSDK_BOARD_SETTINGS>;

class CBoardSettingsSerializer
{
public:
    // Grid entries written for a record: min(X * Y, 80), none when negative.
    static int GridEntryCount(const tagKDSDK_BOARD_SETTINGS& record);
    static uint32_t GetSize(const BoardSettingsList& list);
    static void Serialize(CWriteCursor& cursor, const BoardSettingsList& list);
    // Replaces *list; false for a body too short for the count it claims.
    static bool Deserialize(CReadCursor& cursor, BoardSettingsList* list);
};
