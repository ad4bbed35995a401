/*
 * Holds frame bodies and moves frames across a non-blocking socket. CMessageBuffer owns an
 * array-new body. The writer and the reader share one progress counter, m_bytesProcessed, which
 * runs over the 4 length bytes and then the body; NextSpan turns it into the next span to move.
 * The writer keeps a current frame plus a queue, offers them to one gathered write per Process
 * call, and Advance spreads the bytes the socket took over those frames in order. The reader fills
 * the length bytes, then a body store that grows as bytes arrive, and wraps the store in a
 * CMessageBuffer once it is complete; Reset must run before it reads another frame.
 */
#include "SocketLib/MessageBuffer.h"

#include "SocketLib/Exceptions.h"
#include "SocketLib/MessageConstants.h"
#include "SocketLib/Serializer.h"
#include "SocketLib/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <sys/uio.h>

CMessageBuffer::CMessageBuffer(uint32_t size, char* data) : m_size(size)
{
    // Given data is adopted and later freed with delete[], so it must come from array new. Size 0
    // with no data leaves m_pData null.
    if (data)
        m_pData = data;
    else if (size > 0)
        m_pData = new char[size];
}

CMessageBuffer::~CMessageBuffer()
{
    delete[] m_pData;
}

void CMessageBuffer::Create(COrvelPointer<MessageBufferIntf>* out, uint32_t size, char* data)
{
    // With nowhere to put the buffer, the adopted data is freed here, so ownership is not lost.
    if (out)
        *out = new CMessageBuffer(size, data);
    else
        delete[] data;
}

void CMessageBuffer::SetInternalBuffer(char* data, uint32_t size)
{
    // Setting the same pointer again keeps it alive; any other old storage is freed before the new
    // one is adopted.
    if (data != m_pData)
        delete[] m_pData;
    m_pData = data;
    m_size = size;
}

void CMessageBuffer::GetInternalBuffer(char** data, uint32_t* size)
{
    if (data)
        *data = m_pData;
    if (size)
        *size = m_size;
}

void CMessageBufferProcessorBase::Reset()
{
    // Drops the body reference and zeroes the progress, so the next frame starts at its length
    // bytes.
    m_buffer = nullptr;
    m_bytesProcessed = 0;
    m_lengthField = 0;
    for (unsigned char& b : m_lengthBytes)
        b = 0;
}

void CMessageBufferProcessorBase::GetMessageBuffer(COrvelPointer<MessageBufferIntf>* out)
{
    if (out)
        *out = m_buffer;
}

void CMessageBufferProcessorBase::SetMessageBuffer(MessageBufferIntf*)
{}

uint32_t CMessageBufferProcessorBase::BodySize()
{
    return m_buffer ? m_buffer->GetBufferSize() : 0;
}

char* CMessageBufferProcessorBase::NextSpan(uint32_t* count)
{
    // Example: with 1 length byte done, the span is the other 3 length bytes. Past the length, a
    // 10-byte body with 7 bytes processed gives offset 3 and a span of the last 7 body bytes.
    if (m_bytesProcessed < 4) {
        *count = 4 - m_bytesProcessed;
        return reinterpret_cast<char*>(m_lengthBytes) + m_bytesProcessed;
    }
    // Without a body, nothing is left after the length.
    if (!m_buffer) {
        *count = 0;
        return nullptr;
    }
    char* data = nullptr;
    m_buffer->GetInternalBuffer(&data, nullptr);
    uint32_t offset = m_bytesProcessed - 4;
    *count = BodySize() - offset;
    return data + offset;
}

namespace {
int FailedCall()
{
    // Called only after a negative result, while errno still holds that call's error. EINTR is
    // retried by the next Process call; any other error throws.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return MessageBufferProcessorIntf::PROCESS_WOULD_BLOCK;
    if (errno == EINTR)
        return MessageBufferProcessorIntf::PROCESS_CONTINUE;
    throw CSystemException();
}
} // namespace

