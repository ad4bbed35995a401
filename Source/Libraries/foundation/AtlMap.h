// CAtlMap: the engine's general hash map, with separate chaining over a bin
// count taken from a table of primes, automatic growth and shrinking, and
// nodes handed out from C-heap blocks of a fixed number of nodes.
//
// Bin counts are primes so that hashes with common factors (aligned pointers,
// string hashes) still spread. The map grows when the count exceeds
// high factor x bins and shrinks when it falls below low factor x bins (a low
// threshold under 17 disables shrinking), each time to the prime that brings
// the average chain back to the optimal load. With the usual arguments
// (17, 0.75, 0.25, 2.25, 10) a map holds 17 bins up to 38 pairs, then 53, 163,
// 521, 1627 bins.
//
// Nodes never move once made, so keys and values may be of any type; each
// node keeps its key's hash, so rehashing and iteration never hash again.
// Iteration runs over the bins in ascending order and along each chain, the
// newest pair of a bin first; any insertion or removal may rehash and so
// invalidates positions.
#pragma once

#include "foundation/AtlHeap.h"
#include "foundation/AtlNodePool.h"
#include "foundation/ElementTraits.h"
#include "foundation/HashChains.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <new>

// The bin counts: the smallest prime above 2^(4 + i/3) for i = 0..59, then
// an end mark 0xFFFFFFFF.
extern const UINT s_anPrimes[61];

// The bin count for nElements pairs at the given optimal load: the first
// prime not below nElements / fOptimalLoad, or that estimate itself past the
// end of the table.
UINT AtlMapPickSize(UINT nElements, float fOptimalLoad);

// A float factor times a count, truncated to an unsigned count.
UINT AtlMapScaleCount(float fFactor, UINT nCount);

template <typename K, typename V, class KTraits = CElementTraits<K>, class VTraits = CElementTraits<V>>
class CAtlMap
{
public:
    using KINARGTYPE = typename KTraits::INARGTYPE;
    using KOUTARGTYPE = typename KTraits::OUTARGTYPE;
    using VINARGTYPE = typename VTraits::INARGTYPE;
    using VOUTARGTYPE = typename VTraits::OUTARGTYPE;

    class CPair : public __POSITION
    {
    protected:
        // The key is copied; the value is value-initialised (class values run
        // their default constructor, plain ones start as zero).
        explicit CPair(KINARGTYPE key) : m_key(key), m_value() {}

    public:
        const K m_key;
        V m_value;
    };

    class CNode : public CPair
    {
    public:
        CNode(KINARGTYPE key, UINT nHash) : CPair(key), m_nHash(nHash) {}
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        UINT GetHash() const { return m_nHash; }

        CNode* m_pNext = nullptr;
        UINT m_nHash;
    };

    explicit CAtlMap(UINT nBins = 17, float fOptimalLoad = 0.75f, float fLoThreshold = 0.25f,
                     float fHiThreshold = 2.25f, UINT nBlockSize = 10)
        : m_nBins(nBins != 0 ? nBins : s_anPrimes[0]), m_nodes(nBlockSize)
    {
        SetOptimalLoad(fOptimalLoad, fLoThreshold, fHiThreshold, false);
    }

    CAtlMap(const CAtlMap&) = delete;
    CAtlMap& operator=(const CAtlMap&) = delete;

    ~CAtlMap() { RemoveAll(); }

    UINT GetCount() const { return m_nElements; }
    bool IsEmpty() const { return m_nElements == 0; }
    UINT GetHashTableSize() const { return m_nBins; }

    bool Lookup(KINARGTYPE key, VOUTARGTYPE value) const
    {
        UINT iBin;
        UINT nHash;
        CNode* pPrev;
        const CNode* pNode = GetNode(key, iBin, nHash, pPrev);
        if (!pNode)
            return false;
        value = pNode->m_value;
        return true;
    }

    const CPair* Lookup(KINARGTYPE key) const
    {
        UINT iBin;
        UINT nHash;
        CNode* pPrev;
        return GetNode(key, iBin, nHash, pPrev);
    }

    CPair* Lookup(KINARGTYPE key)
    {
        UINT iBin;
        UINT nHash;
        CNode* pPrev;
        return GetNode(key, iBin, nHash, pPrev);
    }

