// The messages the board client sends to the service, each built in its
// wire form and sent through the client's endpoint: one-way requests are
// queued for the socket thread (and dropped while unconnected), blocking
// ones wait for the service's answer for the blocking-request time-out (and
// come back at once while unconnected).
#pragma once

#include "board/KDSDKWnd.h"

#include "SocketLib/BoardSettings.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/MessagingInterfaces.h"

#include <cstdint>

// Wire message ids: the service's message number plus the base id.
namespace KDSDKMessageId {
constexpr int32_t Of(int32_t number)
{
    return CMessageConstants::USER_MESSAGE_BASE_ID + number;
}
constexpr int32_t FLUSH = Of(3);
constexpr int32_t FLUSH_RESPONSE = Of(4);
constexpr int32_t REGISTER_WINDOW = Of(9);
constexpr int32_t BOARD_SETTINGS = Of(10);
constexpr int32_t BOARD_STATUS = Of(11);
constexpr int32_t BOARD_STATUS_RESPONSE = Of(12);
constexpr int32_t MOUSE_EVENTS = Of(16);
constexpr int32_t CURRENT_BOARD = Of(17);
constexpr int32_t CURRENT_BOARD_RESPONSE = Of(18);
constexpr int32_t DEREGISTER_WINDOW = Of(21);
constexpr int32_t TOOL_DESCRIPTIONS = Of(22);
constexpr int32_t WINDOW_MOVED = Of(184);
constexpr int32_t WINDOW_FOCUS = Of(185);
// Made by the client itself after a reconnection, never sent.
constexpr int32_t REREGISTER = Of(217);
} // namespace KDSDKMessageId

class CKDSDKRequestSender
{
public:
    explicit CKDSDKRequestSender(ConnectedObjectIntf* endpoint) : m_endpoint(endpoint) {}

    // Rectangle values go out truncated toward zero, in the record's order:
    // vertical origin, horizontal origin, width, height.
    void SendRegisterProjectedWindow(const CKDSDKWnd& wnd, bool attach);
    void SendDeregisterWindow(const CKDSDKWnd& wnd);
    void SendWindowMoved(const CKDSDKWnd& wnd);
    void SendWindowHasFocus(const CKDSDKWnd& wnd, bool focus);
    // A board of -1 means all boards; any other is sent as its low 8 bits.
    void SendMouseEvents(const CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board);
    void SendXMLToolChanges(bool send);

    // True with the reported boards when the service answered with a list
    // that decodes.
    [[nodiscard]] bool RequestBoardStatus(BoardSettingsList* settings);
    // The service's current board, or 0 without an answer that decodes.
    [[nodiscard]] int32_t RequestCurrentBoard();
    // The same, waiting at most timeoutMs; answered tells whether an
    // answer that decodes came.
    [[nodiscard]] int32_t RequestCurrentBoard(uint32_t timeoutMs, bool* answered);
    // Returns when the service answered or the time-out passed.
    void SendFlushMessage();

private:
    void Send(MessageIntf* message);
    // The answer to a blocking request, or null.
    COrvelPointer<MessageBufferIntf> Ask(int32_t id, int32_t responseId);
    COrvelPointer<MessageBufferIntf> Ask(int32_t id, int32_t responseId, uint32_t timeoutMs);

    COrvelPointer<ConnectedObjectIntf> m_endpoint;
};
