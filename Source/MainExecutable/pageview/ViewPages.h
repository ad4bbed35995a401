// CViewPages: the page objects of one page view, from the view's first
// page to its close. It builds the page engine's page object for the
// document's current page, single or side by side, and replaces it (never
// reuses it) whenever the current page, the page mode or the pinned state
// changes; it keeps the models and controllers of the pages shown and the
// command-state object of the page object in use.
#pragma once

#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/WhiteboardPage.h"
#include "pageview/ViewPart.h"

#include <memory>

class CAppFlashInterface;
class CCommandEnabler;
class IAppWindowInformation;
class IDocumentUIState;
class INotePageController;
class INotePageModel;
struct tagWBStrings;

class CViewPages : private CViewPart
{
public:
    explicit CViewPages(CWhiteboardView& view);
    ~CViewPages();

    // Null while the view has no page object.
    IWhiteboardPage3* current() const { return m_pCurrentPage; }
    INotePageModel* currentModel() const { return m_pCurrentPageModel; }
    INotePageController* currentController() const { return m_pCurrentPageController; }
    // The second page shown side by side, and the pinned state.
    INotePageModel* previousModel() const { return m_pPreviousPageModel; }
    int previousIndex() const { return m_previousPageIndex; }
    bool isPinned() const { return m_pinnedPage; }
    bool isDual() const { return m_allowDualPageMode; }
    CCommandEnabler* commandEnabler() const { return m_pCommandEnabler; }
    // Set once the view has let go of the document's view state.
    bool isClosed() const { return m_bClosed; }

    // Builds the page object of the document's current page afresh.
    void Build();
    void OnCurrentPageChanged(const tagPAGEID& from, const tagPAGEID& to);
    void EnableDualPageMode();
    void DisableDualPageMode();
    void TogglePinned();
    void DualViewChangedPage(const tagPAGEID& page);
    void CreateAndGotoEmptyPageIfNeeded(bool create);
    // Drops the page object (the page engine's Delete).
    void DeleteCurrentPage();
    // The view closes: the page object and the command states go; later
    // page changes build nothing.
    void Close();

private:
    void BuildPageObject(const tagWBStrings& strings, int index, const tagPAGEID& current);
    bool BuildTwoPages(const tagPAGEID& current);
    void SetPinIcon(bool pinned);
    void ReplaceCommandEnabler();
    void WriteStartInDualPage(bool on);
    // The window services given to the page object: the view's own unless
    // the view was built with others.
    IAppWindowInformation* AppWindowInformation() const;

    IWhiteboardPage3* m_pCurrentPage = nullptr;
    INotePageController* m_pCurrentPageController = nullptr;
    INotePageModel* m_pCurrentPageModel = nullptr;
    INotePageController* m_pPreviousPageController = nullptr;
    INotePageModel* m_pPreviousPageModel = nullptr;
    int m_previousPageIndex = 0;
    bool m_pinnedPage = false;
    bool m_allowDualPageMode = false;
    bool m_bClosed = false;
    CCommandEnabler* m_pCommandEnabler = nullptr;
    std::unique_ptr<CAppFlashInterface> m_pAppFlashInterface;
};
