// IPageParent: what the page engine asks of the view that shows the page:
// menus, dialogs, drag and drop, text editing, spelling, redraws and scroll
// bars. The view implements it; the engine never reaches the view any other
// way.
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/PageEngineTypes.h"

class INotePageModel;
class IRichEditWrapper;
class ISoundPlayer;
class KXImage;
struct tagCONTEXT_MENU_SETTINGS;

class IPageParent
{
public:
    virtual ~IPageParent() = default;
    virtual HRESULT ShowUnlockMenu(tagPOINT point) = 0;
    virtual HRESULT ShowClonerMenu(tagPOINT point) = 0;
    virtual int ShowBackgroundContextMenu(tagPOINT point) = 0;
    virtual HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point) = 0;
    virtual HRESULT InvokePropertiesDialog(CAnnotationArray& objects) = 0;
    virtual HRESULT InvokeHyperlinkDialog() = 0;
    virtual HRESULT InvokeSoundDialog() = 0;
    // True when the drag ended as a move.
    virtual bool InvokeDragAndDrop(CAnnotationArray& objects) = 0;
    virtual void DoSpellingSuggestions() = 0;
    virtual void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) = 0;
    virtual void DoToggleContinuousSpellChecking() = 0;
    virtual void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id) = 0;
    virtual HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) = 0;
    virtual bool LoopToNextPageWithText(const tagPAGEID& page) = 0;
    virtual bool HasNoTextAnnotations(INotePageModel* model) = 0;
    // The rectangle is in page units; the view converts it.
    virtual void OnPageCallbackRefreshScreen(tagRECT rect) = 0;
    virtual void OnPageCallbackSetScrollbarsEtc(tagRECT page, tagRECT visible, bool horizontal) = 0;
    virtual void OnSelectedAnnotationsChanged() = 0;
    virtual bool HasFocus() = 0;
    virtual bool PromptForAColor(bool flag, DWORD current, DWORD& chosen) = 0;
    [[nodiscard]] virtual HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath& source,
                                                                         COrvelFilePath* result) = 0;
    virtual HRESULT ActivateHyperlink(CAtlString& link) = 0;
    virtual HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) = 0;
    // Owned by the caller.
    virtual ISoundPlayer* CreateSoundPlayer(const COrvelFilePath& sound) = 0;
    virtual CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) = 0;
    virtual void GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text) = 0;
    virtual KXImage* GetScreenShadeCloseButtonImage() = 0;
    virtual void SetDualViewScrollbarValues(float knobProportion, float position, RectF rect, int index) = 0;
    virtual float GetDualViewScrollbarValue(int index) = 0;
    virtual void RemoveDualViewScrollbars() = 0;
    virtual void DualViewChangedActivePage(const tagPAGEID& page) = 0;
};
