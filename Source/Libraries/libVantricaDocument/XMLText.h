// The text of an XML file put together in memory, so that the file on disk
// is replaced whole or left as it was.
#pragma once

#include "foundation/AtlStringA.h"
#include "foundation/WinTypes.h"

#include <functional>

class IORVELXMLWriter;

enum class eXMLHeader { Without, With };

// Runs write on a fresh writer on memory, after the XML header when asked,
// and puts what was written in text. On the first failure text stays as it
// was and the failure is answered.
[[nodiscard]] HRESULT WriteXMLText(eXMLHeader header, const std::function<HRESULT(IORVELXMLWriter*)>& write,
                                   CAtlStringA& text);
