/*
 * Keeps the LZW phrase tree in five parallel arrays indexed by code: a character, a parent link,
 * and first-child, right-sibling and left-sibling links. Initialise empties the tree.
 * UpdateDictionary walks down from the previous code, reusing children found by FindChild and
 * adding the missing ones through NewCode. Once every phrase code is in use, NewCode reuses a leaf
 * chosen by TakeLeaf, unhooks it with Unlink and attaches it with LinkAsFirstChild. The encoder
 * and decoder must make the same calls in the same order so that both trees stay equal.
 */
#include "converter/LZWDictionary.h"

#include <algorithm>
#include <cstring>

namespace ZRK {

namespace {
// Phrases grow by at most this many characters after one code...
constexpr LONG kMaxGrowth = 4;
// ...and never past this length through that growth.
constexpr LONG kGrowthLimit = 100;
} // namespace

void CLZWDictionary::Initialise()
{
    // Single-byte codes keep their own byte and have no parent, so they are the roots of the tree.
    for (INT code = 0; code < kFirstPhraseCode; ++code)
        m_character[code] = static_cast<BYTE>(code);
    std::fill(m_character.begin() + kFirstPhraseCode, m_character.end(), BYTE(0xFF));
    // Filling with 0xFF bytes makes every int16_t link -1, which equals kNone.
    for (auto* links : {&m_parent, &m_firstChild, &m_rightSibling, &m_leftSibling})
        std::memset(links->data(), 0xFF, sizeof(*links));
    m_nSize = kFirstPhraseCode;
    m_nRecyclePosition = kFirstPhraseCode;
}

// A linear scan of the sibling list. LinkAsFirstChild puts new children at the front, so the
// newest are checked first.
INT CLZWDictionary::FindChild(INT code, BYTE character) const
{
    INT child = m_firstChild[code];
    while (child != kNone && m_character[child] != character)
        child = m_rightSibling[child];
    return child;
}

LONG CLZWDictionary::GetPhrase(INT code, BYTE (&pPhrase)[kMaxPhraseLength]) const
{
    LONG nLength = 0;
    // The first pass only counts nodes. It gives up after 102, so the copy below never writes past
    // the 101-byte buffer.
    for (INT node = code; node != kNone; node = m_parent[node]) {
        if (++nLength > kMaxPhraseLength)
            return 0;
    }
    // The walk runs from the last character to the first, so the buffer is filled from its end
    // backwards.
    LONG i = nLength;
    for (INT node = code; node != kNone; node = m_parent[node])
        pPhrase[--i] = m_character[node];
    return nLength;
}

void CLZWDictionary::UpdateDictionary(INT previousCode, const BYTE* pPhrase, LONG nLength, LONG nPreviousLength)
{
    if (previousCode == kNone)
        return;
    // For example, nLength 10 and nPreviousLength 98 give min(10, 4) = 4 and 100 - 98 = 2, so k =
    // 2. A previous length of 100 or more makes k zero or less, and nothing is learned.
    const LONG k = std::min(std::min(nLength, kMaxGrowth), kGrowthLimit - nPreviousLength);
    INT node = previousCode;
    // Each step reuses a child that already exists, so only the missing extensions use up codes. A
    // kNone from a full dictionary stops the walk.
    for (LONG i = 0; i < k; ++i) {
        INT child = FindChild(node, pPhrase[i]);
        if (child == kNone)
            child = NewCode(node, pPhrase[i]);
        if (child == kNone)
            return;
        node = child;
    }
}

INT CLZWDictionary::NewCode(INT parent, BYTE character)
{
    INT code;
    // Codes from 256 to 8190 are handed out in order, and m_nSize stops at 8191.
    if (m_nSize <= kLastPhraseCode) {
        code = m_nSize++;
    } else {
        // The parent is passed in so that the node being extended is never the one recycled.
        code = TakeLeaf(parent);
        if (code == kNone)
            return kNone;
        Unlink(code);
    }
    LinkAsFirstChild(parent, code, character);
    return code;
}

INT CLZWDictionary::TakeLeaf(INT extending)
{
    constexpr INT kPhraseCodes = kLastPhraseCode - kFirstPhraseCode + 1;
    INT code = m_nRecyclePosition;
    // One round at most: a dictionary whose every phrase but the one being
    // extended has children recycles nothing (both sides then add no code).
    for (INT n = 0; n < kPhraseCodes; ++n, ++code) {
        if (code > kLastPhraseCode)
            code = kFirstPhraseCode;
        // Only childless nodes are taken, since recycling a node that has children would cut off
        // its descendants.
        if (m_firstChild[code] == kNone && code != extending) {
            m_nRecyclePosition = code + 1;
            return code;
        }
    }
    return kNone;
}

void CLZWDictionary::Unlink(INT code)
{
    // A node with no left sibling was its parent's first child, so the parent's list now starts at
    // the right sibling.
    const Link left = m_leftSibling[code];
    const Link right = m_rightSibling[code];
    if (left != kNone)
        m_rightSibling[left] = right;
    else if (m_parent[code] != kNone)
        m_firstChild[m_parent[code]] = right;
    if (right != kNone)
        m_leftSibling[right] = left;
}

void CLZWDictionary::LinkAsFirstChild(INT parent, INT code, BYTE character)
{
    // The recycled or new code starts with no children and is put in front of its new siblings.
    const Link oldFirst = m_firstChild[parent];
    m_character[code] = character;
    m_parent[code] = static_cast<Link>(parent);
    m_firstChild[code] = kNone;
    m_leftSibling[code] = kNone;
    m_rightSibling[code] = oldFirst;
    if (oldFirst != kNone)
        m_leftSibling[oldFirst] = static_cast<Link>(code);
    m_firstChild[parent] = static_cast<Link>(code);
}

} // namespace ZRK
