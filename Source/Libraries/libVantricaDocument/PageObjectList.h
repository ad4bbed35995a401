// CPageObjectList: the objects of one page: the registry of every object
// ever placed on the page (so that undo can bring any earlier page back
// from a list of ids), and the ids of the objects shown, in stacking order.
// Part of the page model (CNotePageModel), which owns one.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/AnnotationTypes.h"
#include "annotations/IAnnotation4Base.h"
#include "foundation/AtlArray.h"
#include "foundation/ComPtr.h"
#include "libVantricaDocument/DocumentServices.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

// One object's placement in a page snapshot for undo.
struct tagUNDOPOS
{
    tagANNOTATION_ID id = kNoAnnotationID;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float rotation = 0.0f;
    // Straight lines only.
    LONG lineDirection = 0;
    bool mirroredTopBottom = false;
    bool mirroredLeftRight = false;
};

class CPageObjectList
{
public:
    explicit CPageObjectList(IDocumentServicesForSubObjects* services) : m_pServices(services) {}

    // Gives the object (and the members of a group that have none) a new id
    // and keeps it; the object is not shown yet. kNoAnnotationID for null.
    tagANNOTATION_ID AddToMasterList(IAnnotation4Base* object);
    CComPtr<IAnnotation4Base> FindInMasterList(tagANNOTATION_ID id) const;
    // Registers the object and shows it on top as it was read, marks and
    // all; kNoAnnotationID for null.
    tagANNOTATION_ID AddShown(IAnnotation4Base* object);
    // False only when no Flash movie or video was ever registered on the
    // page: then no object on it can answer for live Flash content.
    bool MayHoldFlashObjects() const { return m_flashRegistered; }
    // Forgets every object, shown or not (the page is rebuilt).
    void Clear();

    // Index 0 is the bottom; an index past the top appends.
    [[nodiscard]] HRESULT AddToForeground(tagANNOTATION_ID id, UINT index);
    void RemoveFromForeground(tagANNOTATION_ID id);
    // Shows exactly these registered objects, in this order.
    void RestorePageStateForUndo(const CAtlArray<tagANNOTATION_ID>& ids);
    // The group's members take its place in the stacking order.
    [[nodiscard]] HRESULT UngroupForegroundAnnotation(tagANNOTATION_ID group, CAtlArray<tagANNOTATION_ID>& members);
    void ClearAllExceptTemplateAndLocked();

    UINT GetForegroundAnnotationCount() const { return m_foreground.GetCount(); }
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByIndex(UINT index) const;
    // The ids of the shown objects, bottom first; valid until the page changes.
    const CAtlArray<tagANNOTATION_ID>& GetForegroundIDs() const { return m_foreground; }
    // The topmost object the point hits (ids in exclude are skipped); the
    // part hit goes to result.
    CComPtr<IAnnotation4Base> GetForegroundAnnotationByPoint(tagPOINT point, float zoom, DWORD flags, HITTEST* result,
                                                             const CAtlArray<tagANNOTATION_ID>* exclude) const;
    // 0xFFFFFFFF when absent.
    UINT GetForegroundAnnotationIndex(IAnnotation4Base* object) const;
    UINT GetForegroundAnnotationIndex(tagANNOTATION_ID id) const;
    bool IsInForegroundList(tagANNOTATION_ID id) const;
    bool IsItemLocked(tagANNOTATION_ID id) const;
    // strict: a locked object counts too.
    bool HasShownObjects(bool strict) const;
    // The shown objects, bottom first.
    void GetAnnotationArray(CAnnotationArray& objects) const;
    // The lowest edge of the shown objects, at least start.
    int LowestContent(int start) const;

    bool IsPageLinkOnPage(const tagPAGEID& page) const;
    bool IsAttachmentLinkOnPage(const CAtlArray<CAtlString>& names) const;

    // The shown ids and the placement of each shown object (of the members
    // of groups too, with recurse).
    void SavePageStateForUndo(CAtlArray<tagANNOTATION_ID>& ids, CAtlArray<tagUNDOPOS>& positions, bool recurse) const;

private:
    // Holds one reference to every object ever registered on the page,
    // sorted by id. Ids are handed out in increasing order, so registering
    // appends; a flat array keeps a lookup, or a walk over thousands of
    // objects, within a few cache lines instead of a tree node per object.
    using MasterEntry = std::pair<tagANNOTATION_ID, CComPtr<IAnnotation4Base>>;
    // The entry of `id`, or the end.
    std::vector<MasterEntry>::const_iterator FindEntry(tagANNOTATION_ID id) const;
    void AppendUndoPositions(IAnnotation4Base* object, tagANNOTATION_ID id, CAtlArray<tagUNDOPOS>& positions,
                             bool recurse) const;
    // The link of each shown object, from the top down, until visit answers
    // true.
    template <class Visit>
    bool AnyForegroundLink(Visit visit) const;
    // The stacking order, for a change: every change goes through here, so
    // that the places below are made anew when next asked for.
    CAtlArray<tagANNOTATION_ID>& ChangeForeground();

    IDocumentServicesForSubObjects* m_pServices;
    CAtlArray<tagANNOTATION_ID> m_foreground;
    // Where each shown id stands in m_foreground, made when first asked for
    // after a change: keeping a selection of thousands of objects in
    // stacking order asks for thousands of places, each a walk of the page
    // without it. Pages are drawn on several threads at once, hence the
    // lock.
    mutable std::mutex m_placesLock;
    mutable std::unordered_map<tagANNOTATION_ID, UINT> m_places;
    mutable bool m_placesValid = false;
    // A place was asked for since the last change (answered by a walk).
    mutable bool m_placesAsked = false;
    std::vector<MasterEntry> m_masterList;
    // A Flash movie or video is or was in m_masterList (entries leave it
    // only all at once, which clears this too).
    bool m_flashRegistered = false;
};
