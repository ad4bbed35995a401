// CGallerySearchHistory: the texts the user searched for lately, newest
// first and at most 40, kept in the user's gallery preferences ("Item1",
// "Item2"... under "Recent Search Items") so that the next session offers
// them again. Used on the main thread.
#pragma once

#include "gallery/text/GalleryStringCollection.h"

class CGallerySearchHistory
{
public:
    // Reads the stored texts, up to the first empty one.
    CGallerySearchHistory();
    ~CGallerySearchHistory();
    CGallerySearchHistory(const CGallerySearchHistory&) = delete;
    CGallerySearchHistory& operator=(const CGallerySearchHistory&) = delete;

    // The texts, newest first.
    CGalleryStringEnumerator GetEnumerator() const;
    uint32_t GetCount() const { return m_pItems != nullptr ? m_pItems->GetCount() : 0; }
    // Puts the text first (taking out its earlier entries and, beyond the
    // most kept, the oldest), stores the list and tells the observers
    // (notification 6).
    void Add(const char16_t* text);
    // Forgets every text, in the store too; nobody is told.
    void RemoveAll();

    static constexpr const char16_t* PREFERENCES_KEY_NAME = u"Recent Search Items";
    static constexpr const char16_t* PREFERENCES_VALUE_NAME_FORMAT = u"Item%01d";
    static constexpr uint32_t MaxItems = 40;

private:
    // Stores the text as value "Item<number>".
    static void Write(uint32_t number, const char16_t* text);

    CGalleryStringCollection* m_pItems = nullptr;
};
