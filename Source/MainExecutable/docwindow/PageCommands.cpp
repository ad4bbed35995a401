#include "docwindow/PageCommands.h"

#include "docwindow/document/DocumentPrompts.h"
#include "foundation/Check.h"
#include "foundation/XMLElementReader.h"
#include "libVantricaDocument/DocumentUIState.h"
#include "libVantricaDocument/NotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/PageListModel.h"
#include "libVantricaDocument/TemplateInfo.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/PasteboardContent.h"
#include "shell/Localization.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// The index after a page's place in the list; a page not in the list
// counts as being before the first.
UINT IndexAfter(const IPageListModel& model, const tagPAGEID& page)
{
    return static_cast<UINT>(model.GetPageDisplayIndex(page) + 1);
}

// What adding a page takes: the list's controller and model and the
// document's UI state, which shows the new page.
struct tagPAGE_LIST_PARTS {
    CPageListController* controller = nullptr;
    CPageListModel* model = nullptr;
    IDocumentUIState* state = nullptr;

    bool complete() const { return controller != nullptr && model != nullptr && state != nullptr; }
};

// The parts of the document's page list; none without a document.
tagPAGE_LIST_PARTS PageListParts(IVantricaDocument* document)
{
    if (document == nullptr)
        return {};
    return {document->GetPageListController(), document->GetPageListModel(), document->GetDocUIState()};
}

} // namespace

// ------------------------------------------------------------------ delete

bool CPageCommands::DeletePageWithPageLinkCheck(const tagPAGEID& page, QWidget* window)
{
    if (m_pDocument == nullptr || m_pDocument->GetPageListModel() == nullptr)
        return false;
    if (!m_pDocument->GetPageListModel()->IsPageLinkInDocument(page)) {
        DeletePage(page);
        return true;
    }
    // The buttons "Yes" (the default) and "No"; the third button of the
    // question has no title and so is not offered.
    const int answer =
        m_pPrompts != nullptr
            ? m_pPrompts->RunAlert(window, GetTranslatedNSString("ORVEL Vantrica"),
                                   GetTranslatedNSString("Other pages in this file link to this page. Are you sure "
                                                         "you want to delete this page?"),
                                   {GetTranslatedNSString("Yes"), GetTranslatedNSString("No")})
            : -1;
    return sheetDidEndRemoveSelected(answer, page);
}

bool CPageCommands::sheetDidEndRemoveSelected(int answer, const tagPAGEID& page)
{
    if (answer != 0 || m_pDocument == nullptr)
        return false;
    DeletePage(page);
    return true;
}

void CPageCommands::DeletePage(const tagPAGEID& page)
{
    CPageListController* controller = m_pDocument->GetPageListController();
    if (controller == nullptr)
        return;
    controller->PushPageListforUndo(UNDOTYPE_DELETE_PAGE);
    // The controller answers S_OK in every case: a page no longer in the
    // list is simply not removed again.
    IgnoreResult(controller->DeletePage(page), "what cannot be removed stays; nothing relies on its removal");
}

// ------------------------------------------------------------------- clear

void CPageCommands::clearPage(const tagPAGEID& page)
{
    if (m_pDocument == nullptr || m_pDocument->GetPageListController() == nullptr)
        return;
    CNotePageController* controller = m_pDocument->GetPageListController()->GetPageController(page);
    if (controller == nullptr)
        return;
    controller->PushPageStateForUndo(UNDOTYPE_CLEAR_PAGE, false);
    controller->ClearAllExceptTemplateAndLocked();
    controller->ForceGroupableWritingFinish();
}

// ------------------------------------------------------------------ insert

tagPAGEID CPageCommands::insertPage(const tagPAGEID& page)
{
    const tagPAGE_LIST_PARTS parts = PageListParts(m_pDocument);
    if (!parts.complete())
        return GetEmptyPageID();
    parts.controller->PushPageListforUndo(UNDOTYPE_ADD_PAGE);
    const tagPAGEID added = parts.controller->AddPage(IndexAfter(*parts.model, page));
    parts.state->SetCurrentPage(added, true);
    return added;
}

// ------------------------------------------------------------------- clone

tagPAGEID CPageCommands::clonePage(const tagPAGEID& page)
{
    if (m_pDocument == nullptr || m_pDocument->GetPageListController() == nullptr)
        return GetEmptyPageID();
    m_pDocument->GetPageListController()->PushPageListforUndo(UNDOTYPE_CLONE_PAGE);
    return AddClonedPageFromXml(PageXml(page));
}

CAtlStringA CPageCommands::PageXml(const tagPAGEID& page)
{
    CNotePageModel* model =
        m_pDocument->GetPageListModel() != nullptr ? m_pDocument->GetPageListModel()->GetPageModel(page) : nullptr;
    CTemplateInfo* source = nullptr;
    if (model == nullptr || FAILED(model->GetTemplateInfoFromPage(&source)) || source == nullptr)
        return CAtlStringA();
    const std::unique_ptr<CTemplateInfo> owned(source);
    CAtlStringA xml;
    if (FAILED(CreatePasteBoardStringFromPageInfo(owned.get(), xml)))
        return CAtlStringA();
    return xml;
}

tagPAGEID CPageCommands::AddClonedPageFromXml(const CAtlStringA& xml)
{
    const tagPAGE_LIST_PARTS parts = PageListParts(m_pDocument);
    if (!parts.complete())
        return GetEmptyPageID();
    TiXmlDocument document;
    if (xml.IsEmpty() ||
        FAILED(InitializeTiXmlDocumentFromText(&document, std::string(xml.GetString(), xml.GetLength()))))
        return GetEmptyPageID();

    CTemplateInfo copy(m_pDocument->GetTempFileManager());
    if (TiXmlElement* element = document.FirstChildElement()) {
        // A page that cannot be read comes in as far as it could be read,
        // as a pasted page does.
        IgnoreResult(copy.ReadPageFromXML(element), "a page comes in as far as it could be read");
    }
    const tagPAGEID added = parts.controller->AddPage(IndexAfter(*parts.model, parts.state->GetCurrentPage()));
    parts.state->SetCurrentPage(added, true);
    if (CNotePageController* page = parts.controller->GetPageController(added)) {
        // As above: whatever of the page could be loaded stays.
        IgnoreResult(page->LoadPageFromTemplateInfo(&copy), "whatever of the page could be loaded stays");
    }
    return added;
}

// ------------------------------------------------------------------ rename

void CPageCommands::CommitRename(INotePageController* page, const CAtlString& text, const CAtlString& currentName)
{
    if (page == nullptr)
        return;
    page->PushPageNameForUndo();
    if (text != currentName)
        page->SetPageName(text);
}
