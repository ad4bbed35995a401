/*
 * Decodes base64 groups into a file through a fixed buffer. Open starts a file, AddGroup decodes
 * into the buffer and flushes it when full, and Close writes the rest and keeps the file only when
 * every write and the close succeeded. Abandon, called by the destructor and by Open, closes and
 * deletes any file still open.
 */
#include "converter/Base64FileWriter.h"

#include "foundation/Base64.h"
#include "foundation/FileManipulator.h"

namespace ZRK {

CBase64FileWriter::~CBase64FileWriter()
{
    Abandon();
}

HRESULT CBase64FileWriter::Open(const COrvelFilePath& file)
{
    Abandon();
    if (file.IsEmptyPath())
        return E_INVALIDARG;
    m_file = CFileManipulator::OpenFile(file, "wb");
    if (m_file == nullptr)
        return E_INVALIDARG;
    m_path = file;
    m_writeFailed = false;
    m_held = 0;
    return S_OK;
}

int CBase64FileWriter::AddGroup(const char group[4])
{
    if (m_file == nullptr)
        return -1;
    // The decoded bytes go after the held ones. The buffer has room for kFlushAbove + 3 bytes, and
    // a flush follows as soon as more than kFlushAbove are held, so the next group of at most 3
    // always fits.
    const int count = Base64Detail::DecodeGroup(group, m_bytes.data() + m_held);
    if (count < 0)
        return -1;
    m_held += static_cast<size_t>(count);
    if (m_held > kFlushAbove)
        Flush();
    return count;
}

void CBase64FileWriter::Flush()
{
    // After a failed write the file is lost anyway; the rest is not written.
    if (m_held > 0 && !m_writeFailed && std::fwrite(m_bytes.data(), 1, m_held, m_file) != m_held)
        m_writeFailed = true;
    m_held = 0;
}

HRESULT CBase64FileWriter::Close()
{
    if (m_file == nullptr)
        return E_FAIL;
    Flush();
    // A failed close, like a failed write, makes Close delete the file and answer E_FAIL.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!m_writeFailed && closed) {
        m_path.Empty();
        return S_OK;
    }
    CFileManipulator::DeleteFile(m_path);
    m_path.Empty();
    return E_FAIL;
}

void CBase64FileWriter::Abandon()
{
    if (m_file == nullptr)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    CFileManipulator::DeleteFile(m_path);
    m_path.Empty();
}

} // namespace ZRK
