// Seeds of the board client's dispatch: every message that acts, as the
// messaging library writes it.
#include "targets/SeedInputs.h"

#include "board/KDSDKRequestSender.h"

#include "SocketLib/Messages.h"
#include "SocketLib/TestSupport/SocketLibTestSupport.h"

#include <functional>
#include <utility>

namespace {
// Starts from a zeroed setting, so every field not set here is zero. At most NAME_UNITS - 1 units
// of the name are copied, so the last unit keeps its zero and the name stays terminated even when
// it is cut.
tagKDSDK_BOARD_SETTINGS Board(int32_t value4, const char16_t* name)
{
    tagKDSDK_BOARD_SETTINGS board{};
    board.value1 = 1;
    board.value4 = value4;
    board.gridCountX = 1;
    board.gridCountY = 2;
    // Stops at the name's end or at the limit; for u"Left", with enough room, the four letters are
    // copied and the unit after them is still zero.
    for (int i = 0; name[i] && i < tagKDSDK_BOARD_SETTINGS::NAME_UNITS - 1; ++i)
        board.name[i] = name[i];
    return board;
}
} // namespace

void AddBoardDispatchSeeds(std::vector<SeedInput>& seeds)
{
    // The two settings differ only in value4 and name, so the settings message carries more than
    // one entry.
    const BoardSettingsList boards = {Board(0, u"Left"), Board(2, u"Right")};
    // Each entry pairs a seed name with a maker that builds one message into the pointer it is
    // given. The settings maker captures the list by reference, which is valid because every maker
    // runs inside this function.
    const std::pair<const char*, std::function<void(MessagePtr*)>> messages[] = {
        {"window_down",
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 118, 10, 250, 130, 5, 0x0103, 1, 9, 100, 200, 640, 480); }},
        {"window_move",
         [](MessagePtr* m) { CVariableIntMessage::Create(m, 118, 10, 5, 6, 0, 7, 2, 9, -40, -30, 640, 480); }},
        {"window_up", [](MessagePtr* m) { CVariableIntMessage::Create(m, 118, 10, 0, 0, 1, 7, 3, 9, 10, 20, 8, 8); }},
        {"window_hover", [](MessagePtr* m) { CVariableIntMessage::Create(m, 118, 10, 1, 2, 0, 7, 4, 9, 0, 0, 8, 8); }},
        {"primary_down", [](MessagePtr* m) { CVariableIntMessage::Create(m, 10, 5, 100, 100, 3, 0x0201, 1); }},
        {"primary_move", [](MessagePtr* m) { CVariableIntMessage::Create(m, 10, 5, 101, 100, 3, 0x0201, 2); }},
        {"primary_up", [](MessagePtr* m) { CVariableIntMessage::Create(m, 10, 5, 102, 100, 3, 0x0201, 3); }},
        {"non_projected_down", [](MessagePtr* m) { CVariableIntMessage::Create(m, 13, 5, -100, 7, 2, 5, 1); }},
        {"non_projected_hover", [](MessagePtr* m) { CVariableIntMessage::Create(m, 13, 5, 1, 2, 3, 4, 4); }},
        {"tool_pen", [](MessagePtr* m) { CToolMessage::Create(m, 11, 12, 1, 0xFF0000, 2.5f, 3, 0.5f, 4); }},
        {"tool_eraser", [](MessagePtr* m) { CToolMessage::Create(m, 11, 13, 2, 0, 0, 0, 0, 0); }},
        {"button_next", [](MessagePtr* m) { C2IntMessage::Create(m, 12, 22, 2); }},
        {"button_clear", [](MessagePtr* m) { C2IntMessage::Create(m, 12, 24, 4); }},
        {"board_settings", [&boards](MessagePtr* m) { CBoardSettingsMessage::Create(m, 15, &boards); }},
        {"page_object_xml",
         [](MessagePtr* m) { CStringMessage::CreateW(m, 20, u"<g t=\"\u00DCn\u00EF \U0001F600\"><line/></g>"); }},
        {"tool_description_xml",
         [](MessagePtr* m) { C1i1StringMessage::CreateW(m, 25, 258, u"<polyline stroke=\"#ff0000\"/>"); }},
        {"reregistration", [](MessagePtr* m) { CEmptyMessage::Create(m, KDSDKMessageId::REREGISTER); }},
    };
    // Each message is built and serialized as a frame body on its own, and its seed file takes the
    // entry's name with .body added.
    for (const auto& [name, make] : messages) {
        MessagePtr message;
        make(&message);
        seeds.push_back({"board_dispatch", std::string(name) + ".body", SocketLibTest::SerializedBody(message)});
    }
}
