// The in-place edits the wide and narrow strings share, written once over
// the code unit on top of their copy-on-write core: trimming, removal and
// replacement of a unit, deletion, insertion and reversal. Each first makes
// the buffer the string's own (CAtlStringBuffer::CopyBeforeWrite) where it
// changes anything.
#pragma once

#include "foundation/AtlStringBuffer.h"

#include <algorithm>
#include <functional>
#include <string>

template <typename TUnit>
class CAtlStringEdits
{
    using Buffer = CAtlStringBuffer<TUnit>;
    using Data = typename Buffer::Data;

public:
    // The white space that the trims without a target remove: the C locale's,
    // decided here so that neither the process locale nor units above 0x7F
    // change the result.
    static bool IsSpace(TUnit ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

    // A match for one unit.
    static auto Is(TUnit target)
    {
        return [target](TUnit ch) { return ch == target; };
    }

    // Removes the leading units that match.
    template <typename TMatch>
    static void TrimLeftWhile(TUnit*& p, TMatch matches)
    {
        Buffer::CopyBeforeWrite(p);
        Data* pData = Buffer::DataOf(p);
        int nSkip = 0;
        while (nSkip < pData->nDataLength && matches(p[nSkip]))
            ++nSkip;
        if (nSkip > 0) {
            const int nNewLen = pData->nDataLength - nSkip;
            Buffer::CopyUnits(p, p + nSkip, nNewLen + 1);
            pData->nDataLength = nNewLen;
        }
    }

    // What a right trim does with text after an embedded zero unit when no
    // matching units end the text before it: the wide string cuts it off,
    // the narrow one keeps it, as each class library has it.
    enum class eTextAfterZero { Cut, Keep };

    // Removes the matching units that end the text, which ends at its first
    // zero unit.
    template <typename TMatch>
    static void TrimRightWhile(TUnit*& p, TMatch matches, eTextAfterZero afterZero)
    {
        Buffer::CopyBeforeWrite(p);
        TUnit* pLast = nullptr;
        TUnit* pEnd = p;
        for (; *pEnd != 0; ++pEnd) {
            if (!matches(*pEnd))
                pLast = nullptr;
            else if (!pLast)
                pLast = pEnd;
        }
        if (pLast)
            Buffer::SetLength(p, static_cast<int>(pLast - p));
        else if (afterZero == eTextAfterZero::Cut && pEnd - p != Buffer::DataOf(p)->nDataLength)
            Buffer::SetLength(p, static_cast<int>(pEnd - p));
    }

    // Removes every unit equal to ch; gives how many went.
    static int RemoveUnits(TUnit*& p, TUnit ch)
    {
        Buffer::CopyBeforeWrite(p);
        Data* pData = Buffer::DataOf(p);
        TUnit* pEnd = p + pData->nDataLength;
        TUnit* pNewEnd = std::remove(p, pEnd, ch);
        const int nCount = static_cast<int>(pEnd - pNewEnd);
        if (nCount > 0) {
            *pNewEnd = 0;
            pData->nDataLength -= nCount;
        }
        return nCount;
    }

    // Replaces every unit equal to chOld; the same unit for both changes
    // nothing (and does not unshare).
    static int ReplaceUnits(TUnit*& p, TUnit chOld, TUnit chNew)
    {
        if (chOld == chNew)
            return 0;
        Buffer::CopyBeforeWrite(p);
        int nCount = 0;
        TUnit* pEnd = p + Buffer::DataOf(p)->nDataLength;
        for (TUnit* q = p; q < pEnd; ++q) {
            if (*q == chOld) {
                *q = chNew;
                ++nCount;
            }
        }
        return nCount;
    }

    // Deletes nCount units from nIndex (a negative index counts as 0; a
    // count reaching past the end deletes up to the end); gives the length
    // before.
    static int DeleteUnits(TUnit*& p, int nIndex, int nCount)
    {
        nIndex = std::max(nIndex, 0);
        const int nLen = Buffer::DataOf(p)->nDataLength;
        if (nCount > 0 && nIndex < nLen) {
            nCount = std::min(nCount, nLen - nIndex);
            Buffer::CopyBeforeWrite(p);
            Buffer::CopyUnits(p + nIndex, p + nIndex + nCount, nLen - (nIndex + nCount) + 1);
            Buffer::DataOf(p)->nDataLength = nLen - nCount;
        }
        return nLen;
    }

    // Inserts nCount units at nIndex (clamped to the text), growing the
    // buffer to exactly the new length when it has no room; gives the new
    // length. The units may lie inside this string's own buffer.
    static int InsertUnits(TUnit*& p, int nIndex, const TUnit* pch, int nCount)
    {
        Data* pData = Buffer::DataOf(p);
        // Pointers into different blocks are ordered with std::less, which
        // gives a total order where the built-in comparison gives none.
        const std::less<const TUnit*> before;
        if (!before(pch, pData->data()) && before(pch, pData->data() + pData->nAllocLength + 1)) {
            // Growing or shifting the buffer would move the text under our
            // feet: it is copied first.
            const std::basic_string<TUnit> own(pch, static_cast<size_t>(nCount));
            return InsertUnits(p, nIndex, own.data(), nCount);
        }
        Buffer::CopyBeforeWrite(p);
        pData = Buffer::DataOf(p);
        const int nLen = pData->nDataLength;
        nIndex = std::clamp(nIndex, 0, nLen);
        const int nNewLen = Buffer::CheckedSum(nLen, nCount);
        if (nNewLen > pData->nAllocLength) {
            Buffer::Allocate(p, nNewLen);
            Buffer::CopyUnits(p, pData->data(), nLen + 1);
            Buffer::Release(pData);
        }
        Buffer::CopyUnits(p + nIndex + nCount, p + nIndex, nLen - nIndex + 1);
        Buffer::CopyUnits(p + nIndex, pch, nCount);
        Buffer::DataOf(p)->nDataLength = nNewLen;
        return nNewLen;
    }

    // Reverses the units up to the first zero unit.
    static void Reverse(TUnit*& p)
    {
        const int nLen = Buffer::SafeStrlen(p);
        Buffer::CopyBeforeWrite(p);
        std::reverse(p, p + nLen);
    }
};
