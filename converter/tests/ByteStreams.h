// Streams over bytes for the converter's tests: bytes written as hex text, a
// reading stream on a copy of some bytes, a writing stream whose bytes the
// test takes, and a stream whose reads and writes fail with a chosen code.
#pragma once

#include "foundation/ComPtr.h"
#include "foundation/ReadableStreamOnMemory.h"
#include "foundation/TestSupport/TestStream.h"
#include "foundation/WriteableBufferStream.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ZRKTest {

// "34 12" -> the two bytes 0x34 0x12.
inline std::string Hex(const std::string& text)
{
    std::istringstream in(text);
    std::string bytes;
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16)));
    return bytes;
}

inline std::string ToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty())
            text.push_back(' ');
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

// A reading stream on a copy of the bytes, holding one reference.
inline CComPtr<IStream> ReadingStream(const std::string& bytes)
{
    auto copy = std::make_shared<const std::vector<BYTE>>(bytes.begin(), bytes.end());
    CComPtr<IStream> stream;
    stream.Attach(new CReadableStreamOnMemory(copy, 0));
    return stream;
}

// A reading stream on a copy of the bytes that hands out at most chunk
// bytes per read (0: as many as asked), as a pipe or a slow source would.
class CChunkedStream : public CReadableStreamOnMemory
{
public:
    CChunkedStream(const std::string& bytes, ULONG chunk)
        : CReadableStreamOnMemory(std::make_shared<const std::vector<BYTE>>(bytes.begin(), bytes.end()), 0),
          m_chunk(chunk)
    {}
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        return CReadableStreamOnMemory::Read(pv, m_chunk == 0 ? cb : std::min(cb, m_chunk), pcbRead);
    }

private:
    ULONG m_chunk;
};

// A writing stream whose bytes the test takes.
class CollectingStream
{
public:
    CollectingStream() { m_stream.Attach(new CWriteableBufferStream); }
    IStream* Get() const { return m_stream.p(); }
    std::string Bytes() const
    {
        auto* buffer = static_cast<CWriteableBufferStream*>(m_stream.p());
        const CAtlStringA text = buffer->DetachText();
        return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
    }

private:
    CComPtr<IStream> m_stream;
};

// Reads its bytes, then fails every read with the code; fails every write.
// Counts its references so that a test can see who holds one.
class CFailingStream : public CTestStream
{
public:
    CFailingStream(std::string bytes, HRESULT failure) : m_bytes(std::move(bytes)), m_failure(failure) {}

    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        *pcbRead = 0;
        if (m_position + cb > m_bytes.size())
            return m_failure;
        std::copy_n(m_bytes.data() + m_position, cb, static_cast<char*>(pv));
        m_position += cb;
        *pcbRead = cb;
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return m_failure; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return m_failure; }

private:
    ~CFailingStream() override = default;

    std::string m_bytes;
    size_t m_position = 0;
    HRESULT m_failure;
};

} // namespace ZRKTest
