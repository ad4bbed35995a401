// CTemplateInfo: a page in transit between a page file, a template or a
// gallery item and the page list. This holds what the page list reads of
// it; the page file's reader and writer fill in the rest of the page.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"

class ITempFileManager;

class CTemplateInfo {
public:
    explicit CTemplateInfo(ITempFileManager* manager) : m_pTempFileManager(manager) {}
    CTemplateInfo(const CTemplateInfo&) = delete;
    CTemplateInfo& operator=(const CTemplateInfo&) = delete;

    ITempFileManager* m_pTempFileManager;
    int m_nBackgroundPage = 0;
    int m_nPageHeight = 600;
    tagPAGEID m_PageID;
    CAtlString m_strTitle; // the page name
    COLORREF m_BackgroundColor = 0xFFFFFF;
};
