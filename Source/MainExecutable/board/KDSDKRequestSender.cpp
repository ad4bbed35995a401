/*
 * Builds each request's message, with wire ids from KDSDKMessageId, and hands it to the endpoint.
 * One-way sends pass through Send; requests that want an answer go through Ask, which sends an
 * empty request naming the answer's id and returns the raw reply, and the caller decodes that with
 * the answer's class. A reply that is missing or does not decode gives the caller's failure value.
 */
#include "board/KDSDKRequestSender.h"

#include "SocketLib/Messages.h"
#include "SocketLib/SocketLibSettings.h"
#include "SocketLib/VariableData.h"

void CKDSDKRequestSender::Send(MessageIntf* message)
{
    if (message)
        m_endpoint->TransmitMessage(message);
}

COrvelPointer<MessageBufferIntf> CKDSDKRequestSender::Ask(int32_t id, int32_t responseId)
{
    // The default wait is the blocking-request time-out from the socket settings.
    return Ask(id, responseId, SocketLibSettings::GetBlockingRequestTimeoutMs());
}

COrvelPointer<MessageBufferIntf> CKDSDKRequestSender::Ask(int32_t id, int32_t responseId, uint32_t timeoutMs)
{
    MessagePtr request;
    CEmptyRequestMessage::Create(&request, id, responseId);
    COrvelPointer<MessageBufferIntf> reply;
    // The callers treat a null reply as no answer.
    m_endpoint->TransmitBlockingMessage(request, &reply, timeoutMs);
    return reply;
}

void CKDSDKRequestSender::SendRegisterProjectedWindow(const CKDSDKWnd& wnd, bool attach)
{
    float top, left, width, height;
    wnd.GetWindowRect(top, left, width, height);
    const int type = CVariableData::DATA_TYPE_INT32;
    // Six typed entries: id, top, left, width and height as 32-bit integers, then attach as a
    // boolean; a top of 10.9 goes out as 10, one of -3.7 as -3.
    CVariableData parameters(6, type, wnd.GetId(), type, KDSDKTruncate(top), type, KDSDKTruncate(left), type,
                             KDSDKTruncate(width), type, KDSDKTruncate(height), int(CVariableData::DATA_TYPE_BOOLEAN),
                             int(attach));
    MessagePtr message;
    CVariableDataAsyncMessage::Create(&message, KDSDKMessageId::REGISTER_WINDOW, &parameters);
    Send(message);
}

void CKDSDKRequestSender::SendDeregisterWindow(const CKDSDKWnd& wnd)
{
    MessagePtr message;
    CIntMessage::Create(&message, KDSDKMessageId::DEREGISTER_WINDOW, wnd.GetId());
    Send(message);
}

void CKDSDKRequestSender::SendWindowMoved(const CKDSDKWnd& wnd)
{
    float top, left, width, height;
    wnd.GetWindowRect(top, left, width, height);
    MessagePtr message;
    // The same rectangle as on registration, five integers led by the id, without the attach flag.
    CVariableIntMessage::Create(&message, KDSDKMessageId::WINDOW_MOVED, 5, wnd.GetId(), KDSDKTruncate(top),
                                KDSDKTruncate(left), KDSDKTruncate(width), KDSDKTruncate(height));
    Send(message);
}

void CKDSDKRequestSender::SendWindowHasFocus(const CKDSDKWnd& wnd, bool focus)
{
    MessagePtr message;
    C2IntMessage::Create(&message, KDSDKMessageId::WINDOW_FOCUS, wnd.GetId(), focus ? 1 : 0);
    Send(message);
}

void CKDSDKRequestSender::SendMouseEvents(const CKDSDKWnd& wnd, KDSDK_MOUSE_EVENT_FLAG mode, int32_t board)
{
    MessagePtr message;
    // For example board 300 goes out as 44 and -2 as 254.
    C3IntMessage::Create(&message, KDSDKMessageId::MOUSE_EVENTS, wnd.GetId(), mode, board == -1 ? -1 : board & 0xFF);
    Send(message);
}

void CKDSDKRequestSender::SendXMLToolChanges(bool send)
{
    MessagePtr message;
    CIntMessage::Create(&message, KDSDKMessageId::TOOL_DESCRIPTIONS, send ? 1 : 0);
    Send(message);
}

bool CKDSDKRequestSender::RequestBoardStatus(BoardSettingsList* settings)
{
    COrvelPointer<MessageBufferIntf> reply = Ask(KDSDKMessageId::BOARD_STATUS, KDSDKMessageId::BOARD_STATUS_RESPONSE);
    if (!reply)
        return false;
    MessagePtr decoded;
    // An empty response of the answer's id is made to decode into; on failure settings is left
    // unchanged.
    CBoardSettingsResponseMessage::Create(&decoded, KDSDKMessageId::BOARD_STATUS_RESPONSE, 0, nullptr);
    if (!decoded->Deserialize(reply))
        return false;
    *settings = static_cast<CBoardSettingsResponseMessage*>(decoded.get())->GetData();
    return true;
}

int32_t CKDSDKRequestSender::RequestCurrentBoard()
{
    bool answered = false;
    return RequestCurrentBoard(SocketLibSettings::GetBlockingRequestTimeoutMs(), &answered);
}

int32_t CKDSDKRequestSender::RequestCurrentBoard(uint32_t timeoutMs, bool* answered)
{
    *answered = false;
    COrvelPointer<MessageBufferIntf> reply =
        Ask(KDSDKMessageId::CURRENT_BOARD, KDSDKMessageId::CURRENT_BOARD_RESPONSE, timeoutMs);
    if (!reply)
        return 0;
    MessagePtr decoded;
    // Returning 0 on every failure makes a reported board 0 look the same, so only answered tells
    // them apart.
    CVariableIntResponseMessage::Create(&decoded, KDSDKMessageId::CURRENT_BOARD_RESPONSE, 0, 1, 0);
    if (!decoded->Deserialize(reply))
        return 0;
    int32_t board = 0;
    static_cast<CVariableIntResponseMessage*>(decoded.get())->GetVariableIntData(1, &board);
    *answered = true;
    return board;
}

void CKDSDKRequestSender::SendFlushMessage()
{
    // Only the answer's arrival matters: it says the service has read
    // everything sent before.
    COrvelPointer<MessageBufferIntf> answer = Ask(KDSDKMessageId::FLUSH, KDSDKMessageId::FLUSH_RESPONSE);
}
