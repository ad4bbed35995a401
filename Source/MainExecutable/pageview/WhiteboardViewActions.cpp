// The view's actions on the page: selection, page, screen-shade, link, lock,
// order and cloner commands, saving the page as a gallery item, and undo
// and redo, which the page gets first.
#include "pageview/LinkAnimation.h"
#include "pageview/ViewCommands.h"
#include "pageview/ViewPrompts.h"
#include "pageview/WhiteboardView.h"

#include "annotations/AnnProp.h"
#include "foundation/OrvelFilePath.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PageListController.h"
#include "libVantricaDocument/UndoRedoManager.h"
#include "libVantricaDocument/VantricaDocument.h"
#include "pageengine/IToolManager.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <cstring>

namespace {

// Lock flags: 0x02 forbids moving, 0x08 rotating; 0x04 and 0x10 are set in
// every lock mode.
constexpr LONG kLockedInPlace = 0x1E;
constexpr LONG kLockedAllowMove = 0x1C;
constexpr LONG kLockedAllowMoveRotate = 0x14;
constexpr LONG kUnlocked = 0;

// The shade covers the page's full width of 800 units.
constexpr LONG kShadeWidth = 800;
constexpr DWORD kShadeAllEdges = 0xF;

} // namespace

const std::vector<CWhiteboardView::tagACTION_HANDLER>& CWhiteboardView::ActionHandlers()
{
    static const std::vector<tagACTION_HANDLER> actions = {
        {"selectAll:", &CWhiteboardView::selectAll},
        {"deselectAll:", &CWhiteboardView::deselectAll},
        {"selectAllLocked:", &CWhiteboardView::selectAllLocked},
        {"actionText:", &CWhiteboardView::actionText},
        {"DoSelectAll:", &CWhiteboardView::DoSelectAll},
        {"DoUnselectAll:", &CWhiteboardView::DoUnselectAll},
        {"DoSelectAllLocked:", &CWhiteboardView::DoSelectAllLocked},
        {"DoEditText:", &CWhiteboardView::DoEditText},
        {"DoSpelling:", &CWhiteboardView::DoSpelling},
        {"DoCheckSpelling:", &CWhiteboardView::DoCheckSpelling},
        {"DoCheckSpellingAsYouType:", &CWhiteboardView::DoCheckSpellingAsYouType},
        {"DoNextPage:", &CWhiteboardView::DoNextPage},
        {"DoPreviousPage:", &CWhiteboardView::DoPreviousPage},
        {"DoClearPage:", &CWhiteboardView::DoClearPage},
        {"DoDeletePage:", &CWhiteboardView::DoDeletePage},
        {"DoScreenShade:", &CWhiteboardView::DoScreenShade},
        {"DoShowLinksOnPage:", &CWhiteboardView::DoShowLinksOnPage},
        {"DoAutoShowLinksOnPage:", &CWhiteboardView::DoAutoShowLinksOnPage},
        {"DoPinPage:", &CWhiteboardView::DoPinPage},
        {"DoImageTransparency:", &CWhiteboardView::DoImageTransparency},
        {"DoInsertHyperlink:", &CWhiteboardView::DoInsertHyperlink},
        {"DoInvokeSoundDialog:", &CWhiteboardView::DoInvokeSoundDialog},
        {"DoProperties:", &CWhiteboardView::DoProperties},
        {"DoGroup:", &CWhiteboardView::DoGroup},
        {"DoUnGroup:", &CWhiteboardView::DoUnGroup},
        {"DoMoveToFront:", &CWhiteboardView::DoMoveToFront},
        {"DoMoveToBack:", &CWhiteboardView::DoMoveToBack},
        {"DoMoveForwards:", &CWhiteboardView::DoMoveForwards},
        {"DoMoveBackwards:", &CWhiteboardView::DoMoveBackwards},
        {"DoHorizontalMirror:", &CWhiteboardView::DoHorizontalMirror},
        {"DoVerticalMirror:", &CWhiteboardView::DoVerticalMirror},
        {"DoLockPosition:", &CWhiteboardView::DoLockPosition},
        {"DoLockAllowMove:", &CWhiteboardView::DoLockAllowMove},
        {"DoLockAllowMoveRotate:", &CWhiteboardView::DoLockAllowMoveRotate},
        {"DoUnlock:", &CWhiteboardView::DoUnlock},
        {"DoInfiniteClone:", &CWhiteboardView::DoInfiniteClone},
        {"DoSavePageAsTemplate:", &CWhiteboardView::DoSavePageAsTemplate},
        {"DoUndo:", &CWhiteboardView::DoUndo},
        {"DoRedo:", &CWhiteboardView::DoRedo},
    };
    return actions;
}

CWhiteboardView::ActionHandler CWhiteboardView::FindActionHandler(const char* selector)
{
    if (selector == nullptr)
        return nullptr;
    for (const tagACTION_HANDLER& entry : ActionHandlers())
        if (std::strcmp(entry.selector, selector) == 0)
            return entry.action;
    return nullptr;
}

