// Frame bodies from the board service, handed to a message decoder.
//
// Input: one byte that picks the decoder (an index into the receiver table,
// taken modulo its size), then the frame body.
#include "targets/FuzzTargets.h"
#include "targets/SocketLibFuzzSupport.h"

#include "SocketLib/MessageBuffer.h"
#include "SocketLib/Messages.h"

#include <cstring>
#include <string>

namespace {
// One receiver of every message class, made the way a waiting party makes
// it: with the id it expects, so that the decoder gets past the header.
constexpr FuzzMessageReceiver kReceivers[] = {
    {"empty", [](MessagePtr* m, int32_t id, uint32_t) { CEmptyMessage::Create(m, id); }},
    {"int", [](MessagePtr* m, int32_t id, uint32_t) { CIntMessage::Create(m, id, 0); }},
    {"bool", [](MessagePtr* m, int32_t id, uint32_t) { CBooleanMessage::Create(m, id, false); }},
    {"string", [](MessagePtr* m, int32_t id, uint32_t) { CStringMessage::CreateW(m, id, nullptr); }},
    {"2int", [](MessagePtr* m, int32_t id, uint32_t) { C2IntMessage::Create(m, id, 0, 0); }},
    {"3int", [](MessagePtr* m, int32_t id, uint32_t) { C3IntMessage::Create(m, id, 0, 0, 0); }},
    {"5d", [](MessagePtr* m, int32_t id, uint32_t) { C5DMessage::Create(m, id, 0, 0, 0, 0, 0); }},
    {"1i1b", [](MessagePtr* m, int32_t id, uint32_t) { C1i1bMessage::Create(m, id, 0, false); }},
    {"1i1string", [](MessagePtr* m, int32_t id, uint32_t) { C1i1StringMessage::CreateW(m, id, 0, nullptr); }},
    {"2i1bstring",
     [](MessagePtr* m, int32_t id, uint32_t) { C2i1bStringMessage::CreateW(m, id, 0, 0, 0, false, nullptr); }},
    {"buf2uc", [](MessagePtr* m, int32_t id, uint32_t) { CBuf2UCMessage::Create(m, id, nullptr, 0, 0, 0); }},
    {"2ibuf", [](MessagePtr* m, int32_t id, uint32_t) { C2IBufMessage::Create(m, id, 0, 0, nullptr, 0); }},
    {"tool", [](MessagePtr* m, int32_t id, uint32_t) { CToolMessage::Create(m, id, 0, 0, 0, 0, 0, 0, 0); }},
    {"varint", [](MessagePtr* m, int32_t id, uint32_t) { CVariableIntMessage::Create(m, id, 3, 0, 0, 0); }},
    {"boards", [](MessagePtr* m, int32_t id, uint32_t) { CBoardSettingsMessage::Create(m, id, nullptr); }},
    {"variabledata", [](MessagePtr* m, int32_t id, uint32_t) { CVariableDataAsyncMessage::Create(m, id, nullptr); }},
    {"registration", [](MessagePtr* m, int32_t, uint32_t) { CRegistrationMessage::Create(m, 0); }},
    {"request", [](MessagePtr* m, int32_t id, uint32_t) { CEmptyRequestMessage::Create(m, id, 0); }},
    {"response", [](MessagePtr* m, int32_t id, uint32_t b) { CEmptyResponseMessage::Create(m, id, b); }},
    {"varintresponse",
     [](MessagePtr* m, int32_t id, uint32_t b) { CVariableIntResponseMessage::Create(m, id, b, 2, 0, 0); }},
    {"boardsresponse",
     [](MessagePtr* m, int32_t id, uint32_t b) { CBoardSettingsResponseMessage::Create(m, id, b, nullptr); }},
};

// Serializes the message and copies out its buffer bytes, after checking that the buffer size
// equals GetMessageSize. The returned string owns its copy, so it outlives the buffer.
std::string BodyBytes(MessageIntf* message)
{
    COrvelPointer<MessageBufferIntf> body;
    message->Serialize(&body);
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    FuzzCheck(size == message->GetMessageSize(), "body size differs from the message size");
    return std::string(data, size);
}

// Reads the id and blocking id from the body and makes the receiver with them so that its header
// matches. It returns false only when this first decode refuses. After that, the message is
// written out, decoded into a second receiver made the same way, and must write identical bytes
// again.
bool DecodeAs(const FuzzMessageReceiver& receiver, MessageBufferIntf* body)
{
    const int32_t id = CMessageUtils::DecodeMessageID(body);
    const uint32_t blockingId = CMessageUtils::DecodeBlockingID(body);
    MessagePtr received;
    // The registration receiver ignores the id and uses 0; only the response receivers use the
    // blocking id.
    receiver.make(&received, id, blockingId);
    if (!received->Deserialize(body))
        return false;
    // A decoded message writes a body that decodes to the same message.
    const std::string first = BodyBytes(received);
    // The second decode reads a new body built from the written bytes, not the one the first
    // decode consumed.
    COrvelPointer<MessageBufferIntf> copy = FuzzMakeBody(first.data(), first.size());
    MessagePtr again;
    receiver.make(&again, id, blockingId);
    FuzzCheck(again->Deserialize(copy), "a re-written body was refused");
    FuzzCheck(BodyBytes(again) == first, "a re-written body decoded differently");
    return true;
}
} // namespace

// Picks the receiver from the frame's own id plus frameIndex, modulo the table size. For example,
// with the 21 entries, id 5 at frame 20 gives (5+20)%21 = 4, which is "2int". The id is made
// unsigned first, so a negative id wraps before the sum.
bool FuzzDecodeBodyAs(MessageBufferIntf* body, size_t frameIndex)
{
    const uint32_t id = static_cast<uint32_t>(CMessageUtils::DecodeMessageID(body));
    return DecodeAs(kReceivers[(id + frameIndex) % std::size(kReceivers)], body);
}

std::span<const FuzzMessageReceiver> FuzzMessageReceivers()
{
    return kReceivers;
}

// Copies the bytes into a new array, or passes null for an empty body, and hands the array to
// CMessageBuffer::Create. The size is narrowed to 32 bits.
COrvelPointer<MessageBufferIntf> FuzzMakeBody(const void* data, size_t size)
{
    char* bytes = size ? new char[size] : nullptr;
    if (size)
        std::memcpy(bytes, data, size);
    COrvelPointer<MessageBufferIntf> body;
    CMessageBuffer::Create(&body, static_cast<uint32_t>(size), bytes);
    return body;
}

FuzzOutcome FuzzMessages(const uint8_t* data, size_t size)
{
    // Testing size == 0 first keeps size - 1 from wrapping. A body larger than one frame allows is
    // rejected before decoding.
    if (size == 0 || size - 1 > CMessageBufferReader::MAX_FRAME_BODY_SIZE)
        return FuzzOutcome::Rejected;
    // The first byte picks the receiver. For example, 25 % 21 = 4 selects "2int", and the
    // remaining bytes are the body.
    const FuzzMessageReceiver& receiver = kReceivers[data[0] % std::size(kReceivers)];
    COrvelPointer<MessageBufferIntf> body = FuzzMakeBody(data + 1, size - 1);
    return DecodeAs(receiver, body) ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
