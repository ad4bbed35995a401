// CPageParent: the page view's side of IPageParent, through which the page
// object asks for menus, dialogs, redraws, scroll bars and texts. Every call
// is a thin translation into a call on the view that owns the adaptor, its
// window, its scroll view or its document. The menus are built apart from
// showing them, so that what a menu holds can be read without running it.
// The handwriting candidates of one selected stroke may be read while the
// object menu is open: it opens with a disabled "reading" item, which the
// candidates replace when they come; a menu that closes first lets go of
// the reading.
#pragma once

#include "pageengine/ContextMenuSettings.h"
#include "pageengine/IPageParent.h"
#include "shell/SoundPlayer.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CWhiteboardView;
class QAction;
class QMenu;
class QPoint;
class QScrollBar;

class CRichEditWrapper;

class CPageParent : public IPageParent
{
public:
    explicit CPageParent(CWhiteboardView* view);
    ~CPageParent() override;
    CPageParent(const CPageParent&) = delete;
    CPageParent& operator=(const CPageParent&) = delete;

    // IPageParent
    HRESULT ShowUnlockMenu(tagPOINT pt) override;
    HRESULT ShowClonerMenu(tagPOINT pt) override;
    int ShowBackgroundContextMenu(tagPOINT pt) override;
    HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT pt) override;
    HRESULT InvokePropertiesDialog(CAnnotationArray& objects) override;
    HRESULT InvokeHyperlinkDialog() override;
    HRESULT InvokeSoundDialog() override;
    bool InvokeDragAndDrop(CAnnotationArray& objects) override;
    void DoSpellingSuggestions() override;
    void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* ids) override;
    void DoToggleContinuousSpellChecking() override;
    void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID) override {}
    HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID&) override { return S_OK; }
    bool LoopToNextPageWithText(const tagPAGEID&) override { return false; }
    bool HasNoTextAnnotations(INotePageModel*) override { return false; }
    void OnPageCallbackRefreshScreen(tagRECT rect) override;
    void OnPageCallbackSetScrollbarsEtc(tagRECT documentRect, tagRECT visibleRect, bool horizontal) override;
    void OnSelectedAnnotationsChanged() override;
    bool HasFocus() override;
    bool PromptForAColor(bool, DWORD initial, DWORD& chosen) override;
    HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath&, COrvelFilePath*) override { return S_OK; }
    HRESULT ActivateHyperlink(CAtlString& link) override;
    HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) override;
    ISoundPlayer* CreateSoundPlayer(const COrvelFilePath& file) override;
    CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& object) override;
    void GetTranslatedStringCallback(tagTSCALLBACK id, CAtlString& text) override;
    KXImage* GetScreenShadeCloseButtonImage() override;
    void SetDualViewScrollbarValues(float knobProportion, float value, RectF frame, int index) override;
    float GetDualViewScrollbarValue(int index) override;
    void RemoveDualViewScrollbars() override;
    void DualViewChangedActivePage(const tagPAGEID& page) override;

    // The menus, made but not shown; the caller owns them.
    QMenu* CreateLockingMenu();
    QMenu* CreateClonerMenu();
    QMenu* CreateBackgroundMenu();
    QMenu* CreateContextMenu(const tagCONTEXT_MENU_SETTINGS& settings);
    // Shows a menu at a page point, unless a window-modal dialog is open.
    void popUpContextMenu(QMenu* menu, tagPOINT pt);
    // Runs a shown menu; tests put a recorder here in place of the modal
    // menu loop.
    void SetMenuRunner(std::function<void(QMenu&, const QPoint&)> runner) { m_menuRunner = std::move(runner); }
    // Makes the media backend of each new sound player; unset, they play
    // through Qt Multimedia. Tests put a recording backend here.
    void SetSoundBackendMaker(SoundBackendMaker maker) { m_soundBackends = std::move(maker); }

    // The open text-editing session, with a reference added; null when none.
    CComPtr<IRichEditWrapper> GetEditingBox();
    // The open text-editing session, without a reference; null when none.
    CRichEditWrapper* editingSession() const { return m_pRichEditWrapper; }
    void NotifyThatRichEditWrapperDestroyed() { m_pRichEditWrapper = nullptr; }
    // Forgets the session only when it is the one held: an older session
    // going after a newer one opened leaves the newer one reachable.
    void NotifyThatRichEditWrapperDestroyed(const CRichEditWrapper* session)
    {
        if (m_pRichEditWrapper == session)
            m_pRichEditWrapper = nullptr;
    }

    // The side-by-side scroll bars, by page slot.
    const QList<QScrollBar*>& Scrollers() const { return m_scrollers; }

private:
    // One menu item: the action name travels with the item and reaches the
    // view when the item is chosen; a validation name lets the view set the
    // item up before it shows.
    QAction* newMenuItem(QMenu* menu, const QString& title, const char* action, const char* validation,
                         const QString& key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    QMenu* NewMenu(const QString& title = QString());
    void AddFlashMenu(QMenu* menu, const tagCONTEXT_MENU_SETTINGS& settings);
    void AddRecognitionItems(QMenu* menu, const tagCONTEXT_MENU_SETTINGS& settings);
    // One item for a candidate (or a marker), added at the menu's end.
    QAction* AddCandidateItem(QMenu* menu, const CAtlString& candidate);
    // A disabled "reading" item that the candidates replace when they come,
    // read while the menu is open.
    void AddCandidatesLater(QMenu* menu);
    void ShowCandidates(QMenu* menu, QAction* placeholder, const CAtlArray<CAtlString>& candidates);
    void AddSubmenuItem(QMenu* submenu, const char* title, const char* action, bool enabled,
                        const QString& key = QString(), Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
    void ShowAndDelete(QMenu* menu, tagPOINT pt);

    CWhiteboardView* m_pView;
    KXImage* m_pCloseButtonImage = nullptr;
    CRichEditWrapper* m_pRichEditWrapper = nullptr;
    QList<QScrollBar*> m_scrollers;
    std::function<void(QMenu&, const QPoint&)> m_menuRunner;
    SoundBackendMaker m_soundBackends;
};