    // A missing key is inserted with a default value first. When no node
    // memory can be had, std::bad_alloc is thrown and the map is unchanged.
    V& operator[](KINARGTYPE key)
    {
        CNode* pNode = FindOrCreateNode(key);
        if (!pNode)
            throw std::bad_alloc();
        return pNode->m_value;
    }

    // Position of the key's pair; null with the map unchanged when the key is
    // missing and no node memory can be had.
    POSITION SetAt(KINARGTYPE key, VINARGTYPE value)
    {
        CNode* pNode = FindOrCreateNode(key);
        if (!pNode)
            return nullptr;
        pNode->m_value = value;
        return pNode;
    }

    bool RemoveKey(KINARGTYPE key)
    {
        UINT iBin;
        UINT nHash;
        CNode* pPrev = nullptr;
        CNode* pNode = GetNode(key, iBin, nHash, pPrev);
        if (!pNode)
            return false;
        RemoveNode(pNode, pPrev);
        return true;
    }

    // pPrev is the node before pNode in its chain, null when pNode is first.
    void RemoveNode(CNode* pNode, CNode* pPrev)
    {
        if (pPrev)
            pPrev->m_pNext = pNode->m_pNext;
        else
            m_ppBins[pNode->m_nHash % m_nBins] = pNode->m_pNext;
        FreeNode(pNode);
    }

    // Frees every pair, the bins array and all node blocks; the bin count is
    // kept for the next insertion.
    void RemoveAll()
    {
        m_nLockCount++;
        if (m_ppBins) {
            for (UINT iBin = 0; iBin < m_nBins; iBin++) {
                CNode* pNode = m_ppBins[iBin];
                while (pNode) {
                    CNode* pNext = pNode->m_pNext;
                    FreeNode(pNode);
                    pNode = pNext;
                }
            }
            delete[] m_ppBins;
            m_ppBins = nullptr;
        }
        m_nElements = 0;
        FreePlexes();
        m_nLockCount--;
    }

    POSITION GetStartPosition() const
    {
        if (m_nElements == 0 || !m_ppBins)
            return nullptr;
        for (UINT iBin = 0; iBin < m_nBins; iBin++) {
            if (m_ppBins[iBin])
                return m_ppBins[iBin];
        }
        return nullptr;
    }

    CPair* GetNext(POSITION& pos)
    {
        CNode* pNode = static_cast<CNode*>(pos);
        pos = FindNextNode(pNode);
        return pNode;
    }

    const CPair* GetNext(POSITION& pos) const
    {
        const CNode* pNode = static_cast<const CNode*>(pos);
        pos = FindNextNode(pNode);
        return pNode;
    }

    const K& GetNextKey(POSITION& pos) const { return GetNext(pos)->m_key; }
    V& GetNextValue(POSITION& pos) { return GetNext(pos)->m_value; }
    const V& GetNextValue(POSITION& pos) const { return GetNext(pos)->m_value; }

    void GetNextAssoc(POSITION& pos, KOUTARGTYPE key, VOUTARGTYPE value) const
    {
        const CPair* pPair = GetNext(pos);
        key = pPair->m_key;
        value = pPair->m_value;
    }

    // Takes a new bin count and, when asked, makes the zeroed bins array now.
    // Pairs already held are moved into the new bins rather than dropped.
    bool InitHashTable(UINT nBins, bool bAllocNow = true)
    {
        if (nBins == 0)
            nBins = PickSize(m_nElements);
        if (m_ppBins && m_nElements > 0) {
            Rehash(nBins);
            return true;
        }
        CNode** ppNewBins = bAllocNow ? new CNode*[nBins]() : nullptr;
        delete[] m_ppBins;
        m_ppBins = ppNewBins;
        m_nBins = nBins;
        UpdateRehashThresholds();
        return true;
    }

    void SetOptimalLoad(float fOptimalLoad, float fLoThreshold, float fHiThreshold, bool bRehashNow = false)
    {
        m_fOptimalLoad = fOptimalLoad;
        m_fLoThreshold = fLoThreshold;
        m_fHiThreshold = fHiThreshold;
        UpdateRehashThresholds();
        if (bRehashNow && (m_nElements > m_nHiRehashThreshold || m_nElements < m_nLoRehashThreshold))
            Rehash(PickSize(m_nElements));
    }

    UINT PickSize(UINT nElements) const { return AtlMapPickSize(nElements, m_fOptimalLoad); }

