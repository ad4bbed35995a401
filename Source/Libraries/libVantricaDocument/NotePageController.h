// CNotePageController: the one way a page's content is changed. The page
// list creates one per page beside the page's model. Every change updates
// the model, asks the document to repaint the changed area (CPageRepaint,
// which collects the requests while updates are locked and refreshes the
// thumbnail) and tells the document when the page grew. Undo is recorded by
// the push operations that callers invoke before a change (CPageUndoPushes);
// the records put earlier states back through INotePageControllerUndoHelper.
//
// Beside moving and showing objects, the controller rebuilds objects: a
// property change that alters a text's layout replaces the object by a
// changed copy (CPagePropertyChanges), an eraser stroke replaces cut objects
// by their fragments (CEraserCleanup), and pen strokes written close
// together are collected into a group (CHandwritingGrouper). Its interface
// operations forward to these parts where the job is theirs.
#pragma once

#include "libVantricaDocument/HandwritingGrouper.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/NotePageModel.h"
#include "libVantricaDocument/PagePropertyChanges.h"
#include "libVantricaDocument/PageRepaint.h"
#include "libVantricaDocument/PageUndoPushes.h"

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
    ~CNotePageController() override;

    CNotePageModel* GetPageModel() const { return m_pModel; }
    // The parts.
    CPageRepaint& Repaint() { return m_repaint; }
    CHandwritingGrouper& Handwriting() { return m_handwriting; }

    // Showing and hiding objects.
    [[nodiscard]] HRESULT AddToForeground(tagANNOTATION_ID id, UINT index) override;
    void RemoveFromForeground(tagANNOTATION_ID id) override;
    [[nodiscard]] HRESULT DoMoveToBack(CAtlArray<tagANNOTATION_ID>& ids) override;
    [[nodiscard]] HRESULT DoMoveToFront(CAtlArray<tagANNOTATION_ID>& ids) override;
    [[nodiscard]] HRESULT UngroupForegroundAnnotation(tagANNOTATION_ID id,
                                                      CAtlArray<tagANNOTATION_ID>& members) override;
    void ClearAllExceptTemplateAndLocked() override;
    tagANNOTATION_ID AddToMasterList(IAnnotation4Base* object) override;
    // The object with the id, or null.
    CComPtr<IAnnotation4Base> FindRegistered(tagANNOTATION_ID id) const;
    // A new, empty group in the document's working folder.
    CComPtr<IAnnotation4List> NewGroup() const;

    // Handwriting groups.
    [[nodiscard]] HRESULT AddGroupableWritingToPage(tagANNOTATION_ID stroke) override
    {
        return m_handwriting.AddGroupableWritingToPage(stroke);
    }
    void ForceGroupableWritingFinish() override { m_handwriting.Release(); }

    // Erasing.
    void DoEraseCircleInForegroundList(PointF centre, float radius) override;
    void DoErasePolygonInForegroundList(const PointF* points, UINT count) override;
    void DoEraseRegionInForegroundList(KXRegion& region) override;
    void CleanupEraserMess(float unused) override;

    // Property changes.
    [[nodiscard]] HRESULT PutAnnotationProperty(tagANNOTATION_ID id, const CAnnProp& property,
                                                tagANNOTATION_ID* newID) override;
    [[nodiscard]] HRESULT PutAnnotationProperties(tagANNOTATION_ID id, CAtlArray<CAnnProp*>& properties,
                                                  tagANNOTATION_ID* newID) override
    {
        return m_properties.PutAnnotationProperties(id, properties, newID);
    }
    [[nodiscard]] HRESULT ReplaceTextAnnotationInsideGroup(tagANNOTATION_ID group, tagANNOTATION_ID text,
                                                           const CTextPropertiesPtr& richText,
                                                           tagANNOTATION_ID* newGroup,
                                                           tagANNOTATION_ID* newText) override
    {
        return m_properties.ReplaceTextAnnotationInsideGroup(group, text, richText, newGroup, newText);
    }
    tagANNOTATION_ID ReplaceImageFile(tagANNOTATION_ID id, const COrvelFilePath& path) override
    {
        return m_properties.ReplaceImageFile(id, path);
    }

    // Moving, resizing, rotating, mirroring.
    [[nodiscard]] HRESULT MirrorAnnotations(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) override;
    float PositionResizeHandle(tagANNOTATION_ID id, int x, int y, bool proportional, float zoom) override;
    float PositionRotateHandle(tagANNOTATION_ID id, int x, int y, float zoom) override;
    void DeltaRotation(tagANNOTATION_ID id, float delta) override;
    void OffsetAnnotation(tagANNOTATION_ID id, float dx, float dy, float zoom) override;
    void PutPosition(tagANNOTATION_ID id, float rotation, float left, float top, float right, float bottom) override;
    bool PositionObjectsAtEndOfMove(PointF point, CAtlArray<tagANNOTATION_ID>& ids) override;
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
    UINT PushPageStateForUndo(tagUNDOREDOTYPE type, bool keep) override
    {
        return m_undo.PushPageStateForUndo(type, keep);
    }
    void PushPropertyForUndo(CAtlArray<tagANNOTATION_ID>& ids, const CAnnProp& property) override
    {
        m_undo.PushPropertyForUndo(ids, property);
    }
    void PushPropertiesForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<CAnnProp*>& properties) override
    {
        m_undo.PushPropertiesForUndo(ids, properties);
    }
    void PushMirrorForUndo(CAtlArray<tagANNOTATION_ID>& ids, PROPERTYID property) override
    {
        m_undo.PushMirrorForUndo(ids, property);
    }
    void PushBackgroundColorForUndo() override { m_undo.PushBackgroundColorForUndo(); }
    void PushPageNameForUndo() override { m_undo.PushPageNameForUndo(); }
    void PushShadeStateForUndo() override { m_undo.PushShadeStateForUndo(); }
    void PushShadeStateForUndo(tagUNDOREDOTYPE type) override { m_undo.PushShadeStateForUndo(type); }
    void PopLastUndoBecauseNothingHappened() override { m_undo.PopLastUndoBecauseNothingHappened(); }
    void PopNamedUndoBecauseNothingHappened(UINT index) override { m_undo.PopNamedUndoBecauseNothingHappened(index); }
    void ChangeDragMoveUndoToDragOffPageUndo() override { m_undo.ChangeDragMoveUndoToDragOffPageUndo(); }
    void BeginUndoGrouping(tagUNDOREDOTYPE type) override { m_undo.BeginUndoGrouping(type); }
    void EndUndoGrouping() override { m_undo.EndUndoGrouping(); }
    void RestorePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions) override;

    // Repaint requests.
    void RedrawThumbnail() override { m_repaint.RedrawThumbnail(); }
    void RequestFullRedraw() override { m_repaint.RequestFullRedraw(); }
    void LockUIUpdates() override { m_repaint.LockUIUpdates(); }
    void UnlockUIUpdates(bool redraw) override { m_repaint.UnlockUIUpdates(redraw); }
    void LockThumbnailUpdates() override { m_repaint.LockThumbnailUpdates(); }
    void UnlockThumbnailUpdates() override { m_repaint.UnlockThumbnailUpdates(); }

private:
    CNotePageModel* m_pModel;
    IDocumentServicesForSubObjects* m_pServices;
    CPageRepaint m_repaint;
    CPageUndoPushes m_undo;
    CPagePropertyChanges m_properties{*this, m_pServices};
    CHandwritingGrouper m_handwriting{*this};
};
