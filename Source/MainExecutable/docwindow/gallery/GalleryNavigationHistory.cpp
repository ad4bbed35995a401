#include "docwindow/gallery/GalleryNavigationHistory.h"

#include "foundation/Check.h"
#include "foundation/WideCString.h"
#include "gallery/model/Gallery.h"
#include "gallery/model/GallerySearchResults.h"

#include <algorithm>

// ------------------------------------------------------------------- items

CGalleryNavigationHistory::HistoryItem::HistoryItem()
{
    Deactivate();
}

CGalleryNavigationHistory::HistoryItem::~HistoryItem() = default;

void CGalleryNavigationHistory::HistoryItem::Activate(CGalleryObject* object)
{
    Deactivate();
    if (object == nullptr)
        return;
    switch (object->GetType()) {
    case eGalleryObjectActivity:
    case eGalleryObjectOrganization:
    case eGalleryObjectManifest:
        m_identifier = object->GetIdentifier();
        m_title = object->GetDisplayTitle();
        break;
    case eGalleryObjectSearchResults: {
        m_pObject = object;
        m_title = object->GetDisplayTitle();
        const CGallerySearchResults* search = CGallery::GetSearchResults();
        if (search == nullptr)
            search = static_cast<const CGallerySearchResults*>(object);
        m_searchText = search->GetSearchText();
        break;
    }
    default:
        m_pObject = object;
        m_title = object->GetDisplayTitle();
        break;
    }
    m_active = 1;
}

void CGalleryNavigationHistory::HistoryItem::Deactivate()
{
    m_active = 0;
    m_pObject = nullptr;
    m_identifier = CGallery::EmptyString;
    m_title = CGallery::EmptyString;
    m_searchText = CGallery::EmptyString;
}

CGalleryObject* CGalleryNavigationHistory::HistoryItem::FindObject() const
{
    if (m_pObject != nullptr)
        return m_pObject;
    // A record without an identifier names nothing that can be found again.
    if (m_active == 0 || m_identifier.IsEmpty())
        return nullptr;
    return CGallery::GetExistingObject(m_identifier.GetString(), eGalleryObjectNone);
}

CGalleryObject* CGalleryNavigationHistory::HistoryItem::GetObject()
{
    CGallerySearchResults* search = CGallery::GetSearchResults();
    if (m_pObject != nullptr && m_pObject == search && !m_searchText.IsEmpty()) {
        // Fails while another search runs, which then goes on and is shown.
        IgnoreResult(search->SetSearchText(m_searchText, false), "a running search is kept and shown instead");
    }
    return FindObject();
}

// ----------------------------------------------------------------- history

CGalleryNavigationHistory::CGalleryNavigationHistory()
{
    m_ppItems = new HistoryItem*[m_capacity];
    for (uint32_t i = 0; i < m_capacity; ++i)
        m_ppItems[i] = new HistoryItem;
}

CGalleryNavigationHistory::~CGalleryNavigationHistory()
{
    for (uint32_t i = 0; i < m_capacity; ++i)
        delete m_ppItems[i];
    delete[] m_ppItems;
}

void CGalleryNavigationHistory::RemoveAll()
{
    m_count = 0;
    for (uint32_t i = 0; i < m_capacity; ++i)
        m_ppItems[i]->Deactivate();
}

void CGalleryNavigationHistory::Navigate(CGalleryObject* object)
{
    if (object == nullptr)
        return;
    HistoryItem& item = *m_ppItems[m_count];
    bool reuse = false;
    if (item.IsActive()) {
        // A remnant of an earlier Back: the same object shown again.
        CGalleryObject* recorded = item.FindObject();
        reuse = recorded == object;
        if (!reuse && recorded != nullptr) {
            const char16_t* identifier = object->GetIdentifier();
            reuse = !CGallery::IsEmptyString(identifier) && ucacmp(recorded->GetIdentifier(), identifier) == 0;
        }
    }
    if (reuse) {
        // Recorded afresh, so that a search entry keeps the text searched
        // now rather than the one of its first visit.
        item.Activate(object);
    } else {
        for (uint32_t i = m_count; i < m_capacity; ++i)
            m_ppItems[i]->Deactivate();
        item.Activate(object);
    }
    ++m_count;
    Scroll();
}

CGalleryObject* CGalleryNavigationHistory::Back(unsigned long n)
{
    // With at most the current entry there is nothing to go back to.
    while (m_count >= 2) {
        const uint32_t old = m_count;
        const uint64_t step = uint64_t(n) + 2;
        const uint32_t count = old >= step ? uint32_t(old - step) : 0;
        for (uint32_t i = count + 1; i < old; ++i)
            m_ppItems[i]->Deactivate();
        m_count = count;
        if (CGalleryObject* object = m_ppItems[count]->GetObject())
            return object;
        // Deleted meanwhile: go back from it as if it were the current
        // entry, to the one recorded before it.
        if (count == 0) {
            m_ppItems[0]->Deactivate();
            return nullptr;
        }
        m_count = count + 1;
        n = 0;
    }
    return nullptr;
}

void CGalleryNavigationHistory::Scroll()
{
    if (m_count + 1 < m_capacity)
        return;
    const uint32_t dropped = m_capacity / 2;
    std::rotate(m_ppItems, m_ppItems + dropped, m_ppItems + m_capacity);
    for (uint32_t i = m_capacity - dropped; i < m_capacity; ++i)
        m_ppItems[i]->Deactivate();
    m_count -= dropped;
}
