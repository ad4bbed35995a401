// The copy-on-write buffer core shared by CAtlString (UTF-16 units) and
// CAtlStringA (bytes), written once as a template over the code unit.
//
// A string is one pointer to its first unit; the header (sharer count,
// length, allocated length) stands directly in front of the units in the same
// heap block, and one more unit always holds a terminating zero. Every empty
// string points at one static buffer per unit type, which is never counted,
// freed or written. A count of -1 marks a locked buffer (never shared) or the
// static empty one.
//
// Counts are plain integers: strings that share a buffer must be used on one
// thread at a time.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <type_traits>

template <typename TUnit>
struct CAtlStringDataT
{
    int32_t nRefs;        // sharers; -1 = locked buffer or the shared empty buffer
    int32_t nDataLength;  // units of text, terminator not counted
    int32_t nAllocLength; // units the buffer holds, terminator not counted

    TUnit* data() { return reinterpret_cast<TUnit*>(this + 1); }
};

// The shared empty buffer of one unit type: its header directly followed by
// zero units. Writable storage only because the externs of the class library
// hand out non-const pointers into it; nothing ever writes it.
template <typename TUnit>
struct CAtlStringNilBlock
{
    CAtlStringDataT<TUnit> header;
    TUnit zero[4];
};

template <typename TUnit>
inline CAtlStringNilBlock<TUnit> atlStringNil_G = {{-1, 0, 0}, {0, 0, 0, 0}};

template <typename TUnit>
class CAtlStringBuffer
{
public:
    using Data = CAtlStringDataT<TUnit>;

    static_assert(offsetof(CAtlStringNilBlock<TUnit>, zero) == sizeof(Data), "the units follow the header directly");

    static TUnit* Nil() { return atlStringNil_G<TUnit>.zero; }
    static Data* NilData() { return &atlStringNil_G<TUnit>.header; }
    static Data* DataOf(const TUnit* p) { return reinterpret_cast<Data*>(const_cast<TUnit*>(p)) - 1; }
    static bool IsNil(const Data* pData) { return pData == NilData(); }

    // Lengths are 32-bit; a sum that does not fit is an allocation that
    // cannot be made, rather than a wrap to a small buffer.
    static int CheckedSum(int a, int b)
    {
        if (b > INT_MAX - a)
            throw std::bad_alloc();
        return a + b;
    }

    static int SafeStrlen(const TUnit* psz) { return psz ? static_cast<int>(std::char_traits<TUnit>::length(psz)) : 0; }

    static void CopyUnits(TUnit* pDest, const TUnit* pSrc, int nCount)
    {
        if (nCount > 0)
            std::memmove(pDest, pSrc, static_cast<size_t>(nCount) * sizeof(TUnit));
    }

    // Copies text of the same unit type, or 8-bit text into wide units byte
    // for byte (each byte its own code point, as the wide string has always
    // taken 8-bit text).
    template <typename TSrc>
    static void CopyIn(TUnit* pDest, const TSrc* pSrc, int nCount)
    {
        if constexpr (std::is_same_v<TSrc, TUnit>) {
            CopyUnits(pDest, pSrc, nCount);
        } else {
            static_assert(std::is_same_v<TSrc, char>, "only 8-bit text is widened");
            for (int i = 0; i < nCount; ++i)
                pDest[i] = static_cast<TUnit>(static_cast<unsigned char>(pSrc[i]));
        }
    }

    // A fresh buffer of nLen units (count 1, terminated), or the empty one.
    static void Allocate(TUnit*& p, int nLen)
    {
        if (nLen <= 0) {
            p = Nil();
            return;
        }
        const size_t bytes = sizeof(Data) + (static_cast<size_t>(nLen) + 1) * sizeof(TUnit);
        auto* pData = reinterpret_cast<Data*>(new unsigned char[bytes]);
        pData->nRefs = 1;
        pData->nDataLength = nLen;
        pData->nAllocLength = nLen;
        pData->data()[nLen] = 0;
        p = pData->data();
    }

    // A constructor's work: a fresh buffer holding a copy of the text.
    template <typename TSrc>
    static void MakeCopy(TUnit*& p, const TSrc* pSrc, int nLen)
    {
        Allocate(p, nLen);
        CopyIn(p, pSrc, nLen);
    }

