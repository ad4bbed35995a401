// What pasted content becomes without the import of outside files: a text
// object from a pasteboard's plain or rich text, a page or a page
// background from the page types, and a screen capture's objects on the
// current page. The texts come from other programs: a malformed one adds
// nothing.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "foundation/ComPtr.h"
#include "foundation/WinTypes.h"
#include "pageengine/PasteboardContent.h"

class CAnnotationArray;
class ITempFileManager;
class IVantricaDocument;

// A text object from the RTF (code kClipRtf) or the plain text (kClipText)
// of the content; E_INVALIDARG for another code or an empty plain text.
[[nodiscard]] HRESULT CreateTextAnnotationFromPasteBoardObject(const CPasteboardContent* data, int code,
                                                               ITempFileManager* manager,
                                                               CComPtr<IAnnotation4Base>& object);
// A page (inserted at the index and made current) or a page background
// (loaded into the current page) from the content.
[[nodiscard]] HRESULT AddPasteBoardObjectToPageList(IVantricaDocument* document, const CPasteboardContent& data,
                                                    UINT pageIndex);
// The objects of the content's screen capture, made with the document's
// working folder, the first one scaled about its top-left corner to at most
// 790 units wide; E_FAIL when the content holds no capture or no object.
[[nodiscard]] HRESULT ReadScreenCaptureFromPasteBoard(IVantricaDocument* document, const CPasteboardContent& data,
                                                      CAnnotationArray& objects);
// Those objects pasted at the current page's top-left corner.
[[nodiscard]] HRESULT PasteScreenCaptureOnCurrentPage(IVantricaDocument* document, CAnnotationArray& objects);
// Both: the screen capture of the content pasted on the current page.
[[nodiscard]] HRESULT GetScreenCaptureFromPasteBoard(IVantricaDocument* document, const CPasteboardContent& data);
