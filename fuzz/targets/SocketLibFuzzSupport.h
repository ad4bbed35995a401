// Shared by the frame reader and the message decoder targets.
#pragma once

#include "SocketLib/MessageBuffer.h"
#include "SocketLib/Messages.h"

#include <cstddef>
#include <span>

// A body holding a copy of the bytes.
COrvelPointer<MessageBufferIntf> FuzzMakeBody(const void* data, size_t size);
// Hands the body to one message decoder, picked by the body's message id
// and the frame's place in the stream; true when it took the body.
bool FuzzDecodeBodyAs(MessageBufferIntf* body, size_t frameIndex);

// A receiver of one message class, made with the id (and blocking id) a
// waiting party expects, so that its decoder gets past the header.
struct FuzzMessageReceiver
{
    const char* name;
    void (*make)(MessagePtr* out, int32_t id, uint32_t blockingId);
};
std::span<const FuzzMessageReceiver> FuzzMessageReceivers();