void CMessageBufferWriter::Create(COrvelPointer<MessageBufferProcessorIntf>* out)
{
    if (out)
        *out = new CMessageBufferWriter();
}

void CMessageBufferWriter::Create(COrvelPointer<CMessageBufferWriter>* out)
{
    if (out)
        *out = new CMessageBufferWriter();
}

void CMessageBufferWriter::Reset()
{
    CMessageBufferProcessorBase::Reset();
    m_queued.clear();
}

void CMessageBufferWriter::SetMessageBuffer(MessageBufferIntf* buffer)
{
    // Everything queued is dropped first, so the new buffer becomes the only frame.
    Reset();
    StartFrame(buffer);
}

void CMessageBufferWriter::StartFrame(MessageBufferIntf* buffer, bool framed)
{
    m_buffer = buffer;
    // Bytes that are frames already carry their lengths: the writer's own
    // length counts as sent.
    m_bytesProcessed = framed ? 4 : 0;
    // For a framed buffer the length bytes are computed but never sent, because the counter
    // already starts past them.
    m_lengthField = buffer ? buffer->GetBufferSize() : 0;
    for (int i = 0; i < 4; ++i)
        m_lengthBytes[i] = static_cast<unsigned char>((m_lengthField >> (8 * i)) & 0xFF);
}

void CMessageBufferWriter::Append(MessageBufferIntf* buffer, bool framed)
{
    if (!buffer || buffer->GetBufferSize() == 0)
        return;
    // With nothing pending, the buffer becomes current at once; otherwise it waits in the queue,
    // which keeps frames in the order they were appended.
    if (HasMessageBeenProcessed())
        StartFrame(buffer, framed);
    else
        m_queued.push_back(Output{buffer, framed});
}

void CMessageBufferWriter::AppendMessageBuffer(MessageBufferIntf* buffer)
{
    Append(buffer, false);
}

void CMessageBufferWriter::AppendFrames(const char* frames, size_t size)
{
    // Pieces of at most MAX_WRITE_SPAN bytes: one write never takes more,
    // and each piece is freed as soon as it is sent.
    while (frames && size > 0) {
        // Example: 150000 bytes become pieces of 65536, 65536 and 18928. A piece may end inside a
        // frame, but framed pieces go out whole and in order, so the byte stream matches the
        // input.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(size, MAX_WRITE_SPAN));
        COrvelPointer<MessageBufferIntf> buffer;
        CMessageBuffer::Create(&buffer, piece, nullptr);
        char* data = nullptr;
        buffer->GetInternalBuffer(&data, nullptr);
        std::memcpy(data, frames, piece);
        Append(buffer, true);
        frames += piece;
        size -= piece;
    }
}

bool CMessageBufferWriter::IsCurrentFrameWritten()
{
    uint32_t size = BodySize();
    // No body and nothing sent is the idle state after construction or Reset. It counts as
    // written, so TakeNextFrame can move on.
    if (size == 0 && m_bytesProcessed == 0)
        return true;
    // A framed piece starts at 4, so it is done once its own size in bytes has gone out.
    return m_bytesProcessed == 4 + size;
}

bool CMessageBufferWriter::HasMessageBeenProcessed()
{
    return IsCurrentFrameWritten() && m_queued.empty();
}

void CMessageBufferWriter::TakeNextFrame()
{
    if (!IsCurrentFrameWritten() || m_queued.empty())
        return;
    StartFrame(m_queued.front().buffer, m_queued.front().framed);
    m_queued.pop_front();
}

