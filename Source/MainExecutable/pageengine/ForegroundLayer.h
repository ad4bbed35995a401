// CForegroundLayer: the layer that owns the page's objects as the user sees
// them. It paints the foreground objects bottom-first with their link and
// sound badges, answers the pointer events every higher layer passed on
// (Flash hover, link and sound buttons, plain and right clicks, drags of
// objects), takes sound drops onto pictures, and is the redraw sink of the
// objects with live content, which it hooks up the first time it paints
// them.
#pragma once

#include "annotations/AnnotationActiveContent.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlMap.h"
#include "foundation/ComPtr.h"
#include "pageengine/ForegroundIndex.h"
#include "pageengine/PageLayer.h"
#include "pageengine/WhiteboardPageUtilities.h"

class CDragAndDropLayer;
class IAppWindowInformation;
class INotePageModel;
class ISelectedAnnotations;
class IToolManager;

class CForegroundLayer : public CPageLayer, public IRedrawAdvise
{
public:
    CForegroundLayer(IAppWindowInformation* appWindow, IToolManager* toolManager, IWhiteboardPageUtilities* page,
                     CPageLayer* lower);
    // Lets go of every object it hooked up before the chain below goes.
    ~CForegroundLayer() override;

    void SetDragDropLayer(CDragAndDropLayer* layer) { m_pDragDropLayer = layer; }
    // Tells the object it leaves the page's care and forgets it.
    void UnhookAnnotationSinks(tagANNOTATION_ID id);

    // Part of the page (page units) changed and will be repainted: objects
    // that were there are looked at again before the next paint.
    void NoteChangedArea(const tagRECT& area);
    // The index the layer paints from.
    const CForegroundIndex& GetIndex() const { return m_index; }

    // IRedrawAdvise
    void RequestRedraw(uint32_t annotationId) override;

    bool WantDragStart(tagPOINT pt) override;
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    HRESULT HandleDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt, const COrvelFilePathArray& files) override;
    bool IsDropOnContainer(ZRK_DRAG_TYPE type, tagPOINT pt) override;
    void OnDragLeave() override;
    int32_t OnDragOver(ZRK_DRAG_TYPE type, bool copy, tagPOINT pt) override;
    HRESULT SelectAll() override;
    HRESULT SelectAllLocked() override;
    HRESULT OnAppActive(bool active) override;

    // The object highlighted as the target of a sound drag; empty when none.
    const CComPtr<IAnnotation4Base>& GetDropTarget() const { return m_pDropTarget; }

private:
    INotePageModel* Model() const;
    ISelectedAnnotations* Selection() const;
    // The topmost foreground object whose test with the mask hits pt, and
    // the part hit (HITTEST_NONE with no object).
    CComPtr<IAnnotation4Base> HitTest(tagPOINT pt, DWORD mask, HITTEST& kind,
                                      const CAtlArray<tagANNOTATION_ID>* exclude = nullptr);
    void HookupAnnotationSinksIfNeeded(IAnnotation4Base* object);
    void UnhookAllAnnotationSinks();
    HRESULT ActivateLink(IAnnotation4Base* object, tagPOINT pt);
    HRESULT PlaySound(IAnnotation4Base* object, tagPOINT pt);
    bool WantDragStartThisLayerOnly(tagPOINT pt);
    CComPtr<IAnnotation4Base> FindDropAnnotationAtPoint(tagPOINT pt);
    // Drops the highlight and repaints where it was.
    void ClearDropTarget();
    // Selects every foreground object whose lock flags are (not) 0.
    HRESULT SelectAllWhere(bool locked);

    IAppWindowInformation* m_pAppWindowInformation;
    CDragAndDropLayer* m_pDragDropLayer = nullptr;
    IWhiteboardPageUtilities* m_pPageUtilities;
    IToolManager* m_pToolManager;
    // Every foreground object examined so far, by identifier: true when its
    // live content was hooked up, false when it has none.
    CAtlMap<ULONG, bool> m_mapHookedSinks{17, 0.75f, 0.25f, 2.25f, 10};
    CComPtr<IAnnotation4Base> m_pDropTarget;
    // The shown objects by area: a paint reads only those that may reach it.
    CForegroundIndex m_index;
};