// ----------------------------------------------------------------- selection

void CWhiteboardView::DoSelectAll()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnSelectAll();
}

void CWhiteboardView::DoUnselectAll()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->UnselectAll();
}

void CWhiteboardView::DoSelectAllLocked()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnSelectAllLocked();
}

void CWhiteboardView::DoEditText()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->StartEditingSelectedText();
}

void CWhiteboardView::DoSpelling()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnSpellingSuggestions();
}

void CWhiteboardView::DoCheckSpelling()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnCheckSpelling();
}

void CWhiteboardView::DoCheckSpellingAsYouType()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->OnToggleContinuousSpellChecking();
}

bool CWhiteboardView::AreSelectedAnnotations()
{
    return m_pCurrentPage != nullptr && m_pCurrentPage->GetSelectedAnnotationCount() != 0;
}

HRESULT CWhiteboardView::ApplyProperty(const CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    if (AreSelectedAnnotations())
        return m_pCurrentPage->PutSelectedItemsProperty(*property);
    if (m_services.tools != nullptr)
        m_services.tools->PutCurrentToolProperty(0, *property);
    return S_OK;
}

void CWhiteboardView::StopSoundForAnnotationID(tagANNOTATION_ID object)
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->StopSoundForAnnotationID(object);
}

void CWhiteboardView::DoProperties()
{
    if (AreSelectedAnnotations())
        m_pCurrentPage->InvokePropertyDlgOnSelectedAnnotations();
}

// ----------------------------------------------------------------- pages

void CWhiteboardView::DoNextPage()
{
    if (IDocumentUIState* state = UIState())
        state->ViewNextPage();
}

void CWhiteboardView::DoPreviousPage()
{
    if (IDocumentUIState* state = UIState())
        state->ViewPreviousPage();
}

void CWhiteboardView::DoClearPage()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->UnselectAll();
    if (m_pCurrentPageController == nullptr)
        return;
    m_pCurrentPageController->PushPageStateForUndo(UNDOTYPE_CLEAR_PAGE, false);
    m_pCurrentPageController->ClearAllExceptTemplateAndLocked();
    m_pCurrentPageController->ForceGroupableWritingFinish();
}

void CWhiteboardView::DoDeletePage()
{
    IDocumentUIState* state = UIState();
    CPageListController* pages = m_pDocument != nullptr ? m_pDocument->GetPageListController() : nullptr;
    if (state == nullptr || pages == nullptr)
        return;
    pages->PushPageListforUndo(UNDOTYPE_DELETE_PAGE);
    pages->DeletePage(state->GetCurrentPage());
}

// ----------------------------------------------------------------- screen shade

void CWhiteboardView::DoScreenShade()
{
    if (m_pCurrentPageModel == nullptr || m_pCurrentPageController == nullptr)
        return;
    CRect shade;
    if (m_pCurrentPageModel->GetScreenShade(shade) == 0) {
        m_pCurrentPageController->PushShadeStateForUndo(UNDOTYPE_SHOW_SCREEN_SHADE);
        const LONG height = m_pCurrentPageModel->GetPageHeight();
        m_pCurrentPageController->SetScreenShade(CRect(0, 0, kShadeWidth, height), kShadeAllEdges, true);
        if (m_pToolbar != nullptr)
            m_pToolbar->highlightItemWithIdentifier("ScreenShade", true);
    } else {
        m_pCurrentPageController->PushShadeStateForUndo(UNDOTYPE_HIDE_SCREEN_SHADE);
        m_pCurrentPageController->SetScreenShade(CRect(0, 0, 0, 0), 0, true);
        if (m_pToolbar != nullptr)
            m_pToolbar->highlightItemWithIdentifier("ScreenShade", false);
    }
}

void CWhiteboardView::OnNotifyShadeChanged(bool finishTextEditing)
{
    if (m_pCurrentPage != nullptr) {
        const CRect changed(0, 0, 800, 2000);
        m_pCurrentPage->OnNotifyThatDocumentChanged(&changed);
    }
    if (finishTextEditing)
        FinishTextEditing();
    updateScreenShadeButtonState();
}

// ----------------------------------------------------------------- links

CLinkAnimation& CWhiteboardView::linkAnimation()
{
    if (m_pLinkAnimation == nullptr)
        m_pLinkAnimation = std::make_unique<CLinkAnimation>(this, [this]() { return m_pCurrentPage; });
    return *m_pLinkAnimation;
}

void CWhiteboardView::DoShowLinksOnPage()
{
    linkAnimation().ShowLinks();
}

void CWhiteboardView::onTimerShowLinks()
{
    linkAnimation().OnTimer();
}

void CWhiteboardView::StopAnimateLink()
{
    linkAnimation().Stop();
}

void CWhiteboardView::DoAutoShowLinksOnPage()
{
    if (m_bShowAllLinks) {
        m_bShowAllLinks = false;
        return;
    }
    m_bShowAllLinks = true;
    DoShowLinksOnPage();
}

// ----------------------------------------------------------------- order and grouping

void CWhiteboardView::DoGroup()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoGroup();
}