    static void Free(Data* pData) { delete[] reinterpret_cast<unsigned char*>(pData); }

    // One sharer less; the last one frees the buffer.
    static void Release(Data* pData)
    {
        if (pData && !IsNil(pData) && --pData->nRefs <= 0)
            Free(pData);
    }
    static void Release(TUnit*& p)
    {
        Release(DataOf(p));
        p = Nil();
    }

    // The copy constructor's work: share the source's buffer, or copy a
    // locked one (which is never shared).
    static void Share(TUnit*& p, TUnit* src)
    {
        Data* pSrc = DataOf(src);
        if (IsNil(pSrc)) {
            p = Nil();
        } else if (pSrc->nRefs >= 0) {
            p = src;
            ++pSrc->nRefs;
        } else {
            // As an assignment of the text: up to its first zero unit.
            const int nLen = std::min(SafeStrlen(src), pSrc->nDataLength);
            Allocate(p, nLen);
            CopyUnits(p, src, nLen);
        }
    }

    // A fresh buffer (into a string that holds none yet) with nCopyLen units
    // of src from nCopyIndex and room for nExtraLen more.
    static void AllocCopy(TUnit*& dest, const TUnit* src, int nCopyLen, int nCopyIndex, int nExtraLen)
    {
        Allocate(dest, CheckedSum(nCopyLen, nExtraLen));
        CopyUnits(dest, src + nCopyIndex, nCopyLen);
    }

    // A fresh buffer (into a string that holds none yet) with the two texts
    // one after the other; two empty texts leave the string as it is.
    template <typename TSrc1, typename TSrc2>
    static void ConcatCopy(TUnit*& p, int nSrc1Len, const TSrc1* pszSrc1, int nSrc2Len, const TSrc2* pszSrc2)
    {
        const int nNewLen = CheckedSum(nSrc1Len, nSrc2Len);
        if (nNewLen == 0)
            return;
        Allocate(p, nNewLen);
        CopyIn(p, pszSrc1, nSrc1Len);
        CopyIn(p + nSrc1Len, pszSrc2, nSrc2Len);
    }

    // Appends in place when the buffer is this string's own and has room,
    // else into a new buffer.
    template <typename TSrc>
    static void ConcatInPlace(TUnit*& p, int nSrcLen, const TSrc* pszSrc)
    {
        if (nSrcLen <= 0)
            return;
        Data* pData = DataOf(p);
        if (pData->nRefs <= 1 && nSrcLen <= pData->nAllocLength - pData->nDataLength) {
            CopyIn(p + pData->nDataLength, pszSrc, nSrcLen);
            pData->nDataLength += nSrcLen;
            p[pData->nDataLength] = 0;
            return;
        }
        // The old buffer is released only after the copy, so the source may
        // lie inside it (a string appended to itself).
        ConcatCopy(p, pData->nDataLength, pData->data(), nSrcLen, pszSrc);
        Release(pData);
    }

    // Sets the length and terminator; the empty buffer already holds both.
    static void SetLength(TUnit* p, int nLen)
    {
        Data* pData = DataOf(p);
        if (IsNil(pData))
            return;
        pData->nDataLength = nLen;
        p[nLen] = 0;
    }

    // Makes the buffer this string's own before it is changed.
    static void CopyBeforeWrite(TUnit*& p)
    {
        Data* pData = DataOf(p);
        if (pData->nRefs <= 1)
            return;
        // The old buffer stays alive: the other sharers still hold it.
        Release(p);
        Allocate(p, pData->nDataLength);
        CopyUnits(p, pData->data(), pData->nDataLength);
    }

    // A buffer of this string's own that holds nLen units; the content is
    // not kept.
    static void AllocBeforeWrite(TUnit*& p, int nLen)
    {
        Data* pData = DataOf(p);
        if (pData->nRefs > 1 || nLen > pData->nAllocLength) {
            Release(p);
            Allocate(p, nLen);
        }
    }

    // A copy assignment: share the source's buffer, or copy the text where
    // either buffer is locked (a locked buffer is never shared).
    static void Assign(TUnit*& p, TUnit* src)
    {
        if (p == src)
            return;
        Data* pData = DataOf(p);
        Data* pSrc = DataOf(src);
        if ((pData->nRefs < 0 && !IsNil(pData)) || pSrc->nRefs < 0) {
            AssignCopy(p, pSrc->nDataLength, src);
        } else {
            Release(p);
            p = src;
            ++pSrc->nRefs;
        }
    }

