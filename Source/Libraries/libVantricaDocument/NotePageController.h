// CNotePageController: the one way a page's content is changed. The page
// list creates one per page beside the page's model. Every change updates
// the model, asks the document to repaint the changed area (collected into
// one request while updates are locked), refreshes the thumbnail and tells
// the document when the page grew. Undo is recorded by the push operations
// that callers invoke before a change; the records put earlier states back
// through INotePageControllerUndoHelper.
//
// Beside moving and showing objects, the controller rebuilds objects: a
// property change that alters a text's layout replaces the object by a
// changed copy, an eraser stroke replaces cut objects by their fragments
// (CEraserCleanup), and pen strokes written close together are collected
// into a group (CHandwritingGrouper).
#pragma once

#include "libVantricaDocument/HandwritingGrouper.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"

#include <functional>

class CTemplateInfo;

// Pasted objects with cascading step this far right and down each.
constexpr int kPasteCascadeStep = 30;
// Lock flags written on objects pasted locked.
constexpr LONG kPastedLockFlags = 30;

class CNotePageController : public INotePageController, public INotePageControllerUndoHelper
{
public:
    CNotePageController(IDocumentServicesForSubObjects* services, CNotePageModel* model);
    CNotePageController(const CNotePageController&) = delete;
    CNotePageController& operator=(const CNotePageController&) = delete;
    ~CNotePageController() override;

    CNotePageModel* GetPageModel() const { return m_pModel; }
    // The millisecond clock of the handwriting groups; null goes back to
    // GetTickCount.
    void SetTickSource(DWORD (*source)()) { m_handwriting.SetTickSource(source); }

    // Showing and hiding objects.
    [[nodiscard]] HRESULT AddToForeground(tagANNOTATION_ID id, UINT index) override;
    void RemoveFromForeground(tagANNOTATION_ID id) override;
    [[nodiscard]] HRESULT DoMoveToBack(CAtlArray<tagANNOTATION_ID>& ids) override;
    [[nodiscard]] HRESULT DoMoveToFront(CAtlArray<tagANNOTATION_ID>& ids) override;
    [[nodiscard]] HRESULT UngroupForegroundAnnotation(tagANNOTATION_ID id,
                                                      CAtlArray<tagANNOTATION_ID>& members) override;
    void ClearAllExceptTemplateAndLocked() override;
    tagANNOTATION_ID AddToMasterList(IAnnotation4Base* object) override;

    // Handwriting groups.
    [[nodiscard]] HRESULT AddGroupableWritingToPage(tagANNOTATION_ID stroke) override;
    void ForceGroupableWritingFinish() override;

    // Erasing.
    void DoEraseCircleInForegroundList(PointF centre, float radius) override;
    void DoErasePolygonInForegroundList(const PointF* points, UINT count) override;
    void DoEraseRegionInForegroundList(KXRegion& region) override;
    void CleanupEraserMess(float unused) override;

