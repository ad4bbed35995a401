// A memory stream that grows as it is written and whose buffer the caller
// can take over; the XML writer collects text in it.
#pragma once

#include "foundation/RefCountedStream.h"

class CWriteableBufferStream : public TWriteOnlyStream<IStreamOnBuffer>
{
public:
    CWriteableBufferStream() = default;
    ~CWriteableBufferStream() override;
    CWriteableBufferStream(const CWriteableBufferStream&) = delete;
    CWriteableBufferStream& operator=(const CWriteableBufferStream&) = delete;

    [[nodiscard]] HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

    ULONG GetSize() override;
    BYTE* DetachBufferPointer() override;
    CAtlStringA DetachBufferAsString() override;

    // Hands the whole text over as a string of the length written and leaves
    // the stream empty, without looking for a zero byte: for writers (the XML
    // writer) that never write one.
    CAtlStringA DetachText();

    // Extra room taken beyond each need, so that many small writes cost few
    // copies; the room also at least doubles each time it grows.
    static constexpr ULONG kGrowthStep = 4000;

private:
    // Grown with realloc, which for a large buffer moves pages instead of
    // copying bytes.
    BYTE* m_pBuffer = nullptr;
    ULONG m_nCapacity = 0;
    ULONG m_nSize = 0;
};
