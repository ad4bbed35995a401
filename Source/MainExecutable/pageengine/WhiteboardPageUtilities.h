// IWhiteboardPageUtilities: how a layer reaches the page it belongs to: the
// zoom, the page's model and controller, the selection, redraw requests, the
// view's menus and dialogs, text editing, spelling and sounds. Every layer
// receives it at construction and never sees the page object's class.
// Pointers it answers are not counted; the page keeps them alive.
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "foundation/ComPtr.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "pageengine/PageEngineTypes.h"

class INotePageController;
class INotePageModel;
class IRichEditWrapper;
class ISelectedAnnotations;
class ITempFileManager;
class KXImage;
struct tagCONTEXT_MENU_SETTINGS;

class IWhiteboardPageUtilities
{
public:
    virtual ~IWhiteboardPageUtilities() = default;
    // Page units to view pixels.
    virtual float GetRawZoom() = 0;
    virtual float GetRenderZoom() { return GetRawZoom(); }
    virtual RectF TranslateFromScreenToActivePage(RectF rect) { return rect; }
    virtual RectF TranslateFromActivePageToScreen(RectF rect) { return rect; }
    virtual bool ShouldThisPageRenderFlash() { return true; }
    virtual HRESULT ExpandPage(int amount, bool scrollToBottom) = 0;
    virtual INotePageController* GetNotePageController() = 0;
    virtual INotePageModel* GetNotePageModel() = 0;
    virtual ITempFileManager* GetTempFileManager() = 0;
    virtual ISelectedAnnotations* GetSelectedAnnotations() = 0;
    [[nodiscard]] virtual HRESULT ModifyImageToHaveTransparentBackground(const COrvelFilePath& source,
                                                                         COrvelFilePath* result) = 0;
    // Page units; held back while the page's redraw lock is held.
    virtual void RequestPageRedraw(CRect rect) = 0;
    virtual void SelectedAnnotationsChanged() = 0;
    virtual bool InvokeDragAndDrop(CAnnotationArray& objects) = 0;
    virtual HRESULT OnSelectAll() = 0;
    virtual HRESULT ShowUnlockMenu(tagPOINT point) = 0;
    virtual HRESULT ShowClonerMenu(tagPOINT point) = 0;
    virtual int ShowBackgroundContextMenu(tagPOINT point) = 0;
    virtual HRESULT ShowContextMenu(tagCONTEXT_MENU_SETTINGS* settings, tagPOINT point) = 0;
    virtual bool HasFocus() = 0;
    virtual bool PromptForAColor(bool flag, DWORD current, DWORD& chosen) = 0;
    virtual HRESULT ActivateHyperlink(CAtlString& link) = 0;
    virtual HRESULT ActivateHyperlinkOnTimer(const CAtlString& link) = 0;
    virtual HRESULT OnSoundClicked(tagANNOTATION_ID id, const COrvelFilePath& sound) = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID id) = 0;
    virtual CComPtr<IRichEditWrapper> ReplaceAnnotationAndStartEditing(const CComPtr<IAnnotation4Base>& source,
                                                                       CComPtr<IAnnotation4Base>& copy) = 0;
    virtual CComPtr<IRichEditWrapper> StartEditingText(CComPtr<IAnnotation4Base>& text) = 0;
    virtual HRESULT InvokePropertiesDialog(CAnnotationArray& objects) = 0;
    virtual HRESULT InvokeHyperlinkDialog() = 0;
    virtual HRESULT InvokeSoundDialog() = 0;
    virtual void DoSpellingCheck(CAtlArray<tagANNOTATION_ID>* texts) = 0;
    virtual void SetTextAnnotationBeingSpellingChecked(tagANNOTATION_ID id) = 0;
    virtual HRESULT GetIDOfTextAnnotationBeingSpellingChecked(tagANNOTATION_ID& id) = 0;
    // True when a text edit was ended.
    virtual bool FinishAnyTextEditing() = 0;
    virtual bool IsCurrentlyTextEditing() = 0;
    virtual void GetTranslatedStringCallback(tagTSCALLBACK which, CAtlString& text) = 0;
    virtual KXImage* GetScreenShadeCloseButtonImage() = 0;
    virtual void LockPageRedraw() = 0;
    // The last unlock sends the collected redraw.
    virtual void UnlockPageRedraw() = 0;
};
