/*
 * Encodes and decodes the fixed little-endian frames of the single-instance server and routes each
 * decoded request to the root object. The encoders fill fixed-size arrays through PutU32.
 * CKDIPCRequestReader buffers one connection's bytes a single frame at a time and checks the magic
 * and the call. After one bad frame it refuses all later input. DispatchKDIPCRequest maps each
 * call to the matching ServerObjectProtocol method and returns an answer only for the two calls
 * that have one.
 */
#include "instance/KDIPCFrames.h"

#include <algorithm>
#include <cstring>

namespace {

void PutU32(uint8_t* out, uint32_t value)
{
    // The least significant byte goes first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

bool IsKnownCall(uint32_t call)
{
    // The calls are numbered 1 to 3 with no gap, so this range covers every enumerator; 0 and 4
    // both fail.
    return call >= static_cast<uint32_t>(eKDIPCCall::SendMessage) &&
           call <= static_cast<uint32_t>(eKDIPCCall::PostMessage);
}

} // namespace

std::array<uint8_t, kKDIPCRequestSize> EncodeKDIPCRequest(const tagKDIPCREQUEST& request)
{
    std::array<uint8_t, kKDIPCRequestSize> bytes{};
    PutU32(&bytes[0], kKDIPCMagic);
    PutU32(&bytes[4], static_cast<uint32_t>(request.call));
    // Signed values travel as their two's-complement pattern, so -1 becomes FF FF FF FF, and the
    // casts in Read turn it back into -1.
    PutU32(&bytes[8], static_cast<uint32_t>(request.message));
    PutU32(&bytes[12], static_cast<uint32_t>(request.first));
    PutU32(&bytes[16], static_cast<uint32_t>(request.second));
    return bytes;
}

std::array<uint8_t, kKDIPCAnswerSize> EncodeKDIPCAnswer(int32_t result)
{
    std::array<uint8_t, kKDIPCAnswerSize> bytes{};
    PutU32(bytes.data(), static_cast<uint32_t>(result));
    return bytes;
}

int32_t DecodeKDIPCAnswer(const std::array<uint8_t, kKDIPCAnswerSize>& answer)
{
    return static_cast<int32_t>(GetU32(answer.data()));
}

std::optional<int32_t> DispatchKDIPCRequest(const tagKDIPCREQUEST& request, ServerObjectProtocol& root)
{
    switch (request.call) {
    case eKDIPCCall::SendMessage:
        return root.SendMessage(request.message, request.first, request.second);
    case eKDIPCCall::SendMessageTimeout:
        return root.SendMessageTimeout(request.message, request.first, request.second);
    case eKDIPCCall::PostMessage:
        root.PostMessage(request.message, request.first, request.second);
        return std::nullopt;
    }
    // Read rejects unknown calls, so its requests never reach this line; any other call value gets
    // no answer.
    return std::nullopt;
}

CKDIPCRequestReader::eResult CKDIPCRequestReader::Read(const uint8_t* data, size_t size, size_t* used,
                                                       tagKDIPCREQUEST* request)
{
    *used = 0;
    // Once broken, the reader neither consumes nor examines input, so *used stays 0.
    if (m_bBroken)
        return eResult::Malformed;
    // The reader never takes bytes past the current frame, so the next request's bytes stay with
    // the caller: with 3 bytes buffered and 24 offered, take is 17.
    const size_t take = std::min(size, BytesWanted());
    if (take > 0)
        std::memcpy(m_bytes.data() + m_filled, data, take);
    m_filled += take;
    *used = take;
    if (m_filled < kKDIPCRequestSize)
        return eResult::NeedMore;
    // The counter is reset before validation so a good frame leaves the reader ready for the next
    // one; a bad frame is stopped by m_bBroken instead.
    m_filled = 0;
    const uint32_t call = GetU32(&m_bytes[4]);
    if (GetU32(&m_bytes[0]) != kKDIPCMagic || !IsKnownCall(call)) {
        m_bBroken = true;
        return eResult::Malformed;
    }
    request->call = static_cast<eKDIPCCall>(call);
    request->message = static_cast<int32_t>(GetU32(&m_bytes[8]));
    request->first = static_cast<int32_t>(GetU32(&m_bytes[12]));
    request->second = static_cast<int32_t>(GetU32(&m_bytes[16]));
    return eResult::Request;
}
