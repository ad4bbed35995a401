// Turns a 9.x text element into a current text object: the runs are
// grouped and measured (CLegacyTextProperties), written as an intermediate
// "text" element, loaded as a text object, wrapped again to its edit
// rectangle in the headless window and placed where the older text stood.
// A text element that already carries "editwidth" is current and is copied
// as it stands.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlStringA.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "foundation/WinTypes.h"

class IORVELXMLWriter;
class TiXmlDocument;
class TiXmlElement;

// On success the text object's XML has been written into the page; on a
// failure nothing has been written (E_FAIL for a text without runs).
[[nodiscard]] HRESULT FixBroken9XText(TiXmlDocument* text, IORVELXMLWriter* page);

// Writes the intermediate "text" element of a 9.x text element that has no
// "editwidth" into the writer, and gives the scale it is drawn at; nothing
// is written when the text cannot be read.
[[nodiscard]] HRESULT WriteLegacyTextIntermediate(TiXmlElement* text, IORVELXMLWriter* intermediate, float& scale);

// Makes the intermediate element a text object, wraps it to its edit
// rectangle and gives the object's own XML.
[[nodiscard]] HRESULT FixTextAlignment(IORVELXMLWriter* intermediate, CAtlStringA& result, float scale);

// Places the object so that its text fills the edit rectangle (document
// coordinates).
void PositionAnnotationFromEditRect(CComPtr<IAnnotation4Base> object, float scale, const CRect& rect,
                                    bool rightJustified);

// The window the converter lays text out in: the page, 800 wide, seen in a
// window reaching from x = -149 to 950 and from y = 0 to 940.
CPoint MockConvertFromWindowToDocumentCoordinates(CPoint point);
CPoint MockConvertFromDocumentToWindowCoordinates(CPoint point);
