// Decodes base64 that arrives four characters at a time straight into a
// file, through a buffer of a few kilobytes, so that a value of many
// megabytes never stands in memory whole. The streaming XML reader feeds it
// the "data:;base64," values that its notifier wants as files.
#pragma once

#include "foundation/OrvelFilePath.h"

#include <array>
#include <cstdio>

namespace ZRK {

class CBase64FileWriter
{
public:
    CBase64FileWriter() = default;
    // A writer still open (a failure on the way) deletes its file.
    ~CBase64FileWriter();
    CBase64FileWriter(const CBase64FileWriter&) = delete;
    CBase64FileWriter& operator=(const CBase64FileWriter&) = delete;

    // Creates or empties the file; E_INVALIDARG when it cannot be opened.
    [[nodiscard]] HRESULT Open(const COrvelFilePath& file);
    // Decodes one group of four characters: the number of bytes it gave (3,
    // or 1 or 2 for a padded group, which ends the data), or -1 for a group
    // that is no base64. A failed write is kept for Close to report.
    [[nodiscard]] int AddGroup(const char group[4]);
    // Writes what is left and closes the file; E_FAIL, with the file
    // deleted, when any write failed.
    [[nodiscard]] HRESULT Close();
    // Closes and deletes the file.
    void Abandon();

private:
    void Flush();

    // Bytes are written out once more than this many are held.
    static constexpr size_t kFlushAbove = 4990;

    FILE* m_file = nullptr;
    COrvelFilePath m_path;
    bool m_writeFailed = false;
    size_t m_held = 0;
    std::array<unsigned char, kFlushAbove + 3> m_bytes{};
};

} // namespace ZRK
