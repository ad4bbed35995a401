// CLZWEncoder: compresses data into one block of the older binary
// document's LZW variant (the format is described in LZWCodec.h) with a
// dictionary of its own, growing it exactly as the decoder will.
// About 72 KB: make it on the heap.
#pragma once

#include "converter/LZWDictionary.h"

namespace ZRK {

class CLZWEncoder
{
public:
    // The algorithm of compression(), with its arguments and results.
    LONG Encode(ULONG* pnOutputLength, ULONG* pnInputLeft, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput,
                ULONG nInputLength);

    // The dictionary as the last Encode left it.
    const CLZWDictionary& GetDictionary() const { return m_dictionary; }

private:
    CLZWDictionary m_dictionary;
};

} // namespace ZRK
