/*
 * Holds the recent search texts in a string list mirrored to numbered preference values. The
 * constructor reads Item1 onward until the first empty value. Add edits the list, writes the value
 * of each of its texts and blanks the values after them. RemoveAll blanks every value.
 */
#include "gallery/model/GallerySearchHistory.h"

#include "foundation/Check.h"
#include "foundation/PreferenceStore.h"
#include "gallery/model/Gallery.h"

namespace {

CAtlString HistoryKey()
{
    CAtlString key(CGallery::PreferencesPath);
    key += u"\\";
    key += CGallerySearchHistory::PREFERENCES_KEY_NAME;
    return key;
}

CAtlString ValueName(uint32_t number)
{
    CAtlString name;
    // For example, number 3 gives "Item3" and 12 gives "Item12"; a width of one never pads.
    name.Format(CGallerySearchHistory::PREFERENCES_VALUE_NAME_FORMAT, int(number));
    return name;
}

} // namespace

CGallerySearchHistory::CGallerySearchHistory()
{
    if (FAILED(CGalleryStringCollection::CreateInstance(&m_pItems)))
        return;
    // Reading stops at the first empty value or failed copy, so texts stored after a gap are never
    // loaded.
    for (uint32_t number = 1; number <= MaxItems; ++number) {
        ULONG status = kPreferenceNotFound;
        const CAtlString text = GetPreferenceString(kUserPreferences, HistoryKey(), ValueName(number), CAtlString(),
                                                    &status, CAtlString(CGallery::PreferenceFile));
        if (text.IsEmpty())
            break;
        char16_t* copy = nullptr;
        if (FAILED(CGallery::AllocateString(text.GetString(), &copy)))
            break;
        // The copy is freed here only when Add fails, and reading then stops.
        if (FAILED(m_pItems->Add(copy, true))) {
            CGallery::FreeString(&copy);
            break;
        }
    }
}

CGallerySearchHistory::~CGallerySearchHistory()
{
    CGalleryStringCollection::DeleteInstance(&m_pItems);
}

CGalleryStringEnumerator CGallerySearchHistory::GetEnumerator() const
{
    return m_pItems != nullptr ? m_pItems->GetEnumerator() : CGalleryStringEnumerator(nullptr, 0);
}

void CGallerySearchHistory::Write(uint32_t number, const char16_t* text)
{
    IgnoreResult(WritePreferenceString(kUserPreferences, HistoryKey(), ValueName(number), CAtlString(text),
                                       CAtlString(CGallery::PreferenceFile)),
                 "a history that cannot be stored is kept for this session");
}

void CGallerySearchHistory::Add(const char16_t* text)
{
    if (m_pItems == nullptr)
        return;
    // Walked backwards so that RemoveAt never shifts an unvisited entry onto the current index;
    // every entry CompareStrings finds equal is removed.
    for (uint32_t i = m_pItems->GetCount(); i-- > 0;)
        if (CGallery::CompareStrings(m_pItems->GetAt(i), text) == 0)
            IgnoreResult(m_pItems->RemoveAt(i), "the index is below the count");
    // Leaves room for one: 40 texts with no duplicate drop to 39, and the insert brings the list
    // back to 40.
    while (m_pItems->GetCount() >= MaxItems)
        IgnoreResult(m_pItems->RemoveAt(m_pItems->GetCount() - 1), "the index is below the count");
    char16_t* copy = nullptr;
    // A copy that cannot be made is not inserted, yet the list is still written and the observers
    // are told.
    if (SUCCEEDED(CGallery::AllocateString(text, &copy)) && FAILED(m_pItems->InsertAt(0, copy, true)))
        CGallery::FreeString(&copy);
    for (uint32_t i = 0; i < m_pItems->GetCount(); ++i)
        Write(i + 1, m_pItems->GetAt(i));
    // The list ends right after its last text: a file that held more (texts
    // that the gallery takes for the same one, or texts another program
    // wrote) would otherwise give its old texts back at the next reading.
    if (m_pItems->GetCount() < MaxItems)
        Write(m_pItems->GetCount() + 1, u"");
    Write(MaxItems + 1, u"");
    CGallery::NotifyObservers(eGalleryNotifySearchHistoryChanged, nullptr);
}

void CGallerySearchHistory::RemoveAll()
{
    if (m_pItems != nullptr)
        m_pItems->Clear();
    // Blanks every numbered value; unlike Add, this tells no observer.
    for (uint32_t number = 1; number <= MaxItems; ++number)
        Write(number, u"");
}
