#include "docwindow/PasteboardProviders.h"

#include "pageengine/ExternalDataProvider.h"

CPasteboardProviders::CPasteboardProviders() = default;

CPasteboardProviders::~CPasteboardProviders()
{
    m_current = nullptr;
}

std::unique_ptr<CExternalDataProvider>& CPasteboardProviders::Slot(ePasteboardKind kind)
{
    switch (kind) {
    case ePasteboardKind::General: return m_general;
    case ePasteboardKind::Drag: return m_drag;
    case ePasteboardKind::Other: break;
    }
    return m_other;
}

bool CPasteboardProviders::Holds(ePasteboardKind kind) const
{
    switch (kind) {
    case ePasteboardKind::General: return m_general != nullptr;
    case ePasteboardKind::Drag: return m_drag != nullptr;
    case ePasteboardKind::Other: break;
    }
    return m_other != nullptr;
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
    m_current = slot.get();
    return m_current;
}
