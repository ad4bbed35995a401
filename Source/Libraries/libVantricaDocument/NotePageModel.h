// CNotePageModel: the content of one page. The page list creates one per
// page and keeps it for the document's life (deleted pages included, for
// undo). This holds the page's identity and name; its objects, layers and
// page-file form come with the page model proper.
#pragma once

#include "libVantricaDocument/DocumentServices.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"

class IORVELXMLWriter;

class CNotePageModel {
public:
    CNotePageModel(IDocumentServicesForSubObjects* services, const tagPAGEID& id, const CAtlString& name);
    CNotePageModel(const CNotePageModel&) = delete;
    CNotePageModel& operator=(const CNotePageModel&) = delete;
    virtual ~CNotePageModel() = default;

    const tagPAGEID& GetUniquePageID() const { return m_pageID; }
    const CAtlString& GetPageName() const { return m_pageName; }
    void SetPageName(const CAtlString& name) { m_pageName = name; }
    // Page units; a page is 800 wide.
    LONG GetPageHeight() const { return m_pageHeight; }
    // A page without objects, background pictures or shade.
    virtual bool IsEmpty(bool ignoreBackground) const;
    virtual bool IsPageLinkOnPage(const tagPAGEID& page) const;
    virtual bool IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& attachments) const;
    [[nodiscard]] virtual HRESULT WritePageToXML(IORVELXMLWriter* writer, XSAVE mode, LONG pageNumber);
    [[nodiscard]] virtual HRESULT MoveAnnotationsToProtectedLayer();

protected:
    IDocumentServicesForSubObjects* m_pServices;
    tagPAGEID m_pageID;
    CAtlString m_pageName;
    LONG m_pageHeight = 600;
};
