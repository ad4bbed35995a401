// Frame bodies, the incremental frame writer and reader that move a frame
// through a non-blocking socket, and the header decoders.
//
// Frame: 4-byte little-endian body length L, then L body bytes.
#pragma once

#include "SocketLib/ObjectModel.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class CSocketBase;

class MessageBufferIntf : public virtual ObjectIntf
{
public:
    virtual uint32_t GetBufferSize() = 0;
    virtual void SetInternalBuffer(char* data, uint32_t size) = 0;
    virtual void GetInternalBuffer(char** data, uint32_t* size) = 0;
    ~MessageBufferIntf() override = default;
};

class CMessageBuffer : public MessageBufferIntf
{
public:
    // Size 0: no storage. Data null: new uninitialised storage of that size.
    // Data given: the buffer takes over that array-new storage.
    static void Create(COrvelPointer<MessageBufferIntf>* out, uint32_t size, char* data);

    uint32_t GetBufferSize() override { return m_size; }
    void SetInternalBuffer(char* data, uint32_t size) override;
    void GetInternalBuffer(char** data, uint32_t* size) override;
    ~CMessageBuffer() override;

private:
    CMessageBuffer(uint32_t size, char* data);

    char* m_pData = nullptr;
    uint32_t m_size = 0;
};

class MessageBufferProcessorIntf : public virtual ObjectIntf
{
public:
    // Process results.
    static constexpr int PROCESS_WOULD_BLOCK = 1;
    static constexpr int PROCESS_CONTINUE = 2;

    virtual void Reset() = 0;
    virtual void GetMessageBuffer(COrvelPointer<MessageBufferIntf>* out) = 0;
    virtual void SetMessageBuffer(MessageBufferIntf* buffer) = 0;
    virtual bool HasMessageBeenProcessed() = 0;
    virtual int Process(CSocketBase* socket) = 0;
    ~MessageBufferProcessorIntf() override = default;
};

class CMessageBufferProcessorBase : public MessageBufferProcessorIntf
{
public:
    void Reset() override;
    void GetMessageBuffer(COrvelPointer<MessageBufferIntf>* out) override;
    void SetMessageBuffer(MessageBufferIntf* buffer) override;

protected:
    uint32_t BodySize();
    // The span still to move: pointer and byte count.
    char* NextSpan(uint32_t* count);

    COrvelPointer<MessageBufferIntf> m_buffer;
    uint32_t m_bytesProcessed = 0;
    uint32_t m_lengthField = 0;
    unsigned char m_lengthBytes[4] = {0, 0, 0, 0};
};

// Writes frames through a non-blocking socket: the frame set with
// SetMessageBuffer and those appended behind it, in order, each whole. One
// Process call hands the socket as much of them as one gathered write
// takes, so a run of small frames costs one send instead of one each.
class CMessageBufferWriter : public CMessageBufferProcessorBase
{
public:
    // The most bytes one write is offered.
    static constexpr uint32_t MAX_WRITE_SPAN = 65536;
    // The most pieces one gathered write is given (IOV_MAX on Linux); each
    // frame takes two, its length and its body.
    static constexpr int MAX_WRITE_PIECES = 1024;

    static void Create(COrvelPointer<MessageBufferProcessorIntf>* out);
    static void Create(COrvelPointer<CMessageBufferWriter>* out);
    // Drops the frame being written and every frame queued behind it.
    void Reset() override;
    void SetMessageBuffer(MessageBufferIntf* buffer) override;
    // Queues a frame behind those held; a frame without body bytes sends
    // nothing and is dropped.
    void AppendMessageBuffer(MessageBufferIntf* buffer);
    // Queues a copy of whole frames, each its length and its body, behind
    // those held; one write may carry many of them in one piece.
    void AppendFrames(const char* frames, size_t size);
    // True when every frame held is written.
    bool HasMessageBeenProcessed() override;
    int Process(CSocketBase* socket) override;

private:
    CMessageBufferWriter() = default;
    // What is queued: a body, written behind its length, or bytes that
    // are whole frames already.
    struct Output
    {
        COrvelPointer<MessageBufferIntf> buffer;
        bool framed;
    };

    bool IsCurrentFrameWritten();
    // Makes the buffer the output being written, from its first byte.
    void StartFrame(MessageBufferIntf* buffer, bool framed = false);
    void Append(MessageBufferIntf* buffer, bool framed);
    // Makes the first queued frame the current one once the current one is
    // written.
    void TakeNextFrame();
    void Advance(uint32_t written);

    std::deque<Output> m_queued;
};

class CMessageBufferReader : public CMessageBufferProcessorBase
{
public:
    // The largest frame body the reader accepts: far above the largest
    // message of the protocol. A longer frame ends the connection before
    // anything is allocated for it.
    static constexpr uint32_t MAX_FRAME_BODY_SIZE = 16u * 1024u * 1024u;
    // The body's storage starts at most this large and doubles as bytes
    // arrive, so that a length the peer merely declares costs nothing until
    // its bytes come.
    static constexpr uint32_t INITIAL_BODY_CAPACITY = 64u * 1024u;

    static void Create(COrvelPointer<MessageBufferProcessorIntf>* out);
    void Reset() override;
    void SetMessageBuffer(MessageBufferIntf* buffer) override;
    // The body is handed out (GetMessageBuffer) only once it is complete.
    bool HasMessageBeenProcessed() override;
    int Process(CSocketBase* socket) override;

private:
    CMessageBufferReader() = default;
    // Room for the next body bytes, growing the storage when it is full.
    char* NextBodySpan(uint32_t* count);

    std::unique_ptr<char[]> m_pBody;
    uint32_t m_nBodyCapacity = 0;
};

class CMessageUtils
{
public:
    static int32_t DecodeMessageID(MessageBufferIntf* body);
    static uint32_t DecodeBlockingID(MessageBufferIntf* body);
};