    // The units from nFirst on, at most nCount of them, both clamped to the
    // text; the whole text shares the string's buffer.
    template <typename TString>
    static TString Sub(const TString& s, int nFirst, int nCount)
    {
        const int nLen = s.GetLength();
        nFirst = std::max(nFirst, 0);
        nCount = std::max(nCount, 0);
        if (nFirst > nLen)
            nCount = 0;
        else if (nCount > nLen - nFirst)
            nCount = nLen - nFirst;
        if (nFirst == 0 && nCount == nLen)
            return s;
        TString dest;
        s.AllocCopy(dest, nCount, nFirst, 0);
        return dest;
    }

    template <typename TString>
    static TString Right(const TString& s, int nCount)
    {
        const int nLen = s.GetLength();
        nCount = std::clamp(nCount, 0, nLen);
        return Sub(s, nLen - nCount, nCount);
    }

    template <typename TSrc>
    static void AssignCopy(TUnit*& p, int nSrcLen, const TSrc* pSrc)
    {
        nSrcLen = std::max(nSrcLen, 0);
        AllocBeforeWrite(p, nSrcLen);
        CopyIn(p, pSrc, nSrcLen);
        SetLength(p, nSrcLen);
    }

    static void Empty(TUnit*& p)
    {
        Data* pData = DataOf(p);
        if (pData->nDataLength == 0)
            return;
        if (pData->nRefs < 0)
            SetLength(p, 0); // a locked buffer stays this string's
        else
            Release(p);
    }

    static TUnit* GetBuffer(TUnit*& p, int nMinBufLength)
    {
        Data* pData = DataOf(p);
        if (pData->nRefs > 1 || nMinBufLength > pData->nAllocLength) {
            const int nOldLen = pData->nDataLength;
            Allocate(p, std::max(nMinBufLength, nOldLen));
            CopyUnits(p, pData->data(), nOldLen);
            SetLength(p, nOldLen);
            Release(pData);
        }
        return p;
    }

    // What ReleaseBuffer(-1) does with a string whose stored length is 0:
    // the wide string measures the text written after GetBuffer, the narrow
    // one keeps the stored length, as each class library has it.
    enum class eEmptyRelease { Measure, KeepZero };

    // -1 keeps the stored length (see eEmptyRelease for a length of 0).
    static void ReleaseBuffer(TUnit*& p, int nNewLength, eEmptyRelease empty)
    {
        CopyBeforeWrite(p);
        Data* pData = DataOf(p);
        if (nNewLength == -1) {
            nNewLength = pData->nDataLength;
            if (nNewLength == 0 && empty == eEmptyRelease::Measure)
                nNewLength = std::min(SafeStrlen(p), pData->nAllocLength);
        }
        // A length beyond the buffer would write past its end.
        SetLength(p, std::clamp(nNewLength, 0, pData->nAllocLength));
    }

    static TUnit* GetBufferSetLength(TUnit*& p, int nNewLength)
    {
        nNewLength = std::max(nNewLength, 0);
        GetBuffer(p, nNewLength);
        SetLength(p, nNewLength);
        return p;
    }

    // Only ever shortens: a longer length would expose units never written.
    static void Truncate(TUnit*& p, int nNewLength)
    {
        nNewLength = std::clamp(nNewLength, 0, DataOf(p)->nDataLength);
        GetBuffer(p, nNewLength);
        ReleaseBuffer(p, nNewLength, eEmptyRelease::KeepZero);
    }

    static TUnit* LockBuffer(TUnit*& p)
    {
        TUnit* psz = GetBuffer(p, 0);
        if (!IsNil(DataOf(p)))
            DataOf(p)->nRefs = -1;
        return psz;
    }

    static void UnlockBuffer(TUnit* p)
    {
        if (!IsNil(DataOf(p)))
            DataOf(p)->nRefs = 1;
    }

    static void FreeExtra(TUnit*& p)
    {
        Data* pData = DataOf(p);
        if (pData->nDataLength == pData->nAllocLength)
            return;
        Allocate(p, pData->nDataLength);
        CopyUnits(p, pData->data(), pData->nDataLength);
        // The old buffer goes; a locked one is freed, not kept.
        Release(pData);
    }
};
