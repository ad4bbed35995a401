// CGalleryNavigationHistory: the folders and special nodes a gallery window
// has shown, newest last, for its Back button. Folders, organizations and
// collections are kept by engine identifier, so that an entry survives a
// rebuild of the gallery model and one whose object was deleted meanwhile
// is skipped; the single long-lived special objects (the search results,
// the online resources...) are kept by pointer, and a search entry also
// keeps its text, which is searched again when the entry is gone back to.
//
// A fixed table of items is allocated once and recycled: when it is nearly
// full the oldest half is dropped. There is no forward command; an entry
// left above the current one by Back is only reused when the same object
// is shown next. Main thread; the caller holds the gallery's read access.
#pragma once

#include "foundation/AtlString.h"
#include "shell/NonCopyable.h"

#include <cstdint>

struct CGalleryObject;

class CGalleryNavigationHistory : private CNonCopyable
{
public:
    class HistoryItem : private CNonCopyable
    {
    public:
        HistoryItem();
        virtual ~HistoryItem();

        // Records the object: a folder, organization or collection by
        // identifier; the search results with the current search text; any
        // other object by pointer.
        void Activate(CGalleryObject* object);
        void Deactivate();
        bool IsActive() const { return m_active != 0; }
        // The recorded object; for the search results the recorded text is
        // set again (which starts that search); none when the recorded
        // folder no longer exists.
        CGalleryObject* GetObject();
        // The recorded object, found without side effects.
        CGalleryObject* FindObject() const;
        const CAtlString& GetIdentifier() const { return m_identifier; }
        const CAtlString& GetTitle() const { return m_title; }
        const CAtlString& GetSearchText() const { return m_searchText; }

    private:
        int32_t m_active = 0;
        CAtlString m_identifier;
        CAtlString m_title;
        CAtlString m_searchText;
        CGalleryObject* m_pObject = nullptr;
    };

    static constexpr uint32_t kCapacity = 50;

    CGalleryNavigationHistory();
    virtual ~CGalleryNavigationHistory();

    bool CanGoBack() const { return m_count >= 2; }
    void RemoveAll();
    // Records a newly shown object (nothing for none).
    void Navigate(CGalleryObject* object);
    // Goes back past n further entries: the entry to show, which showing
    // records again; entries whose objects were deleted are skipped. None
    // when nothing older exists.
    CGalleryObject* Back(unsigned long n);
    // Drops the oldest half of the table once it is nearly full.
    void Scroll();

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    // The item at the index (below the capacity).
    const HistoryItem& ItemAt(uint32_t index) const { return *m_ppItems[index]; }

private:
    HistoryItem** m_ppItems = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = kCapacity;
};
