// CToolVariants: the variants of every tool kind that the tool menus offer,
// each held with one count. The toolbox file fills it, the built-in
// variants complete it, and the tool settings hand out its entries.
#pragma once

#include "foundation/AtlArray.h"
#include "pageengine/ConnectorTool.h"
#include "pageengine/EraserTool.h"
#include "pageengine/FancyPenTool.h"
#include "pageengine/HilighterTool.h"
#include "pageengine/PenTool.h"
#include "pageengine/ShapeTool.h"
#include "pageengine/TextTool.h"

class CToolVariants
{
public:
    CToolVariants() = default;
    ~CToolVariants() { ReleaseAll(); }
    CToolVariants(const CToolVariants&) = delete;
    CToolVariants& operator=(const CToolVariants&) = delete;

    // Gives back every variant's count and empties every kind.
    void ReleaseAll();

    // Gives back the counts of one kind's variants and empties it.
    template <class T>
    static void Release(CAtlArray<T*>& list)
    {
        for (UINT i = 0; i < list.GetCount(); ++i)
            list[i]->Release();
        list.RemoveAll();
    }

    CAtlArray<CConnectorTool*> m_connectors;
    CAtlArray<CHilighterTool*> m_hilighters;
    CAtlArray<CPenTool*> m_pens;
    CAtlArray<CShapeTool*> m_shapes;
    CAtlArray<CTextTool*> m_fonts;
    CAtlArray<CFancyPenTool*> m_fancyPens;
    CAtlArray<CEraserTool*> m_erasers;
};

inline void CToolVariants::ReleaseAll()
{
    Release(m_connectors);
    Release(m_hilighters);
    Release(m_pens);
    Release(m_shapes);
    Release(m_fonts);
    Release(m_fancyPens);
    Release(m_erasers);
}
