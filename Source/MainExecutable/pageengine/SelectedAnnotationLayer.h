// CSelectedAnnotationLayer: the page's selection. It keeps the identifiers of
// the objects the user picked with the selection tool, ordered by stacking
// order (topmost first), paints their selection decoration over everything
// below, tells which part of the selection lies under a point, and empties
// the selection when the tool changes and before undo and redo. Other layers,
// the tools and the page reach the selection through ISelectedAnnotations.
//
// With the selection tool the selection is also handled directly: a click
// on a selected body narrows the selection to it (Command-click removes it),
// a drag of the body hands the selection to the drag-and-drop layer, the
// handles resize and rotate, the context button opens the object menu, the
// arrow keys nudge, and the pointer and keys inside a selected Flash object
// go to its movie.
//
// The commands that arrange the selection (stacking order, groups, clones,
// deleting, mirroring) are carried out by its CSelectionArranger, the
// handle drags by its CSelectionHandleDragger; its properties, recognition,
// menus and the questions about Flash objects by small classes of their
// own.
//
// The selection holds identifiers, not objects (CSelectionList): every
// look-up goes to the page model again, so an object that has left the page
// is simply skipped.
#pragma once

#include "activecontent/FlashAnnotation.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "pageengine/PageLayer.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/SelectionArranger.h"
#include "pageengine/SelectionContextMenu.h"
#include "pageengine/SelectionFlashQueries.h"
#include "pageengine/SelectionHandleDragger.h"
#include "pageengine/SelectionList.h"
#include "pageengine/SelectionProperties.h"
#include "pageengine/SelectionRecognition.h"
#include "pageengine/SelectionWindowControl.h"
#include "pageengine/WhiteboardPageUtilities.h"

#include <memory>

class CDragAndDropLayer;
class CForegroundLayer;
class IDocumentUIState;
class IToolManager;

// What the hit test asks of every selected object: body, rotate handle,
// context button, link, sound and Flash content always; the resize handle
// only when a single object is selected.
constexpr DWORD kSelectionHitMaskOne = 0x5F2;
constexpr DWORD kSelectionHitMaskMany = 0x5E2;
// The decoration drawn around every selected object: frame always, then
// resize handle, rotate handle and context button by these bits.
constexpr DWORD kSelectionDecorationOne = 0x70;
constexpr DWORD kSelectionDecorationMany = 0x60;

class CSelectedAnnotationLayer : public CPageLayer, public CSelectionList
{
public:
    CSelectedAnnotationLayer(IToolManager* tools, IDocumentUIState* state, IWhiteboardPageUtilities* utilities,
                             CForegroundLayer* foreground, CPageLayer* next);
    ~CSelectedAnnotationLayer() override;

    void SetDragDropLayer(CDragAndDropLayer* layer) { m_pDragDropLayer = layer; }
    // Hosted content moves, resizes, closes and frames its own object
    // through the window-control component, which the selection listens to
    // through this object.
    CSelectionWindowControl& GetWindowControl() { return m_windowControl; }