    // Property changes.
    [[nodiscard]] HRESULT PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                tagANNOTATION_ID* newID) override;
    [[nodiscard]] HRESULT PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                  tagANNOTATION_ID* newID) override;
    [[nodiscard]] HRESULT ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                           const CTextPropertiesPtr& richText,
                                                           tagANNOTATION_ID* newGroup,
                                                           tagANNOTATION_ID* newText) override;

    // Moving, resizing, rotating, mirroring.
    [[nodiscard]] HRESULT MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) override;
    float PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom) override;
    float PositionRotateHandle(tagANNOTATION_ID id, int x, int y, float zoom) override;
    void DeltaRotation(tagANNOTATION_ID id, float delta) override;
    void OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom) override;
    void PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right, float bottom) override;
    bool PositionObjectsAtEndOfMove(PointF point, CAtlArray<tagANNOTATION_ID>& ids) override;
    tagANNOTATION_ID ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path) override;
    [[nodiscard]] HRESULT PasteAnnotationsOnPage(CAnnotationArray& objects, PointF& point, bool lock, bool cascade,
                                                 bool unused1, bool unused2, bool centre,
                                                 CAtlArray<tagANNOTATION_ID>& newIDs) override;

    // Page settings.
    void SetBackgroundColor(DWORD colour) override;
    void SetProtectedNonRepeatingPattern(CComPtr<IAnnotation4Base> pattern) override;
    void SetProtectedRepeatingPattern(CComPtr<IAnnotation4Base> pattern) override;
    void SetPageName(const CAtlString& name) override;
    void SetScreenShade(CRect rect, DWORD type, bool snap) override;
    void SetPageHeight(int height) override;
    [[nodiscard]] HRESULT ReadPageFromXML(TiXmlElement* element) override;
    [[nodiscard]] HRESULT ReadPageFrom_PWL_or_ZRK_File(TiXmlElement* element);
    // E_INVALIDARG without a page in transit.
    [[nodiscard]] HRESULT LoadPageFromTemplateInfo(CTemplateInfo* info) override;

    // Undo.
    UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep) override;
    void PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property) override;
    void PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties) override;
    void PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) override;
    void PushBackgroundColorForUndo() override;
    void PushPageNameForUndo() override;
    void PushShadeStateForUndo() override;
    void PushShadeStateForUndo(tagUNDOREDOTYPE type) override;
    void PopLastUndoBecauseNothingHappened() override;
    void PopNamedUndoBecauseNothingHappened(UINT index) override;
    void ChangeDragMoveUndoToDragOffPageUndo() override;
    void BeginUndoGrouping(tagUNDOREDOTYPE type) override;
    void EndUndoGrouping() override;
    void RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions) override;

    // Repaint requests.
    void RedrawThumbnail() override;
    void RequestFullRedraw() override;
    void LockUIUpdates() override;
    void UnlockUIUpdates(bool redraw) override;
    void LockThumbnailUpdates() override;
    void UnlockThumbnailUpdates() override;
    void RequestRedraw(CRect rect, bool noThumbnail);
    void RequestRedraw(tagANNOTATION_ID id, bool noThumbnail);
    void SnapObjectsIntoPlace(CAtlArray<tagANNOTATION_ID>& ids);

    // The object with the id, or null (asserted against: callers pass
    // registered ids).
    CComPtr<IAnnotation4Base> FindRegistered(tagANNOTATION_ID id) const;
    // A new, empty group in the document's working folder.
    CComPtr<IAnnotation4List> NewGroup() const;

    // The steps of property changes.
    static bool PropertyChangeRequiresCloning(IAnnotation4Base* object, CAtlArray<CAnnProp*>& properties);
    [[nodiscard]] HRESULT ReplaceAnnotationWithOneWithCorrectProperties(CComPtr<IAnnotation4Base> object,
                                                                        CAtlArray<CAnnProp*>& properties,
                                                                        tagANNOTATION_ID* newID);
    static void PreserveAnnotationPropertiesAfterReplacement(CComPtr<IAnnotation4Base> oldObject,
                                                             CComPtr<IAnnotation4Base> newObject);
    bool CollectionHasNeededText(tagANNOTATION_ID group, tagANNOTATION_ID text);

protected:
    ITempFileManager* WorkingFolder() const;
    void GrowPageIfNeeded();
    // A page read's result: a failure as it is, else the whole page repainted and S_OK.
    HRESULT RepaintAfterRead(HRESULT read);
    INotePageModelUndoHelper* ModelHelper() const { return m_pModel; }
    // The record's position in the undo list.
    UINT PushRecord(CUndoRedoRecord* record);
    void EraseEach(const std::function<HRESULT(IAnnotation4Base*, CRect*)>& erase, CRect area);

    CNotePageModel* m_pModel;
    IDocumentServicesForSubObjects* m_pServices;
    int m_iUILockCount = 0;
    CRect m_pendingRedraw{0, 0, 0, 0};
    int m_iThumbnailLockCount = 0;
    CHandwritingGrouper m_handwriting{*this};
};
