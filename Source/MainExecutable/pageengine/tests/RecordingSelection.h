// A selection for layer tests: a list of objects, each change written to a
// log; every question about the selection answers "no", except the text
// objects and the lock the test gives it.
#pragma once

#include "annotations/IAnnotation4Base.h"
#include "pageengine/SelectedAnnotations.h"
#include "pageengine/TestSupport/RecordingDoubles.h"

#include <string>
#include <vector>

// The annotation's ID as decimal text, taken through GetAnnotationIDForAnn, for use in log lines.
inline std::string IdText(IAnnotation4Base* object)
{
    return std::to_string(GetAnnotationIDForAnn(object));
}

// The vector objects is the selection. GetCount and GetAt read it, AddSelection appends to it, and
// UnselectAll empties it together with textIDs. Select and AddSelectionActive only write to the
// log and leave the list as it is.
class CRecordingSelection : public ISelectedAnnotations
{
public:
    // The log is held by reference and must outlive the selection.
    explicit CRecordingSelection(CallLog& log) : m_log(log) {}

    // The vector's size narrowed to the interface's unsigned int.
    unsigned int GetCount() override { return static_cast<unsigned int>(objects.size()); }
    // True when any bit of the mask is also set in lockFlags. For example, flags 6 with mask 2
    // gives true, and mask 8 gives false. The second argument is ignored.
    bool IsLockedSelection(int lockMask, bool) override { return (lockFlags & lockMask) != 0; }
    bool IsClonerSelection() override { return false; }
    // An index past the end gives an empty pointer instead of reading outside the vector.
    CComPtr<IAnnotation4Base> GetAt(unsigned int index) override
    {
        return index < objects.size() ? objects[index] : CComPtr<IAnnotation4Base>();
    }
    // Logs first and then clears both lists. lockFlags is left as it was.
    void UnselectAll() override
    {
        m_log.push_back("UnselectAll");
        objects.clear();
        textIDs.clear();
    }
    // Only logs. The IDs are ignored, so GetCount does not change.
    void Select(CAtlArray<tagANNOTATION_ID>&) override { m_log.push_back("Select"); }
    // Appends without checking for duplicates: adding the same object twice counts it twice.
    void AddSelection(IAnnotation4Base* object) override
    {
        m_log.push_back("AddSelection " + IdText(object));
        objects.emplace_back(object);
    }
    // Logs the flags in decimal but does not add the object, so GetCount stays the same.
    void AddSelectionActive(IAnnotation4Base* object, unsigned int flags, tagPOINT) override
    {
        m_log.push_back("AddSelectionActive " + IdText(object) + " " + std::to_string(flags));
    }
    void Unselect(IAnnotation4Base*) override {}
    // Answers false even for an object that is in objects.
    bool IsSelected(IAnnotation4Base*) override { return false; }
    void ForceRedraw() override {}
    // Appends to the caller's array without clearing it, so entries already in ids are kept.
    void GetSelectedTextAnnotations(CAtlArray<tagANNOTATION_ID>& ids) override
    {
        for (const tagANNOTATION_ID id : textIDs)
            ids.Add(id);
    }
    void GetSelectedAnnotations(CAnnotationArray&) override {}
    // All four role accessors hand out the one m_roles member, so the references stay valid only
    // while this selection lives.
    ISelectionArrangement& Arrangement() override { return m_roles; }
    ISelectionPropertyQueries& PropertyQueries() override { return m_roles; }
    ISelectionFlashQueries& FlashQueries() override { return m_roles; }
    ISelectionRecognition& Recognition() override { return m_roles; }

    // Each CComPtr holds its own reference to the object for as long as the entry stays in the
    // list.
    std::vector<CComPtr<IAnnotation4Base>> objects;
    // What GetSelectedTextAnnotations answers, and the lock flags that
    // IsLockedSelection tests the mask against.
    std::vector<tagANNOTATION_ID> textIDs;
    // Zero by default, so IsLockedSelection answers false for every mask until the test sets bits.
    LONG lockFlags = 0;

private:
    // Every command and question by topic: nothing done, every answer no.
    class CNoRoles : public ISelectionArrangement,
                     public ISelectionPropertyQueries,
                     public ISelectionFlashQueries,
                     public ISelectionRecognition
    {
    public:
        bool CanMoveForward() override { return false; }
        bool CanMoveBackward() override { return false; }
        HRESULT DoMoveToFront() override { return E_NOTIMPL; }
        HRESULT DoMoveToBack() override { return E_NOTIMPL; }
        HRESULT DoMoveForward() override { return E_NOTIMPL; }
        HRESULT DoMoveBackward() override { return E_NOTIMPL; }
        bool CanGroup() override { return false; }
        bool HasGroupedItems() override { return false; }
        HRESULT DoGroup() override { return E_NOTIMPL; }
        HRESULT DoUngroup() override { return E_NOTIMPL; }
        void DoClone() override {}
        HRESULT MirrorSelectedItems(PROPERTYID) override { return E_NOTIMPL; }
        bool HasTextAnnotations() override { return false; }
        void GetSelectedAnnotationTypes(CAtlArray<ANNOTATION_TYPE>&) override {}
        bool IsOnlyNoPropertyAnns() override { return false; }
        bool HasSoundAndObjectLaunchAnns() override { return false; }
        bool HasLinkAndObjectLaunchAnns() override { return false; }
        void ModifyImageBackgroundTransparency() override {}
        HRESULT InvokePropertyDlg() override { return E_NOTIMPL; }
        bool HasFlashAnnotations() override { return false; }
        bool HasVideoAnnotations() override { return false; }
        bool HasFlashOrVideoAnnotations() override { return false; }
        bool CanRecognize() override { return false; }
        HRESULT OnRecognize() override { return E_NOTIMPL; }
        HRESULT OnRecognize(unsigned int, const CAtlString&) override { return E_NOTIMPL; }
        // Returns a default Ticket. The callback parameter is unnamed and never stored, so it is
        // never called.
        IInkReadingQueue::Ticket ReadCandidatesLater(RecognitionCandidatesDone) override
        {
            return IInkReadingQueue::Ticket();
        }
    };

    CallLog& m_log;
    // One object serves as the arrangement, property, flash and recognition roles.
    CNoRoles m_roles;
};