void CWhiteboardView::DoUnGroup()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoUngroup();
}

void CWhiteboardView::DoMoveToFront()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoMoveToFront();
}

void CWhiteboardView::DoMoveToBack()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoMoveToBack();
}

void CWhiteboardView::DoMoveForwards()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoMoveForwards();
}

void CWhiteboardView::DoMoveBackwards()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->DoMoveBackwards();
}

void CWhiteboardView::DoHorizontalMirror()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->MirrorSelectedItems(PROP_FLIP_HORIZONTAL);
}

void CWhiteboardView::DoVerticalMirror()
{
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->MirrorSelectedItems(PROP_FLIP_VERTICAL);
}

// ----------------------------------------------------------------- locking and the cloner

void CWhiteboardView::LockSelection(LONG flags)
{
    if (m_pCurrentPage == nullptr)
        return;
    m_pCurrentPage->PutSelectedItemsProperty(CLongProp(PROP_LOCK_FLAGS, flags));
    m_pCurrentPage->UnselectAll();
}

void CWhiteboardView::DoLockPosition()
{
    LockSelection(kLockedInPlace);
}
void CWhiteboardView::DoLockAllowMove()
{
    LockSelection(kLockedAllowMove);
}
void CWhiteboardView::DoLockAllowMoveRotate()
{
    LockSelection(kLockedAllowMoveRotate);
}
void CWhiteboardView::DoUnlock()
{
    LockSelection(kUnlocked);
}

void CWhiteboardView::DoInfiniteClone()
{
    if (m_pCurrentPage == nullptr)
        return;
    const bool wasCloner = m_pCurrentPage->IsClonerSelection();
    CLongProp cloner(PROP_CLONER, wasCloner ? 0 : 1);
    CLongProp lock(PROP_LOCK_FLAGS, wasCloner ? kUnlocked : kLockedInPlace);
    CAtlArray<CAnnProp*> properties;
    properties.Add(&cloner);
    properties.Add(&lock);
    m_pCurrentPage->PutSelectedItemsProperties(properties);
    if (!wasCloner)
        m_pCurrentPage->UnselectAll();
}

// ----------------------------------------------------------------- gallery item

IViewPrompts* CWhiteboardView::Prompts()
{
    if (m_pPrompts != nullptr)
        return m_pPrompts;
    if (m_pOwnPrompts == nullptr)
        m_pOwnPrompts = std::make_unique<CQtViewPrompts>();
    return m_pOwnPrompts.get();
}

void CWhiteboardView::DoSavePageAsTemplate()
{
    QPointer<CWhiteboardView> self(this);
    Prompts()->BeginSavePanel(window(), GetTranslatedNSString("Save page as gallery item"),
                              GetTranslatedNSString("Save"), QStringLiteral("galleryitem"),
                              [self](int returnCode, const QString& path) {
                                  if (self != nullptr)
                                      self->savePageAsTemplatePanelDidEnd(returnCode, path);
                              });
}

void CWhiteboardView::savePageAsTemplatePanelDidEnd(int returnCode, const QString& path)
{
    if (returnCode != 1 || path.isEmpty())
        return;
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->UnselectAll();
    const HRESULT saved = m_pCurrentPageModel != nullptr
                              ? m_pCurrentPageModel->SaveToGalleryItemFile(COrvelFilePath(AtlStringFromQ(path)))
                              : E_FAIL;
    if (FAILED(saved)) {
        Prompts()->RunAlert(window(),
                            GetTranslatedNSString("Sorry, we are unable to save the current page as a template."),
                            GetTranslatedNSString("This page will still be saved inside the Vantrica file."),
                            {GetTranslatedNSString("OK")});
    }
}

// ----------------------------------------------------------------- undo and redo

bool CWhiteboardView::OnOverrideUndo()
{
    return m_pCurrentPage != nullptr && m_pCurrentPage->OnOverrideUndo();
}

bool CWhiteboardView::OnOverrideRedo()
{
    return m_pCurrentPage != nullptr && m_pCurrentPage->OnOverrideRedo();
}

void CWhiteboardView::LetDocHandleUndo()
{
    if (m_pDocument != nullptr)
        m_pDocument->GetUndoRedoManager()->Undo();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
}

void CWhiteboardView::LetDocHandleRedo()
{
    if (m_pDocument != nullptr)
        m_pDocument->GetUndoRedoManager()->Redo();
    if (m_pWindow != nullptr)
        m_pWindow->UpdateToolbar();
}

void CWhiteboardView::DoUndo()
{
    IDocumentUIState* state = UIState();
    if (state != nullptr && !state->GetCurrentPage().IsEmpty() && OnOverrideUndo())
        return;
    LetDocHandleUndo();
    updateScreenShadeButtonState();
}

void CWhiteboardView::DoRedo()
{
    IDocumentUIState* state = UIState();
    if (state != nullptr && !state->GetCurrentPage().IsEmpty() && OnOverrideRedo())
        return;
    LetDocHandleRedo();
    updateScreenShadeButtonState();
}
