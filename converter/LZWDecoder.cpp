/*
 * Expands a block. Decode reads the 16-byte header and copies stored data as it is. It hands the
 * codes of a compressed block to DecodeCodes, which pulls 13-bit codes through CCodeReader and
 * expands each one through the dictionary until the header's length is produced. Decode
 * re-initialises the dictionary on each call.
 */
#include "converter/LZWDecoder.h"

#include "converter/BigEndian.h"
#include "converter/LZWCodec.h"

#include <algorithm>
#include <cstring>

namespace ZRK {

namespace {

// Takes 13-bit codes from the most significant end of 32-bit big-endian
// words, never past the last word.
class CCodeReader
{
public:
    CCodeReader(const BYTE* pWords, ULONG nWords) : m_pWords(pWords), m_nWords(nWords) {}

    // The next code, or kNone when fewer than 13 bits are left.
    INT Next()
    {
        // At most 12 bits are left before a refill, so adding 32 fits in 64 bits. First call: 32
        // bits read, 13 taken, 19 left; next: 6 left; next: refilled to 38, 25 left.
        while (m_nBits < kLZWCodeBits) {
            if (m_nNextWord == m_nWords)
                return CLZWDictionary::kNone;
            m_bits = (m_bits << 32) | ReadBigEndian32(m_pWords + 4 * m_nNextWord++);
            m_nBits += 32;
        }
        m_nBits -= kLZWCodeBits;
        const INT code = static_cast<INT>((m_bits >> m_nBits) & ((1u << kLZWCodeBits) - 1));
        // Clears the bits just taken, so the buffer holds only the unread remainder.
        m_bits &= (uint64_t(1) << m_nBits) - 1;
        return code;
    }

private:
    const BYTE* m_pWords;
    ULONG m_nWords;
    ULONG m_nNextWord = 0;
    uint64_t m_bits = 0;
    int m_nBits = 0;
};

} // namespace

LONG CLZWDecoder::Decode(ULONG* pnDataLength, BYTE* pOutput, ULONG nCapacity, const BYTE* pInput, ULONG nInputLength)
{
    m_dictionary.Initialise();
    if (nInputLength >= kLZWHeaderSize) {
        const DWORD magic = ReadBigEndian32(pInput);
        *pnDataLength = ReadBigEndian32(pInput + 4);
        if (magic == kLZWMagic) {
            // Checking the header's length against nCapacity here keeps DecodeCodes, which writes
            // up to that length, inside the output.
            if (*pnDataLength > nCapacity)
                return kLZWOutputFull;
            const LONG result =
                DecodeCodes(*pnDataLength, pOutput, pInput + kLZWHeaderSize, nInputLength - kLZWHeaderSize);
            // A damaged block reports length 0.
            if (result != kLZWDone)
                *pnDataLength = 0;
            return result;
        }
        if (magic == kLZWRefusedMagic)
            return kLZWRefused;
    }
    // Anything else is the data, stored as it is.
    *pnDataLength = nInputLength;
    if (nInputLength > nCapacity)
        return kLZWOutputFull;
    // Empty input passes no pointer to memcpy and ends kLZWDone with length 0.
    if (nInputLength > 0)
        std::memcpy(pOutput, pInput, nInputLength);
    return kLZWDone;
}

LONG CLZWDecoder::DecodeCodes(ULONG nDataLength, BYTE* pOutput, const BYTE* pCodes, ULONG nCodeBytes)
{
    // The encoder writes whole words; anything else was cut or damaged.
    if (nCodeBytes % 4 != 0)
        return kLZWDamaged;
    CCodeReader reader(pCodes, nCodeBytes / 4);
    // Sized to the dictionary's longest phrase, which GetPhrase writes into.
    BYTE phrase[CLZWDictionary::kMaxPhraseLength];
    INT previousCode = CLZWDictionary::kNone;
    LONG nPreviousLength = 0;
    ULONG nProduced = 0;
    while (nProduced < nDataLength) {
        const INT code = reader.Next();
        // A code the dictionary has not assigned stops decoding as damage.
        if (!m_dictionary.IsAssigned(code))
            return kLZWDamaged;
        const LONG nLength = m_dictionary.GetPhrase(code, phrase);
        if (nLength == 0)
            return kLZWDamaged;
        // The last phrase is cut to what the length still allows: with 3 bytes left, a 5-byte
        // phrase copies 3.
        const ULONG nCopied = std::min<ULONG>(static_cast<ULONG>(nLength), nDataLength - nProduced);
        std::memcpy(pOutput + nProduced, phrase, nCopied);
        nProduced += nCopied;
        // Stops before the dictionary update, since no further code will be read.
        if (nProduced == nDataLength)
            break;
        // Adds an entry from the previous code and this phrase; for the first code previousCode is
        // kNone.
        m_dictionary.UpdateDictionary(previousCode, phrase, nLength, nPreviousLength);
        previousCode = code;
        nPreviousLength = nLength;
    }
    return kLZWDone;
}

} // namespace ZRK
