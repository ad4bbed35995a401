// The interfaces of the page list: the model that keeps the order of pages
// and every page held since the document was opened, the controller through
// which the rest of the system changes it, and the helpers the undo records
// restore the list through.
#pragma once

#include "foundation/AtlArray.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/UndoRedoRecord.h"

class CNotePageController;
class CNotePageModel;
class CTemplateInfo;

class IPageListModel
{
public:
    virtual ~IPageListModel() = default;
    virtual UINT GetNumberOfPages() const = 0;
    virtual void GetPageIDs(CAtlArray<tagPAGEID>& pages) const = 0;
    virtual bool IsValidPageID(const tagPAGEID& page) const = 0;
    virtual bool VerifyPageIDUniqueness() const = 0;
    // Reads a page not read yet (see CPageListModel::AddUnreadPage).
    virtual CNotePageModel* GetPageModel(const tagPAGEID& page) const = 0;
    // False while the page waits to be read from its file.
    virtual bool IsPageRead(const tagPAGEID& page) const = 0;
    virtual int GetPageDisplayIndex(const tagPAGEID& page) const = 0;
    virtual tagPAGEID GetIDFromIndex(UINT index) const = 0;
    virtual bool IsPageLinkInDocument(const tagPAGEID& page) const = 0;
    virtual bool IsAttachmentLinkInDocument(const CAtlArray<CAtlString>& attachments) const = 0;
};

class IPageListModelUndoHelper
{
public:
    virtual ~IPageListModelUndoHelper() = default;
    virtual void SavePageList(CAtlArray<tagPAGEID>& pages) const = 0;
};

class IPageListController
{
public:
    virtual ~IPageListController() = default;
    virtual tagPAGEID AddPage(UINT index) = 0;
    virtual HRESULT DeletePage(const tagPAGEID& page) = 0;
    virtual void MovePage(const tagPAGEID& page, UINT index) = 0;
    [[nodiscard]] virtual HRESULT AddPageFromTemplateInfo(UINT index, CTemplateInfo* info,
                                                          bool replaceEmptyCurrent) = 0;
    virtual CNotePageController* GetPageController(const tagPAGEID& page) const = 0;
    virtual UINT PushPageListforUndo(tagUNDOREDOTYPE type) = 0;
};

class IPageListControllerUndoHelper
{
public:
    virtual ~IPageListControllerUndoHelper() = default;
    virtual void RestorePageList(const CAtlArray<tagPAGEID>& pages, const tagPAGEID& currentPage) = 0;
};

// Progress of loading and saving, implemented by the host; a null pointer
// means no reporting.
class ILoadSaveProgressNotify
{
public:
    virtual ~ILoadSaveProgressNotify() = default;
    virtual void OnPageFinished(UINT index) = 0;
    virtual void SetPos(UINT position) = 0;
    virtual void OnAttachmentFinished(UINT index) = 0;
};
