/*
 * Builds and parses message bodies. A body is the common header (id and kind), then an extra
 * header that only the blocking kinds fill with their blocking id, then the content a derived
 * class writes. GetMessageSize adds up the three parts, and SerializeInto writes them in that
 * order into exactly that many bytes; Serialize and AppendFrame use it to fill either a new buffer
 * or the tail of a frame vector. Deserialize reads the parts back in the same order and checks the
 * id and kind against the receiving object. Blocking requests draw ids from one process-wide
 * counter, and SetResponse passes an answer to a waiting GetResponse through a mutex and an event.
 */
#include "SocketLib/MessageBase.h"

#include "SocketLib/ThreadBase.h"

#include <atomic>
#include <cstring>

uint32_t CMessageCommonBase::GetMessageSize()
{
    // Example: a blocking kind with 8 content bytes needs 5 (id and kind) + 4 (blocking id) + 8 =
    // 17 bytes.
    return GetCommonMessageHeaderSize() + GetExtraHeaderSize() + GetContentSize();
}

void CMessageCommonBase::SerializeCommonMessageHeader(CWriteCursor& cursor)
{
    CSerializer::SerializeInt(cursor, m_messageId);
    CSerializer::SerializeUnsignedByte(cursor, GetMessageType());
}

bool CMessageCommonBase::DeserializeCommonMessageHeader(CReadCursor& cursor)
{
    int32_t id = CSerializer::DeserializeInt(cursor);
    uint8_t kind = CSerializer::DeserializeUnsignedByte(cursor);
    // Both reads run before the check, so a short body fails through the cursor. A body whose id
    // or kind differs from this object's is refused, so a message only parses bodies of its own id
    // and kind.
    return !cursor.Failed() && id == m_messageId && kind == GetMessageType();
}

namespace {

// Appends the 4 little-endian bytes of a frame's length and room for its
// body; the body's first byte.
char* AppendFrameRoom(std::vector<char>* frames, uint32_t size)
{
    // Example: size 300 (0x12C) gives the length bytes 2C 01 00 00. The returned pointer is valid
    // only until the vector next reallocates.
    const size_t start = frames->size();
    frames->resize(start + 4 + size);
    char* frame = frames->data() + start;
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return frame + 4;
}

} // namespace

bool MessageIntf::AppendFrame(std::vector<char>* frames)
{
    COrvelPointer<MessageBufferIntf> body;
    // Serialize leaves body null when the content does not fill its announced size; that case
    // appends nothing, like an empty body.
    Serialize(&body);
    char* data = nullptr;
    uint32_t size = 0;
    if (body)
        body->GetInternalBuffer(&data, &size);
    // A body without bytes sends nothing, as the frame writer drops it.
    if (!frames || !data || size == 0)
        return false;
    std::memcpy(AppendFrameRoom(frames, size), data, size);
    return true;
}

bool CMessageCommonBase::SerializeInto(char* data, uint32_t size)
{
    // Failed reports a write that did not fit, and Remaining reports bytes left unwritten; the
    // check below needs both to be clean.
    CWriteCursor cursor(data, size);
    SerializeCommonMessageHeader(cursor);
    SerializeExtraHeader(cursor);
    SerializeContent(cursor);
    // A content that does not fill exactly the size it announced is a fault
    // of the message class: no body goes out rather than a wrong one.
    return !cursor.Failed() && cursor.Remaining() == 0;
}

void CMessageCommonBase::Serialize(COrvelPointer<MessageBufferIntf>* out)
{
    if (!out)
        return;
    const uint32_t size = GetMessageSize();
    // size is at least the common header, never 0, so the buffer always has storage to write into.
    CMessageBuffer::Create(out, size, nullptr);
    char* data = nullptr;
    (*out)->GetInternalBuffer(&data, nullptr);
    if (!SerializeInto(data, size))
        *out = nullptr;
}

bool CMessageCommonBase::AppendFrame(std::vector<char>* frames)
{
    if (!frames)
        return false;
    const size_t start = frames->size();
    const uint32_t size = GetMessageSize();
    if (SerializeInto(AppendFrameRoom(frames, size), size))
        return true;
    // The vector is cut back to its old length, which drops the length bytes and the partial body,
    // so the frames already queued stay as they were.
    frames->resize(start);
    return false;
}

bool CMessageCommonBase::Deserialize(MessageBufferIntf* body)
{
    if (!body)
        return false;
    COrvelPointer<MessageBufferIntf> hold(body);
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    CReadCursor cursor(data, size);
    if (!DeserializeCommonMessageHeader(cursor))
        return false;
    // The blocking id must be present before anything of the message changes.
    CReadCursor probe = cursor;
    // The copy takes the extra header's bytes without moving cursor. For a blocking kind, a body
    // with fewer than 4 bytes left is refused here, before m_blockingId is overwritten.
    if (!probe.Take(GetExtraHeaderSize()))
        return false;
    DeserializeExtraHeader(cursor);
    bool ok = DeserializeContent(cursor);
    // DeserializeContent may return true after short reads; the cursor's failed state catches
    // those.
    return ok && !cursor.Failed();
}

void CBlockingMessageCommonBase::SerializeExtraHeader(CWriteCursor& cursor)
{
    CSerializer::SerializeUnsignedLong(cursor, m_blockingId);
}

void CBlockingMessageCommonBase::DeserializeExtraHeader(CReadCursor& cursor)
{
    m_blockingId = CSerializer::DeserializeUnsignedLong(cursor);
}

namespace {

std::atomic<uint32_t> nextBlockingId_G{1};

} // namespace

uint32_t CBlockingRequestMessageBase::NextBlockingID()
{
    // fetch_add returns the value from before the increment, so concurrent callers each get a
    // distinct value. After 0xFFFFFFFF the counter wraps to 0, which the loop skips, so the next
    // id is 1.
    uint32_t id = nextBlockingId_G.fetch_add(1);
    while (id == 0)
        id = nextBlockingId_G.fetch_add(1);
    return id;
}

void CBlockingRequestMessageBase::ResetBlockingIDs()
{
    // Ids handed out before the reset can be issued again after it.
    nextBlockingId_G.store(1);
}

// Each request takes its blocking id when it is constructed; deserializing a request body later
// overwrites it with the id carried in that body.
CBlockingRequestMessageBase::CBlockingRequestMessageBase(int32_t id, int32_t responseId)
    : CBlockingMessageCommonBase(id, NextBlockingID()), m_responseId(responseId)
{}

void CBlockingRequestMessageBase::SetResponse(MessageBufferIntf* body)
{
    {
        std::lock_guard<std::mutex> guard(m_responseLock);
        // The response is stored before the event is set, so a waiter woken by the event finds it
        // under the same lock.
        m_response = body;
    }
    m_waitEvent.Set();
}

void CBlockingRequestMessageBase::GetResponse(COrvelPointer<MessageBufferIntf>* out, uint32_t timeoutMs)
{
    if (!out)
        return;
    *out = nullptr;
    tagLINUX_EVENT_HANDLE* handles[1] = {m_waitEvent.GetNativeEvent()};
    // Any nonzero result, whether a timeout or a failed wait, returns with *out still null.
    if (CThreadBase::WaitForEvents(handles, 1, timeoutMs) != 0)
        return;
    std::lock_guard<std::mutex> guard(m_responseLock);
    *out = m_response;
}