void CMessageBufferWriter::Advance(uint32_t written)
{
    // Example: the current frame has a 10-byte body with 6 bytes processed (8 left), and a queued
    // 20-byte body waits. A write of 30 finishes the current frame with 8 bytes and sends 22 of
    // the next frame's 24.
    while (written > 0) {
        TakeNextFrame();
        if (IsCurrentFrameWritten())
            break; // the socket cannot have taken more than it was offered
        const uint32_t left = 4 + BodySize() - m_bytesProcessed;
        const uint32_t step = std::min(written, left);
        m_bytesProcessed += step;
        written -= step;
    }
    // A frame that the last byte finished is replaced here, so a written frame never stays current
    // while others wait.
    TakeNextFrame();
}

int CMessageBufferWriter::Process(CSocketBase* socket)
{
    // Promotes a waiting frame first, so a written current frame does not end the call early.
    TakeNextFrame();
    if (HasMessageBeenProcessed())
        return PROCESS_CONTINUE;
    // The rest of the current frame, then the queued frames whole, up to
    // the limits of one write.
    iovec pieces[MAX_WRITE_PIECES];
    // The pieces point into these length slots, so they must live until the write returns. Slots
    // are indexed by queue position, so one write carries at most 512 queued frames.
    unsigned char lengths[MAX_WRITE_PIECES / 2][4];
    int count = 0;
    uint32_t total = 0;
    auto add = [&](const void* data, uint32_t size) {
        // Capping at the span that is left means that once 65536 bytes are offered, every later
        // add is empty. The offered bytes are therefore always one unbroken prefix of what is
        // pending. Example: with 65000 offered, a 2000-byte body adds 536.
        size = std::min(size, MAX_WRITE_SPAN - total);
        if (size == 0 || count == MAX_WRITE_PIECES)
            return;
        pieces[count++] = iovec{const_cast<void*>(data), size};
        total += size;
    };
    uint32_t span = 0;
    char* rest = NextSpan(&span);
    add(rest, span);
    // While the length bytes are unfinished, the span covers only them, so the current frame's
    // whole body is added behind them.
    if (m_bytesProcessed < 4) {
        char* body = nullptr;
        if (m_buffer)
            m_buffer->GetInternalBuffer(&body, nullptr);
        add(body, BodySize());
    }
    for (size_t i = 0;
         i < m_queued.size() && i < std::size(lengths) && count + 2 <= MAX_WRITE_PIECES && total < MAX_WRITE_SPAN;
         ++i) {
        char* body = nullptr;
        uint32_t size = 0;
        m_queued[i].buffer->GetInternalBuffer(&body, &size);
        if (m_queued[i].framed) {
            add(body, size);
            continue;
        }
        unsigned char* length = lengths[i];
        for (int b = 0; b < 4; ++b)
            length[b] = static_cast<unsigned char>((size >> (8 * b)) & 0xFF);
        add(length, 4);
        add(body, size);
    }
    int result = socket ? socket->WriteGathered(pieces, count) : -1;
    if (result < 0)
        return FailedCall();
    // A write that takes no bytes throws rather than returning, so Process does not loop on a
    // socket that accepts nothing.
    if (result == 0)
        throw CSocketLibException(CExceptionBase::DEFAULT_ERROR_CODE);
    // Advance consumes the result in the order the pieces were added, so a partial write resumes
    // at the right byte next time.
    Advance(static_cast<uint32_t>(result));
    return PROCESS_CONTINUE;
}

void CMessageBufferReader::Create(COrvelPointer<MessageBufferProcessorIntf>* out)
{
    if (out)
        *out = new CMessageBufferReader();
}

void CMessageBufferReader::Reset()
{
    CMessageBufferProcessorBase::Reset();
    // Partial body storage is freed here; the base Reset drops m_buffer.
    m_pBody.reset();
    m_nBodyCapacity = 0;
}

void CMessageBufferReader::SetMessageBuffer(MessageBufferIntf*)
{}

bool CMessageBufferReader::HasMessageBeenProcessed()
{
    // A zero length completes the frame as soon as its 4 length bytes arrive.
    return m_bytesProcessed >= 4 && m_bytesProcessed - 4 == m_lengthField;
}

