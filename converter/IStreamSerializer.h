// CIStreamSerializer: the byte forms of the older binary document read from
// and written to a stream; every read of that format goes through one. A
// failing stream throws a COleException* carrying the stream's result code
// (catch CException*, take the code with COleException::Process, Delete()).
#pragma once

#include "converter/LegacySerializer.h"
#include "foundation/Stream.h"

namespace ZRK {

class CIStreamSerializer : public CSerializer
{
public:
    CIStreamSerializer() = default;
    // Holds one reference to the stream while it is set.
    explicit CIStreamSerializer(ISequentialStream* pStream);
    ~CIStreamSerializer() override;
    CIStreamSerializer(const CIStreamSerializer&) = delete;
    CIStreamSerializer& operator=(const CIStreamSerializer&) = delete;

    // Releases the stream held and references the new one (null for none).
    void SetStream(ISequentialStream* pStream);

    // The stream's result, kept as the last result: a failure is thrown,
    // S_OK or S_FALSE (fewer bytes than asked) returned. Without a stream a
    // read or a write throws E_POINTER.
    HRESULT Write(const BYTE* pData, LONG nCount) override;
    HRESULT Read(BYTE* pData, LONG nCount) override;
    LONG IsA() const override { return 2; }

    // The result of the last read or write.
    HRESULT GetLastResult() const { return m_hrLast; }

private:
    HRESULT Keep(HRESULT hr);

    ISequentialStream* m_pStream = nullptr;
    HRESULT m_hrLast = S_OK;
};

} // namespace ZRK
