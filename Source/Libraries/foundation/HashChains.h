// The rehash both hash-map templates (CAtlMap and CMap) share: every node of
// a table of chains moves, in place in memory, to the chain of a new table
// that its stored hash picks.
#pragma once

#include "foundation/WinTypes.h"

template <class TNode, TNode* TNode::*TNext, UINT TNode::*THash>
void MoveHashChains(TNode** from, UINT fromBins, TNode** to, UINT toBins)
{
    for (UINT bin = 0; bin < fromBins; ++bin) {
        for (TNode* node = from[bin]; node != nullptr;) {
            TNode* next = node->*TNext;
            TNode*& head = to[node->*THash % toBins];
            node->*TNext = head;
            head = node;
            node = next;
        }
    }
}