char* CMessageBufferReader::NextBodySpan(uint32_t* count)
{
    const uint32_t received = m_bytesProcessed - 4;
    if (received == m_nBodyCapacity) {
        // Example: a 200000-byte body grows the store to 65536, then 131072, then 200000; a
        // 1000-byte body gets exactly 1000. Growth happens only when the store is full, and the
        // bytes already received are copied into the new store.
        const uint32_t capacity = std::min(m_lengthField, std::max(INITIAL_BODY_CAPACITY, m_nBodyCapacity * 2u));
        try {
            std::unique_ptr<char[]> grown(new char[capacity]);
            if (received > 0)
                std::memcpy(grown.get(), m_pBody.get(), received);
            m_pBody = std::move(grown);
        } catch (const std::bad_alloc&) {
            // Out of memory becomes the library's system exception with ENOMEM.
            throw CSystemException(ENOMEM);
        }
        m_nBodyCapacity = capacity;
    }
    *count = m_nBodyCapacity - received;
    return m_pBody.get() + received;
}

int CMessageBufferReader::Process(CSocketBase* socket)
{
    // A completed frame stays completed, so nothing more is read until Reset.
    if (HasMessageBeenProcessed())
        return PROCESS_CONTINUE;
    uint32_t count = 0;
    // One read per call, bounded by the span, so the length never takes body bytes and the body
    // never runs past the declared length.
    char* span = m_bytesProcessed < 4 ? NextSpan(&count) : NextBodySpan(&count);
    int result = socket ? socket->Read(span, static_cast<int>(count)) : -1;
    if (result < 0)
        return FailedCall();
    if (result == 0)
        throw CSocketLibException(CExceptionBase::DEFAULT_ERROR_CODE);
    m_bytesProcessed += static_cast<uint32_t>(result);
    if (m_bytesProcessed == 4) {
        // Little-endian: the bytes 2C 01 00 00 give 300.
        m_lengthField = static_cast<uint32_t>(m_lengthBytes[0]) | (static_cast<uint32_t>(m_lengthBytes[1]) << 8) |
                        (static_cast<uint32_t>(m_lengthBytes[2]) << 16) |
                        (static_cast<uint32_t>(m_lengthBytes[3]) << 24);
        // The limit is checked before any body storage is allocated.
        if (m_lengthField > MAX_FRAME_BODY_SIZE)
            throw CSocketLibException(SOCKETLIB_ERROR_FRAME_TOO_LARGE);
    }
    if (HasMessageBeenProcessed()) {
        // The storage is exactly the body now (it never grows past the
        // declared length); the body takes it over.
        CMessageBuffer::Create(&m_buffer, m_lengthField, m_pBody.release());
        m_nBodyCapacity = 0;
    }
    return PROCESS_CONTINUE;
}

int32_t CMessageUtils::DecodeMessageID(MessageBufferIntf* body)
{
    COrvelPointer<MessageBufferIntf> hold(body);
    if (!body)
        return 0;
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    CReadCursor cursor(data, size);
    // A null body, or one shorter than 4 bytes, gives 0.
    return size >= 4 ? CSerializer::DeserializeInt(cursor) : 0;
}

uint32_t CMessageUtils::DecodeBlockingID(MessageBufferIntf* body)
{
    COrvelPointer<MessageBufferIntf> hold(body);
    if (!body)
        return 0;
    char* data = nullptr;
    uint32_t size = 0;
    body->GetInternalBuffer(&data, &size);
    // The 9 bytes are the id (4), the kind (1) and the blocking id (4). Only a blocking response
    // qualifies, and 0, which is never issued as a blocking id, means none.
    if (size < 9 || static_cast<uint8_t>(data[4]) != CMessageConstants::MESSAGE_TYPE_BLOCKING_RESPONSE)
        return 0;
    CReadCursor cursor(data + 5, 4);
    return CSerializer::DeserializeUnsignedLong(cursor);
}
