/*
 * Builds base64 strings from byte buffers and files, and decodes base64 text straight into a file,
 * using the encoder and the group decoder of Base64.
 */
#include "foundation/Base64Conversions.h"

#include "foundation/FileManipulator.h"

#include <cstdio>
#include <memory>

CAtlStringA ConvertRawBytesIntoBase64String(const BYTE* bytes, DWORD length, const CAtlStringA& prefix)
{
    DWORD needed = 0;
    // With no room given, this call only reports the needed length; that length is zero for no
    // bytes, and then the prefix alone is returned.
    encode64(bytes, length, nullptr, 0, &needed);
    CAtlStringA text(prefix);
    if (needed == 0)
        return text;
    const int start = text.GetLength();
    char* out = text.GetBufferSetLength(start + int(needed));
    encode64(bytes, length, out + start, needed, nullptr);
    return text;
}

HRESULT ConvertBinaryFileToBase64String(const COrvelFilePath& path, CAtlStringA& text, const CAtlStringA& prefix)
{
    if (!path.FileExists())
        return E_INVALIDARG;
    BYTE* bytes = nullptr;
    const DWORD length = CFileManipulator::ReadFileIntoBuffer(path, &bytes);
    std::unique_ptr<BYTE[]> owner(bytes);
    text = ConvertRawBytesIntoBase64String(bytes, length, prefix);
    return S_OK;
}

HRESULT decode64ToFile(const COrvelFilePath& path, const char* text, DWORD length)
{
    FILE* file = CFileManipulator::OpenFile(path, "wb");
    if (!file)
        return E_INVALIDARG;
    // Each group adds at most three bytes after a check that left held at or below 3990, so the
    // buffer keeps three spare bytes and is written out once held passes that mark.
    constexpr size_t kFlushAbove = 3990;
    BYTE buffer[kFlushAbove + 3];
    size_t held = 0;
    bool ok = true;
    const DWORD groups = text ? Base64Detail::SkipPrefix(text, length) : 0;
    for (DWORD g = 0; ok && g < groups; ++g) {
        const int n = Base64Detail::DecodeGroup(text + 4 * g, buffer + held);
        if (n < 0) {
            ok = false;
            break;
        }
        held += size_t(n);
        if (held > kFlushAbove) {
            ok = std::fwrite(buffer, 1, held, file) == held;
            held = 0;
        }
    }
    if (ok && held > 0)
        ok = std::fwrite(buffer, 1, held, file) == held;
    // The file is closed even after a failure, and a close error also fails the call.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        CFileManipulator::DeleteFile(path);
        return E_FAIL;
    }
    return S_OK;
}
