#include "converter/LZWEncoder.h"

#include "converter/BigEndian.h"
#include "converter/LZWCodec.h"

#include <algorithm>
#include <cstring>

namespace ZRK {

namespace {

// Capacities up to this size are given the input as it is.
constexpr ULONG kSmallestCompressingCapacity = 21;
// A partial result is kept only when it saves more than this.
constexpr ULONG kWorthwhileSaving = 3;

// Packs 13-bit codes, most significant bit first, into 32-bit big-endian
// words, and knows how much input the words written so far cover.
class CCodeWriter
{
public:
    CCodeWriter(BYTE* pOutput, ULONG nCapacity) : m_pOutput(pOutput), m_nCapacity(nCapacity) {}

    // Adds the code of the input from nStart to nEnd; false when a word was
    // due and there was no room for it.
    bool Put(INT code, ULONG nStart, ULONG nEnd)
    {
        m_bits = (m_bits << kLZWCodeBits) | static_cast<uint64_t>(code);
        m_nBits += kLZWCodeBits;
        if (m_nBits < 32)
            return true;
        m_nBits -= 32;
        if (!WriteWord(static_cast<DWORD>(m_bits >> m_nBits)))
            return false;
        m_bits &= (uint64_t(1) << m_nBits) - 1;
        // Bits left over belong to this code, which the words do not cover yet.
        m_nCovered = m_nBits > 0 ? nStart : nEnd;
        return true;
    }

    // Writes the last word, filled up with zero bits; false without room.
    bool Finish(ULONG nEnd)
    {
        if (m_nBits > 0 && !WriteWord(static_cast<DWORD>(m_bits << (32 - m_nBits))))
            return false;
        m_nBits = 0;
        m_nCovered = nEnd;
        return true;
    }

    ULONG BytesWritten() const { return m_nWritten; }
    // The input that the codes in the words written stand for.
    ULONG InputCovered() const { return m_nCovered; }

private:
    bool WriteWord(DWORD word)
    {
        if (m_nCapacity - m_nWritten < 4)
            return false;
        WriteBigEndian32(m_pOutput + m_nWritten, word);
        m_nWritten += 4;
        return true;
    }

    BYTE* m_pOutput;
    ULONG m_nCapacity;
    ULONG m_nWritten = 0;
    ULONG m_nCovered = 0;
    uint64_t m_bits = 0;
    int m_nBits = 0;
};

// Copies as much of the input as fits; the count copied.
ULONG Store(ULONG* pnOutputLength, ULONG* pnInputLeft, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput,
            ULONG nInputLength)
{
    const ULONG nCopied = std::min(nInputLength, nCapacity);
    if (nCopied > 0)
        std::memcpy(pOutput, pInput, nCopied);
    *pnOutputLength = nCopied;
    *pnInputLeft = nInputLength - nCopied;
    return nCopied;
}

// The code of the longest phrase that matches the input at nPosition, and
// its length in *pnLength.
INT LongestMatch(const CLZWDictionary& dictionary, const BYTE* pInput, ULONG nInputLength, ULONG nPosition,
                 LONG* pnLength)
{
    INT code = pInput[nPosition];
    LONG nLength = 1;
    while (nLength < CLZWDictionary::kMaxPhraseLength && nPosition + nLength < nInputLength) {
        const INT child = dictionary.FindChild(code, pInput[nPosition + nLength]);
        if (child == CLZWDictionary::kNone)
            break;
        code = child;
        ++nLength;
    }
    *pnLength = nLength;
    return code;
}

// Writes the codes of the whole input, teaching the dictionary as the
// decoder will learn; false when the output filled up first.
bool WriteCodes(CLZWDictionary& dictionary, CCodeWriter& writer, const BYTE* pInput, ULONG nInputLength)
{
    INT previousCode = CLZWDictionary::kNone;
    LONG nPreviousLength = 0;
    for (ULONG nPosition = 0; nPosition < nInputLength;) {
        LONG nLength = 0;
        const INT code = LongestMatch(dictionary, pInput, nInputLength, nPosition, &nLength);
        if (!writer.Put(code, nPosition, nPosition + static_cast<ULONG>(nLength)))
            return false;
        dictionary.UpdateDictionary(previousCode, pInput + nPosition, nLength, nPreviousLength);
        previousCode = code;
        nPreviousLength = nLength;
        nPosition += static_cast<ULONG>(nLength);
    }
    return writer.Finish(nInputLength);
}

} // namespace

LONG CLZWEncoder::Encode(ULONG* pnOutputLength, ULONG* pnInputLeft, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput,
                         ULONG nInputLength)
{
    if (nCapacity < kSmallestCompressingCapacity) {
        const ULONG nCopied = Store(pnOutputLength, pnInputLeft, pOutput, nCapacity, pInput, nInputLength);
        return nCopied == nInputLength ? kLZWDone : kLZWOutputFull;
    }
    m_dictionary.Initialise();
    const auto storeInstead = [&] {
        const ULONG nCopied = Store(pnOutputLength, pnInputLeft, pOutput, nCapacity, pInput, nInputLength);
        return nCopied == nInputLength ? kLZWStoredWhole : kLZWStoredCut;
    };
    if (nInputLength < kLZWHeaderSize)
        return storeInstead();

    WriteBigEndian32(pOutput, kLZWMagic);
    WriteBigEndian32(pOutput + 4, nInputLength);
    std::memset(pOutput + 8, 0, kLZWHeaderSize - 8);
    CCodeWriter writer(pOutput + kLZWHeaderSize, nCapacity - kLZWHeaderSize);
    if (WriteCodes(m_dictionary, writer, pInput, nInputLength)) {
        *pnOutputLength = kLZWHeaderSize + writer.BytesWritten();
        *pnInputLeft = 0;
        return kLZWDone;
    }
    // The output filled up: the codes written are kept only when they save
    // something over the input they cover.
    if (kLZWHeaderSize + writer.BytesWritten() + kWorthwhileSaving >= writer.InputCovered())
        return storeInstead();
    *pnOutputLength = kLZWHeaderSize + writer.BytesWritten();
    *pnInputLeft = nInputLength - writer.InputCovered();
    return kLZWOutputFull;
}

} // namespace ZRK
