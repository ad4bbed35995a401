/*
 * Maps each pasteboard kind to the member that owns its provider, through a pointer to member, so
 * Select, Holds and Replace share one switch. Replace hands the slot its new provider, which
 * deletes the old one, and makes the new one current.
 */
#include "docwindow/PasteboardProviders.h"

#include "pageengine/ExternalDataProvider.h"

CPasteboardProviders::CPasteboardProviders() = default;

CPasteboardProviders::~CPasteboardProviders() = default;

CPasteboardProviders::ProviderSlot CPasteboardProviders::SlotOf(ePasteboardKind kind)
{
    switch (kind) {
    case ePasteboardKind::General: return &CPasteboardProviders::m_general;
    case ePasteboardKind::Drag: return &CPasteboardProviders::m_drag;
    case ePasteboardKind::Other: break;
    }
    // Other, and any value outside the listed kinds, both end up at m_other.
    return &CPasteboardProviders::m_other;
}

std::unique_ptr<CExternalDataProvider>& CPasteboardProviders::Slot(ePasteboardKind kind)
{
    return this->*SlotOf(kind);
}

bool CPasteboardProviders::Holds(ePasteboardKind kind) const
{
    return this->*SlotOf(kind) != nullptr;
}

void CPasteboardProviders::Select(ePasteboardKind kind)
{
    m_current = Slot(kind).get();
}

CExternalDataProvider* CPasteboardProviders::Replace(ePasteboardKind kind,
                                                     std::unique_ptr<CExternalDataProvider> provider)
{
    std::unique_ptr<CExternalDataProvider>& slot = Slot(kind);
    slot = std::move(provider);
    // m_current points into the slot, so it stays valid only until this kind is replaced again.
    m_current = slot.get();
    return m_current;
}
