// The two faces of a page controller: INotePageController, the editing
// operations through which the page engine and the views change a page,
// and INotePageControllerUndoHelper, what undo records call to put an
// earlier state back. The slot order is the interfaces' contract.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/RectF.h"
#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/ComPtr.h"
#include "foundation/Rect.h"
#include "libVantricaDocument/DocumentTypes.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/UndoRedoRecord.h"

// Only pointers and references to these types appear below, so declarations are enough.
class CAnnotationArray;
class COrvelFilePath;
class CTemplateInfo;
class CTextPropertiesPtr;
class KXRegion;
class TiXmlElement;

// The foreground index that means "on top".
constexpr UINT kTopOfPage = 0xFFFFFFFFu;
// An undo position past every list: popping it removes nothing.
constexpr UINT kNoUndoPosition = 0xFFFFFFFFu;

// Every method is pure virtual. Those that share a signature with INotePageControllerUndoHelper
// are overridden once for both interfaces when a class derives from both.
class INotePageController
{
public:
    // Lets an owner delete a controller through this interface.
    virtual ~INotePageController() = default;

    // index is a foreground position, with kTopOfPage for the top; the handwriting grouper passes
    // ids just answered by AddToMasterList.
    [[nodiscard]] virtual HRESULT AddToForeground(tagANNOTATION_ID id, UINT index) = 0;
    // The handwriting grouper takes a stroke out of the foreground here while keeping it as a
    // member of the group that it then adds on top.
    virtual void RemoveFromForeground(tagANNOTATION_ID id) = 0;
    [[nodiscard]] virtual HRESULT DoMoveToBack(CAtlArray<tagANNOTATION_ID>& ids) = 0;
    [[nodiscard]] virtual HRESULT DoMoveToFront(CAtlArray<tagANNOTATION_ID>& ids) = 0;
    // Shares its signature with CHandwritingGrouper::AddGroupableWritingToPage. That method
    // answers E_INVALIDARG for a stroke the page does not know and E_FAIL when there is no page
    // model.
    [[nodiscard]] virtual HRESULT AddGroupableWritingToPage(tagANNOTATION_ID stroke) = 0;
    virtual void ForceGroupableWritingFinish() = 0;
    // Three eraser shapes act over the foreground: a circle given by centre and radius, a polygon
    // given by its points, or a region.
    virtual void DoEraseCircleInForegroundList(PointF centre, float radius) = 0;
    // The eraser's outline; the count is the number of points.
    virtual void DoErasePolygonInForegroundList(const PointF* points, UINT count) = 0;
    virtual void DoEraseRegionInForegroundList(KXRegion& region) = 0;
    virtual void CleanupEraserMess(float unused) = 0;
    virtual void ClearAllExceptTemplateAndLocked() = 0;
    // newID, when given, receives the id of an object that replaced the
    // changed one, or kNoAnnotationID when it was changed in place.
    [[nodiscard]] virtual HRESULT PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                        tagANNOTATION_ID* newID) = 0;
    [[nodiscard]] virtual HRESULT PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                          tagANNOTATION_ID* newID) = 0;
    [[nodiscard]] virtual HRESULT MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) = 0;
    virtual float PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom) = 0;
    virtual float PositionRotateHandle(tagANNOTATION_ID id, int x, int y, float zoom) = 0;
    virtual void DeltaRotation(tagANNOTATION_ID id, float delta) = 0;
    virtual void OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom) = 0;
    // kNoAnnotationID when the new picture object cannot be made.
    virtual tagANNOTATION_ID ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path) = 0;
    // unused1 and unused2 stay in the signature, so every caller still passes them.
    [[nodiscard]] virtual HRESULT PasteAnnotationsOnPage(CAnnotationArray& objects, PointF& point, bool lock,
                                                         bool cascade, bool unused1, bool unused2, bool centre,
                                                         CAtlArray<tagANNOTATION_ID>& newIDs) = 0;
    [[nodiscard]] virtual HRESULT UngroupForegroundAnnotation(tagANNOTATION_ID id,
                                                              CAtlArray<tagANNOTATION_ID>& members) = 0;
    // Answers the id under which the object is registered; AddToForeground then takes that id to
    // show the object.
    virtual tagANNOTATION_ID AddToMasterList(IAnnotation4Base* object) = 0;
    virtual void SetBackgroundColor(DWORD colour) = 0;
    // The pattern goes by smart pointer by value, so the callee holds its own reference during the
    // call.
    virtual void SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern) = 0;
    virtual void SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern) = 0;
    virtual void SetPageName(const CAtlString& name) = 0;
    virtual void SetScreenShade(CRect rect, DWORD type, bool snap) = 0;
    virtual void SetPageHeight(int height) = 0;
    // Loads the page from an XML element, or from template info below; both answer an HRESULT that
    // must be checked.
    [[nodiscard]] virtual HRESULT ReadPageFromXML(TiXmlElement* element) = 0;
    [[nodiscard]] virtual HRESULT LoadPageFromTemplateInfo(CTemplateInfo* info) = 0;
    // True when the page grew.
    virtual bool PositionObjectsAtEndOfMove(PointF point, CAtlArray<tagANNOTATION_ID>& ids) = 0;
    // Answers the record's position in the undo list, which
    // PopNamedUndoBecauseNothingHappened takes once later records lie above
    // it; kNoUndoPosition when nothing was recorded.
    virtual UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep) = 0;
    // These take the same property forms as PutAnnotationProperty, PutAnnotationProperties and
    // MirrorAnnotations, but for an array of ids.
    virtual void PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property) = 0;
    virtual void PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties) = 0;
    virtual void PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) = 0;
    virtual void PushBackgroundColorForUndo() = 0;
    virtual void PushPageNameForUndo() = 0;
    virtual void PushShadeStateForUndo() = 0;
    virtual void PushShadeStateForUndo(tagUNDOREDOTYPE type) = 0;
    virtual void PopLastUndoBecauseNothingHappened() = 0;
    virtual void PopNamedUndoBecauseNothingHappened(UINT index) = 0;
    virtual void ChangeDragMoveUndoToDragOffPageUndo() = 0;
    virtual void RedrawThumbnail() = 0;
    virtual void BeginUndoGrouping(tagUNDOREDOTYPE type) = 0;
    virtual void EndUndoGrouping() = 0;
    [[nodiscard]] virtual HRESULT ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                                   const CTextPropertiesPtr& richText,
                                                                   tagANNOTATION_ID* newGroup,
                                                                   tagANNOTATION_ID* newText) = 0;
    // The UI and thumbnail locks come as separate lock and unlock methods, and only
    // UnlockUIUpdates takes a redraw flag.
    virtual void RequestFullRedraw() = 0;
    virtual void LockUIUpdates() = 0;
    virtual void UnlockUIUpdates(bool redraw) = 0;
    virtual void LockThumbnailUpdates() = 0;
    virtual void UnlockThumbnailUpdates() = 0;
    virtual void RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions) = 0;
    // Takes rotation, then the edges in left, top, right, bottom order, which is the order
    // get_RawPosition answers in the grouper.
    virtual void PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right, float bottom) = 0;
};

// Declares eleven methods, each with the signature of an INotePageController method, so a class
// implementing both interfaces needs only one override of each.
class INotePageControllerUndoHelper
{
public:
    virtual ~INotePageControllerUndoHelper() = default;

    virtual void RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions) = 0;
    // newID works as in INotePageController::PutAnnotationProperty.
    [[nodiscard]] virtual HRESULT PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                        tagANNOTATION_ID* newID) = 0;
    virtual void PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right, float bottom) = 0;
    virtual void LockUIUpdates() = 0;
    virtual void UnlockUIUpdates(bool redraw) = 0;
    virtual void SetBackgroundColor(DWORD colour) = 0;
    virtual void SetPageName(const CAtlString& name) = 0;
    // Patterns arrive by value here too, so each call holds its own reference.
    virtual void SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern) = 0;
    virtual void SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern) = 0;
    virtual void SetScreenShade(CRect rect, DWORD type, bool snap) = 0;
    [[nodiscard]] virtual HRESULT MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) = 0;
};