    // Moves every pair into a new bins array of nBins heads (0: the size that
    // suits the count). A failed allocation throws std::bad_alloc and leaves
    // the map as it was.
    void Rehash(UINT nBins = 0)
    {
        if (nBins == 0)
            nBins = PickSize(m_nElements);
        if (nBins == m_nBins)
            return;
        if (!m_ppBins) {
            InitHashTable(nBins, false);
            return;
        }
        CNode** ppNewBins = new CNode*[nBins]();
        MoveHashChains<CNode, &CNode::m_pNext, &CNode::m_nHash>(m_ppBins, m_nBins, ppNewBins, nBins);
        delete[] m_ppBins;
        m_ppBins = ppNewBins;
        m_nBins = nBins;
        UpdateRehashThresholds();
    }

    // The node of the key, made with a default value when missing; null when
    // no node memory can be had.
    CNode* FindOrCreateNode(KINARGTYPE key)
    {
        UINT iBin;
        UINT nHash;
        CNode* pPrev;
        CNode* pNode = GetNode(key, iBin, nHash, pPrev);
        return pNode ? pNode : CreateNode(key, iBin, nHash);
    }

    // The node of the key or null. The bin and hash are handed back in any
    // case; pPrev receives the node before the match in its chain.
    CNode* GetNode(KINARGTYPE key, UINT& iBin, UINT& nHash, CNode*& pPrev) const
    {
        nHash = KTraits::Hash(key);
        iBin = nHash % m_nBins;
        if (!m_ppBins)
            return nullptr;
        pPrev = nullptr;
        for (CNode* pNode = m_ppBins[iBin]; pNode; pNode = pNode->m_pNext) {
            if (pNode->m_nHash == nHash && KTraits::CompareElements(pNode->m_key, key))
                return pNode;
            pPrev = pNode;
        }
        pPrev = nullptr;
        return nullptr;
    }

    CNode* CreateNode(KINARGTYPE key, UINT iBin, UINT nHash)
    {
        if (!m_ppBins)
            InitHashTable(m_nBins, true);
        return NewNode(key, iBin, nHash);
    }

    // Takes a node from the free list (making a block when it is empty),
    // constructs its pair and puts it at the head of its bin. Null with the
    // map unchanged when no block can be had.
    CNode* NewNode(KINARGTYPE key, UINT iBin, UINT nHash)
    {
        CNode* pNode = m_nodes.New(key, nHash);
        if (!pNode)
            return nullptr;
        m_nElements++;
        pNode->m_pNext = m_ppBins[iBin];
        m_ppBins[iBin] = pNode;
        if (m_nElements > m_nHiRehashThreshold && m_nLockCount == 0)
            Rehash(PickSize(m_nElements));
        return pNode;
    }

    // Destroys the pair and recycles the node; the last pair to go takes all
    // node blocks with it.
    void FreeNode(CNode* pNode)
    {
        m_nodes.Delete(pNode);
        m_nElements--;
        if (m_nElements < m_nLoRehashThreshold && m_nLockCount == 0)
            Rehash(PickSize(m_nElements));
        if (m_nElements == 0)
            FreePlexes();
    }

    void FreePlexes() { m_nodes.FreeBlocks(); }

    CNode* FindNextNode(const CNode* pNode) const
    {
        if (pNode->m_pNext)
            return pNode->m_pNext;
        for (UINT iBin = pNode->m_nHash % m_nBins + 1; iBin < m_nBins; iBin++) {
            if (m_ppBins[iBin])
                return m_ppBins[iBin];
        }
        return nullptr;
    }

private:
    void UpdateRehashThresholds()
    {
        m_nHiRehashThreshold = AtlMapScaleCount(m_fHiThreshold, m_nBins);
        m_nLoRehashThreshold = AtlMapScaleCount(m_fLoThreshold, m_nBins);
        if (m_nLoRehashThreshold < 17)
            m_nLoRehashThreshold = 0;
    }

    CNode** m_ppBins = nullptr;
    UINT m_nElements = 0;
    UINT m_nBins;
    CAtlNodePool<CNode> m_nodes;
    float m_fOptimalLoad = 0;
    float m_fLoThreshold = 0;
    float m_fHiThreshold = 0;
    UINT m_nHiRehashThreshold = 0;
    UINT m_nLoRehashThreshold = 0;
    UINT m_nLockCount = 0;
};
