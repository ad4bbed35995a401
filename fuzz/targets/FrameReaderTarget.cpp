// The byte stream from the board service, read frame by frame through the
// incremental frame reader as the socket thread does.
//
// Input: one byte that sets how many bytes each read hands over (1 to 256,
// so that frames arrive split at every place), then the stream itself.
#include "targets/FuzzTargets.h"
#include "targets/SocketLibFuzzSupport.h"

#include "SocketLib/Exceptions.h"
#include "SocketLib/MessageBuffer.h"
#include "SocketLib/Sockets.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// A non-blocking socket whose peer sent the input and then went quiet.
class CInputSocket : public CSocketBase
{
public:
    CInputSocket(const uint8_t* data, size_t size, size_t step) : m_data(data), m_size(size), m_step(step) {}

    int Read(char* data, int length) override
    {
        FuzzCheck(length >= 0, "negative read length");
        if (m_pos == m_size) {
            errno = EAGAIN;
            return -1;
        }
        const size_t n = std::min({static_cast<size_t>(length), m_step, m_size - m_pos});
        if (n > 0)
            std::memcpy(data, m_data + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }

    int Write(const char*, int) override
    {
        errno = EPIPE;
        return -1;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_step;
    size_t m_pos = 0;
};
} // namespace

FuzzOutcome FuzzFrameReader(const uint8_t* data, size_t size)
{
    if (size == 0)
        return FuzzOutcome::Accepted;
    const size_t step = static_cast<size_t>(data[0]) + 1;
    CInputSocket socket(data + 1, size - 1, step);
    COrvelPointer<MessageBufferProcessorIntf> reader;
    CMessageBufferReader::Create(&reader);
    size_t frames = 0;
    try {
        // Every read hands over at least one byte, so this ends.
        while (reader->Process(&socket) == MessageBufferProcessorIntf::PROCESS_CONTINUE) {
            if (!reader->HasMessageBeenProcessed())
                continue;
            COrvelPointer<MessageBufferIntf> body;
            reader->GetMessageBuffer(&body);
            FuzzCheck(body != nullptr, "a finished frame without a body");
            FuzzCheck(body->GetBufferSize() <= CMessageBufferReader::MAX_FRAME_BODY_SIZE, "oversized body");
            // One decoder per frame, chosen by the frame's own bytes: the
            // messages target tries every decoder on a body, and trying all
            // of them on every frame here would spend the time on decoding.
            FuzzDecodeBodyAs(body, frames++);
            reader->Reset();
        }
    } catch (const CExceptionBase&) {
        return FuzzOutcome::Rejected;
    }
    return FuzzOutcome::Accepted;
}
