// The board client's dispatch of the messages the service sends: a table
// from wire message id to a handler, and the handlers. Nine messages act
// (pen contacts in three coordinate flavours, pen-tray tools and buttons,
// tool descriptions and page objects as XML, board-settings reports, and
// the re-registration the client queues for itself after a reconnection);
// fifty more (camera-tracker diagnostics, firmware flashing progress,
// device presence and state) are decoded and change nothing. Every other
// id, and any message whose payload does not decode, is dropped.
//
// Every handler decodes its payload with the class the protocol gives it
// and the handler's own id and the one-way kind; a text message is decoded
// twice, for the wide-text call and then for the 8-bit one.
#pragma once

#include "board/KDSDKMessageQueue.h"

#include "SocketLib/MessageBuffer.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/Messages.h"

#include <cstdint>
#include <memory>

class CKDSDKInternal;

class CKDSDKMessageDispatch
{
public:
    // One entry per wire id of the service's messages 0 to 255.
    static constexpr int HANDLER_TABLE_SIZE = CMessageConstants::USER_MESSAGE_BASE_ID + 256;

    // A decoder of the payload class of a message that acts on nothing.
    using PayloadFactory = void (*)(MessagePtr* out, int32_t id);

    explicit CKDSDKMessageDispatch(CKDSDKInternal& client);

    // Hands the message to the handler of its id, if it has one.
    void Dispatch(MessageBufferIntf* buffer);

    // Whether the message is a pen contact's move or hover that decodes,
    // and of which contact: what the queue merges.
    static tagQUEUED_CONTACT ContactOf(MessageBufferIntf* buffer);

private:
    using MessageHandler = void (CKDSDKMessageDispatch::*)(int32_t id, MessageBufferIntf* buffer);

    void CreateJumpTable();

    void ProcessOnXY(int32_t id, MessageBufferIntf* buffer);
    void ProcessOnTool(int32_t id, MessageBufferIntf* buffer);
    void ProcessOnButton(int32_t id, MessageBufferIntf* buffer);
    void ProcessOnXYNonProj(int32_t id, MessageBufferIntf* buffer);
    void ProcessBoardSettingsChange(int32_t id, MessageBufferIntf* buffer);
    void ProcessOnXMLAnnot(int32_t id, MessageBufferIntf* buffer);
    void ProcessToolChangeXML(int32_t id, MessageBufferIntf* buffer);
    void ProcessOnXYToWnd(int32_t id, MessageBufferIntf* buffer);
    void ProcessReregisterWithServer(int32_t id, MessageBufferIntf* buffer);
    // The handler of a message without effect: decodes it with its class.
    template <PayloadFactory Make>
    void ProcessDecodedOnly(int32_t id, MessageBufferIntf* buffer);
    // The same for a text message: decoded for the wide form when asked,
    // then for the 8-bit form.
    template <PayloadFactory Make, bool Wide>
    void ProcessDecodedText(int32_t id, MessageBufferIntf* buffer);

    CKDSDKInternal& m_client;
    std::unique_ptr<MessageHandler[]> m_pHandlerTable;
};
