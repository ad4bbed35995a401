// A file that may be stored compressed as a whole, read through the
// compressed-file read stream as the document readers do, fed from memory
// (the file form differs only in where the bytes come from).
//
// Outcome: Accepted when the reader decompressed the file, Rejected when it
// found no complete zlib stream and read the file as it stands.
#include "targets/FuzzTargets.h"

#include "foundation/Check.h"
#include "foundation/CompressedFile.h"
#include "foundation/StreamFactory.h"

#include <zlib.h>

#include <cstring>
#include <string>

namespace {
// The limit the fuzzer runs with: big enough for every seed and for every
// path of the reader (a file beyond it is read as plain), small enough that
// an input expanding a thousandfold stays cheap.
constexpr size_t kFuzzDecompressedLimit = size_t(64) << 10;

// What zlib itself makes of the bytes: true with the data when they are one
// complete zlib stream that expands within the limit.
bool Inflate(const uint8_t* data, size_t size, std::string* out)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    char chunk[16384];
    // Room for all the target lets through at once: growing by doubling
    // would pass the allocator's largest pooled size, and every run would
    // map and unmap fresh pages.
    out->reserve(kFuzzDecompressedLimit + sizeof chunk);
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out->append(chunk, sizeof chunk - z.avail_out);
        if (out->size() > kFuzzDecompressedLimit)
            result = Z_MEM_ERROR;
    }
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

std::string ReadAll(IStream* stream)
{
    std::string bytes;
    char chunk[4096];
    bytes.reserve(kFuzzDecompressedLimit + sizeof chunk);
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &read);
        FuzzCheck(read <= sizeof chunk, "read more than asked");
        bytes.append(chunk, read);
        if (FAILED(hr) || read == 0)
            break;
    }
    return bytes;
}
} // namespace

FuzzOutcome FuzzCompressedFile(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return FuzzOutcome::Rejected;
    const size_t savedLimit = nMaxDecompressedFileSize_G;
    nMaxDecompressedFileSize_G = kFuzzDecompressedLimit;
    bool compressed = false;
    {
        ICompressedStream* stream = nullptr;
        CantFail(CStreamFactory::CreateReadableCompressedStreamOnMemory(&stream, data, size));
        FuzzCheck(stream != nullptr, "no stream on bytes in memory");
        compressed = stream->IsCompressedFile();
        const std::string bytes = ReadAll(stream);

        std::string expected;
        if (compressed)
            FuzzCheck(Inflate(data, size, &expected) && bytes == expected, "decompressed bytes differ from zlib's");
        else
            FuzzCheck(bytes == std::string(reinterpret_cast<const char*>(data), size),
                      "a file read as plain differs from the file");

        // A clone starts again at the beginning with a copy of its own.
        IStream* clone = nullptr;
        IgnoreResult(stream->Clone(&clone), "a stream that cannot be cloned is not looked at further");
        if (clone) {
            FuzzCheck(ReadAll(clone) == bytes, "the clone read other bytes");
            clone->Release();
        }
        stream->Release();
    }
    nMaxDecompressedFileSize_G = savedLimit;
    return compressed ? FuzzOutcome::Accepted : FuzzOutcome::Rejected;
}
