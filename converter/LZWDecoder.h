// CLZWDecoder: expands one block of the older binary document's LZW variant
// (the format is described in LZWCodec.h) with a dictionary of its own.
// About 72 KB: make it on the heap.
#pragma once

#include "converter/LZWDictionary.h"

namespace ZRK {

class CLZWDecoder
{
public:
    // The algorithm of decompression(), with its arguments and results.
    LONG Decode(ULONG* pnDataLength, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput, ULONG nInputLength);

    // The dictionary as the last Decode left it.
    const CLZWDictionary& GetDictionary() const { return m_dictionary; }

private:
    LONG DecodeCodes(ULONG nDataLength, BYTE* pOutput, const BYTE* pCodes, ULONG nCodeBytes);

    CLZWDictionary m_dictionary;
};

} // namespace ZRK
