// CTemplateInfo: a page in transit between a page file, a template or a
// gallery item and the page list. The page model fills one to write or copy
// a page and reads a page back from one; the page file's reader and writer
// work on the same record.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/PageSnap.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"

class ITempFileManager;

class CTemplateInfo
{
public:
    explicit CTemplateInfo(ITempFileManager* manager) : m_pTempFileManager(manager) {}
    CTemplateInfo(const CTemplateInfo&) = delete;
    CTemplateInfo& operator=(const CTemplateInfo&) = delete;

    ITempFileManager* m_pTempFileManager;
    int m_nBackgroundPage = 0;
    CRect m_ShadeRect{0, 0, 0, 0};
    DWORD m_nShadeType = 0;
    // Bottom first.
    CAnnotationArray m_Annotations;
    int m_nPageHeight = 600;
    tagPAGEID m_PageID;
    CAtlString m_strTitle; // the page name
    COLORREF m_BackgroundColor = 0xFFFFFF;
    CPageSnap m_PageSnap;
    CComPtr<IAnnotation4Base> m_pProtectedNonRepeatingPattern;
    CComPtr<IAnnotation4Base> m_pProtectedRepeatingPattern;
};
