// CLZWDictionary: the phrase dictionary of the older binary document's LZW
// variant, shared in behaviour by its encoder and decoder, which must grow
// it in exactly the same way.
//
// Codes 0 to 255 stand for their own byte; codes 256 to 8190 are phrases,
// handed out in order. Phrases form a tree: each code keeps its last
// character and its parent (the phrase without that character), and the
// children of a node form a doubly linked list. After each code the
// dictionary learns the previous phrase extended by up to four characters of
// the current one; no phrase grows past 100 characters that way. Once all
// 7,935 phrase codes are in use, unused leaves are recycled in a round.
//
// Each encoder and decoder owns one, so conversions never share one.
#pragma once

#include "foundation/WinTypes.h"

#include <array>
#include <cstdint>

namespace ZRK {

class CLZWDictionary
{
public:
    static constexpr INT kNone = -1;
    static constexpr INT kCodeCount = 8192;
    static constexpr INT kFirstPhraseCode = 256;
    // Code 8191 is never handed out.
    static constexpr INT kLastPhraseCode = 8190;
    // The longest phrase a code may stand for when it is written or read.
    static constexpr LONG kMaxPhraseLength = 101;

    CLZWDictionary() { Initialise(); }

    // Forgets every phrase.
    void Initialise();

    // The next code to hand out (256 to 8191; 8191 once every one is in use).
    INT GetSize() const { return m_nSize; }
    bool IsAssigned(INT code) const { return code >= 0 && code < m_nSize; }
    BYTE GetCharacter(INT code) const { return m_character[code]; }
    INT GetParent(INT code) const { return m_parent[code]; }

    // The code that extends the phrase of `code` by `character`, or kNone.
    INT FindChild(INT code, BYTE character) const;

    // Copies the phrase of an assigned code to the start of pPhrase and
    // returns its length; 0 when it is longer than kMaxPhraseLength (no
    // encoder writes such a code).
    LONG GetPhrase(INT code, BYTE (&pPhrase)[kMaxPhraseLength]) const;

    // Learns from one code: the phrase of previousCode (nPreviousLength
    // characters when it was written) followed by the first 1, 2, ... k
    // characters of the current phrase, where k is at most 4, at most the
    // current length and at most 100 minus the previous length. Nothing for
    // no previous code (kNone).
    void UpdateDictionary(INT previousCode, const BYTE* pPhrase, LONG nLength, LONG nPreviousLength);

private:
    // A new code as the first child of parent, or kNone when the dictionary
    // is full and holds no leaf to recycle.
    INT NewCode(INT parent, BYTE character);
    // The first leaf from the recycling position on, in a round over the
    // phrase codes, other than the node being extended; kNone when there is
    // none.
    INT TakeLeaf(INT extending);
    void Unlink(INT code);
    void LinkAsFirstChild(INT parent, INT code, BYTE character);

    // Codes fit in 16 bits: the arrays stay small (under 80 KB in all) and
    // kNone is all bits set, so one fill of 0xFF bytes clears every link.
    using Link = int16_t;

    std::array<BYTE, kCodeCount> m_character;
    std::array<Link, kCodeCount> m_parent;
    std::array<Link, kCodeCount> m_firstChild;
    std::array<Link, kCodeCount> m_rightSibling;
    std::array<Link, kCodeCount> m_leftSibling;
    INT m_nSize = kFirstPhraseCode;
    INT m_nRecyclePosition = kFirstPhraseCode;
};

} // namespace ZRK
