// Messages: an id, a kind and a content that a class writes into a frame body
// and reads back.
//
// Body: id (int32) | kind (uint8: 1 one-way, 2 blocking request, 3 blocking
// response) | blocking id (uint32, kinds 2 and 3 only) | content.
#pragma once

#include "SocketLib/MessageBuffer.h"
#include "SocketLib/ObjectModel.h"
#include "SocketLib/Serializer.h"
#include "SocketLib/WaitEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

class MessageIntf : public virtual ObjectIntf
{
public:
    virtual int32_t GetMessageID() = 0;
    virtual uint8_t GetMessageType() = 0;
    virtual uint32_t GetMessageSize() = 0;
    virtual void Serialize(COrvelPointer<MessageBufferIntf>* out) = 0;
    // Appends the message's frame (the body's length, then the body) to
    // *frames; false, with *frames as it was, when there is no body to send.
    // This one copies what Serialize makes; a class that can write its body
    // in place saves that allocation and copy.
    virtual bool AppendFrame(std::vector<char>* frames);
    virtual bool Deserialize(MessageBufferIntf* body) = 0;
    virtual void PrintDebugTrace() {}
    ~MessageIntf() override = default;
};

class CMessageCommonBase : public MessageIntf
{
public:
    static uint32_t GetCommonMessageHeaderSize()
    {
        return CSerializer::GetIntSize() + CSerializer::GetUnsignedByteSize();
    }

    int32_t GetMessageID() override { return m_messageId; }
    uint32_t GetMessageSize() override;
    // Final, as is AppendFrame: the two write the same body, one into a
    // buffer of its own, the other behind the frames already queued.
    void Serialize(COrvelPointer<MessageBufferIntf>* out) final;
    // Writes the body straight behind its length in *frames.
    bool AppendFrame(std::vector<char>* frames) final;
    bool Deserialize(MessageBufferIntf* body) override;

protected:
    explicit CMessageCommonBase(int32_t id) : m_messageId(id) {}

    virtual uint32_t GetContentSize() = 0;
    virtual void SerializeContent(CWriteCursor& cursor) = 0;
    // Returns false when the body does not hold a valid content; reads that
    // run past the body mark the cursor failed, which also rejects it.
    virtual bool DeserializeContent(CReadCursor& cursor) = 0;

    // Header beyond id and kind: the blocking id of the blocking kinds.
    virtual uint32_t GetExtraHeaderSize() { return 0; }
    virtual void SerializeExtraHeader(CWriteCursor&) {}
    virtual void DeserializeExtraHeader(CReadCursor&) {}

    void SerializeCommonMessageHeader(CWriteCursor& cursor);
    bool DeserializeCommonMessageHeader(CReadCursor& cursor);
    // Writes the whole body into exactly size bytes; false when the content
    // does not fill exactly the size it announced.
    bool SerializeInto(char* data, uint32_t size);

    int32_t m_messageId;
};

class CAsyncMessageBase : public CMessageCommonBase
{
public:
    uint8_t GetMessageType() override { return 1; }

protected:
    explicit CAsyncMessageBase(int32_t id) : CMessageCommonBase(id) {}
};

class CBlockingMessageCommonBase : public CMessageCommonBase
{
public:
    uint32_t GetBlockingID() const { return m_blockingId; }

protected:
    CBlockingMessageCommonBase(int32_t id, uint32_t blockingId) : CMessageCommonBase(id), m_blockingId(blockingId) {}
    uint32_t GetExtraHeaderSize() override { return CSerializer::GetUnsignedLongSize(); }
    void SerializeExtraHeader(CWriteCursor& cursor) override;
    void DeserializeExtraHeader(CReadCursor& cursor) override;

    uint32_t m_blockingId;
};

class CBlockingRequestMessageBase : public CBlockingMessageCommonBase
{
public:
    uint8_t GetMessageType() override { return 2; }
    int32_t GetResponseID() const { return m_responseId; }

    void SetResponse(MessageBufferIntf* body);
    // Clears *out, waits up to timeoutMs for the answer and hands it over.
    void GetResponse(COrvelPointer<MessageBufferIntf>* out, uint32_t timeoutMs);

    // A fresh 32-bit blocking id, never 0 and unique among the requests alive
    // in the process.
    static uint32_t NextBlockingID();
    // Starts the ids at 1 again: the reset of this process-wide counter, for
    // tests that compare ids.
    static void ResetBlockingIDs();

protected:
    CBlockingRequestMessageBase(int32_t id, int32_t responseId);

private:
    int32_t m_responseId;
    CWaitEvent m_waitEvent{false};
    std::mutex m_responseLock;
    COrvelPointer<MessageBufferIntf> m_response;
};

class CBlockingResponseMessageBase : public CBlockingMessageCommonBase
{
public:
    uint8_t GetMessageType() override { return 3; }

protected:
    CBlockingResponseMessageBase(int32_t id, uint32_t blockingId) : CBlockingMessageCommonBase(id, blockingId) {}
};
