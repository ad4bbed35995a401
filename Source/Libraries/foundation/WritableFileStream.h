// A write stream on a new file: the file is created or emptied when the
// stream is made and stays open until the stream is destroyed.
#pragma once

#include "foundation/RefCountedStream.h"

#include <cstdio>
#include <string>

class CWritableFileStream : public TWriteOnlyStream<IStream>
{
public:
    // path is the file's UTF-8 path; check IsOpened() afterwards.
    explicit CWritableFileStream(const std::string& path);
    ~CWritableFileStream() override;

    bool IsOpened() const { return m_bOpened; }
    // Flushes and closes the file at once, instead of at destruction, and says
    // whether every byte reached it. Later writes fail.
    [[nodiscard]] HRESULT Close();

    [[nodiscard]] HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    [[nodiscard]] HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    [[nodiscard]] HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;

private:
    FILE* m_file = nullptr;
    std::string m_path;
    bool m_bOpened = false;
};