    // CPageLayer
    bool WantDragStart(tagPOINT pt) override;
    HRESULT OnLButtonDragStart(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    void RefreshBackingStore(KXGraphicsContext& ctx, const tagRECT& dirty) override;
    HRESULT OnLButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action) override;
    HRESULT OnLButtonUp(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    void OnCurrentToolChanged(TOOL tool, int stream) override;
    HRESULT OnMouseMove(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt) override;
    HRESULT SetCursor(IPlatformServices* services, tagPOINT pt) override;
    HRESULT OnRButtonDown(UINT flags, tagPOINT pt) override;
    UINT GetSelectedAnnotationCount() override;
    // The common value over the selection: S_OK when every object that has
    // the property agrees, S_FALSE (record marked mixed) when they differ,
    // E_NOTIMPL when none has it, E_UNEXPECTED on an empty selection.
    HRESULT GetSelectedItemsProperty(CAnnProp* prop) override;
    // Deletes the selected objects; with nothing selected the call goes
    // below.
    HRESULT OnDelete() override;
    HRESULT OnKeyDown(UINT key, UINT flags) override;
    HRESULT OnKeyUp(UINT key, UINT flags) override;
    HRESULT CreateFromChar(tagPOINT pt, UINT ch) override;
    bool OnOverrideUndo() override;
    bool OnOverrideRedo() override;

    // Both bases: the chain's questions and the selection interface.
    bool IsLockedSelection(int lockMask, bool exact) override;
    bool IsClonerSelection() override;
    void Select(CAtlArray<tagANNOTATION_ID>& ids) override;

    // ISelectedAnnotations
    void UnselectAll() override;
    void AddSelection(IAnnotation4Base* object) override;
    void AddSelectionActive(IAnnotation4Base* object, unsigned int flags, tagPOINT point) override;
    void Unselect(IAnnotation4Base* object) override;
    void ForceRedraw() override;

    // The properties of the selection (the chain's calls).
    HRESULT PutSelectedItemsProperty(const CAnnProp& prop) override
    {
        return m_properties.PutSelectedItemsProperty(prop);
    }
    HRESULT PutSelectedItemsProperties(CAtlArray<CAnnProp*>& props) override
    {
        return m_properties.PutSelectedItemsProperties(props);
    }
    HRESULT PutSelectedItemsLinkProperties(const CAtlString& link, const CAtlString& text, int option) override
    {
        return m_properties.PutSelectedItemsLinkProperties(link, text, option);
    }

    // The selection's commands and questions by topic.
    ISelectionArrangement& Arrangement() override { return m_arranger; }
    ISelectionPropertyQueries& PropertyQueries() override { return m_properties; }
    ISelectionFlashQueries& FlashQueries() override { return m_flashQueries; }
    ISelectionRecognition& Recognition() override { return m_recognition; }

    // The selection's menu at a point (page units).
    void InvokeRightClickMenu(tagPOINT pt)
    {
        CSelectionContextMenu(m_pUtilities, m_pToolManager, *this).InvokeRightClickMenu(pt);
    }

    // The topmost selected object under pt and the part of it that was hit
    // (kind); no object and HITTEST_NONE when the selection is not hit, or
    // when a lock of any selected object forbids the handle under pt.
    CComPtr<IAnnotation4Base> CheckForHit(tagPOINT pt, HITTEST* kind);
    // Replaces the selection without repainting or deactivating the objects
    // that leave it; only the new objects are announced.
    void SelectTheseAnnotations(CAtlArray<tagANNOTATION_ID>& ids);

    // What the last selection-tool button-down hit (HITTEST_FLASH_CONTENT
    // while a selected Flash object's content takes the pointer).
    HITTEST GetHitKind() const { return m_hitKind; }

    // True when the selection's body, link or sound is under pt and the
    // selection may move (a cloner always may: its drag makes copies).
    bool WantDragStartThisLayerOnly(tagPOINT pt);
    // Moves every selected object by (dx, dy) page units, recording no undo
    // step; E_FAIL when nothing is selected or a selected object may not
    // move.
    [[nodiscard]] HRESULT TinyMoveWithArrowKeys(int dx, int dy);
    // The handle drags of the selection tool.
    const CSelectionHandleDragger& HandleDragger() const { return m_handles; }

    // A resize of the frame of a movie (content id target) through its own
    // window: the handle drag follows the pointer from where the last
    // button-down hit nothing of the selection until the stop.
    void StartContentResize(int target);
    void StopContentResize();

private:
    friend class CSelectionWindowControl;

    // The button-down of any tool that no part of the selection took.
    HRESULT OnLButtonDownElsewhere(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action);
    HRESULT OnBodyButtonDown(short stream, KXGraphicsContext& ctx, UINT flags, tagPOINT pt, CURSORACTION& action,
                             IAnnotation4Base* object);

    IToolManager* m_pToolManager;
    CComPtr<IFlashAnnotation> m_pActiveFlash;
    CDragAndDropLayer* m_pDragDropLayer = nullptr;
    HITTEST m_hitKind = HITTEST_NONE;
    bool m_bPressedOnEmptySpace = false;
    CSelectionHandleDragger m_handles;
    CSelectionArranger m_arranger;
    CSelectionProperties m_properties{m_pUtilities, *this};
    CSelectionFlashQueries m_flashQueries{*this};
    CSelectionRecognition m_recognition{m_pUtilities, m_pToolManager, this};
    // Last, so that it stops listening before the other members go.
    CSelectionWindowControl m_windowControl;
};
