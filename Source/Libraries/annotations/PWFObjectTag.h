// PWFObjectTag: the named object parameters of a Flash movie ("loop",
// "quality", ...), as the resource blocks of older documents carry them and
// the Flash page object keeps and writes them as "param" elements. Names
// match without regard to case. A lookup lowers the case of every stored
// name it passes, so the names GetAt yields are in lower case once a lookup
// or a replacement has walked over them; stored files rely on nothing else.
#pragma once

#include "foundation/AtlArray.h"
#include "foundation/AtlStringA.h"
#include "foundation/AtlStringElementTraits.h"

class PWFObjectTag
{
public:
    // Replaces the value of a name already present, else appends the pair.
    void SetParameter(CAtlStringA name, CAtlStringA value);
    // The value of the name; an empty string when it is absent.
    CAtlStringA GetParameter(CAtlStringA name);
    // The pair at an index below GetCount; false (outputs unchanged) above.
    bool GetAt(int index, CAtlStringA& name, CAtlStringA& value) const;
    int GetCount() const { return static_cast<int>(m_names.GetCount()); }

private:
    // The index of the first name equal to the lowered name, lowering the
    // stored names up to it; -1 when there is none.
    int Find(CAtlStringA& name);

    CAtlArray<CAtlStringA> m_names;
    CAtlArray<CAtlStringA> m_values;
};
