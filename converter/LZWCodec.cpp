/*
 * Gives each call a fresh decoder or encoder, so no dictionary is shared between calls. The
 * wrappers reduce the detailed result numbers to one length, where 0 means nothing usable.
 */
#include "converter/LZWCodec.h"

#include "converter/LZWDecoder.h"
#include "converter/LZWEncoder.h"
#include "foundation/Exception.h"

#include <memory>
#include <new>

namespace ZRK {

namespace {

// Shorter input is not worth compressing.
constexpr ULONG kSmallestCompressedInput = 1024;

// The codec's work arrays (about 72 KB) come from the heap, one set per
// call; a failed allocation throws the memory exception.
template <class Codec>
std::unique_ptr<Codec> MakeCodec()
{
    // With nothrow new, a failed allocation becomes the framework's memory exception rather than
    // std::bad_alloc.
    std::unique_ptr<Codec> codec(new (std::nothrow) Codec);
    if (!codec)
        AfxThrowMemoryException();
    return codec;
}

} // namespace

LONG decompression(ULONG* pnDataLength, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput, ULONG nInputLength, USHORT)
{
    return MakeCodec<CLZWDecoder>()->Decode(pnDataLength, pOutput, nCapacity, pInput, nInputLength);
}

LONG compression(ULONG* pnOutputLength, ULONG* pnInputLeft, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput,
                 ULONG nInputLength, USHORT)
{
    return MakeCodec<CLZWEncoder>()->Encode(pnOutputLength, pnInputLeft, pOutput, nCapacity, pInput, nInputLength);
}

ULONG decompressLZW(char* pOutput, ULONG nCapacity, const char* pInput, ULONG nInputLength)
{
    ULONG nDataLength = 0;
    const LONG result = decompression(&nDataLength, reinterpret_cast<BYTE*>(pOutput), nCapacity,
                                      reinterpret_cast<const BYTE*>(pInput), nInputLength, 0);
    // Any result but kLZWDone gives 0; empty stored input also gives 0, since its length is 0.
    return result == kLZWDone ? nDataLength : 0;
}

ULONG compressLZW(char* pOutput, ULONG nCapacity, const char* pInput, ULONG nInputLength)
{
    // Input of 1,023 bytes or fewer returns 0 without touching pOutput.
    if (nInputLength < kSmallestCompressedInput)
        return 0;
    ULONG nOutputLength = 0;
    ULONG nInputLeft = 0;
    const LONG result = compression(&nOutputLength, &nInputLeft, reinterpret_cast<BYTE*>(pOutput), nCapacity,
                                    reinterpret_cast<const BYTE*>(pInput), nInputLength, 0);
    // A full output or a stored fallback also gives 0, though pOutput may already hold bytes.
    return result == kLZWDone ? nOutputLength : 0;
}

} // namespace ZRK
