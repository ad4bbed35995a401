// Right-to-left answers for layout code.
#include "foundation/BasicLayoutManager.h"

// Null until first asked; each query below fills it from the process's language settings, so
// callers need not initialize first.
IGUILang* CBasicLayoutManager::m_pGUILang = nullptr;
CGenericGUILang CBasicLayoutManager::m_BuildInGUILang;

void CBasicLayoutManager::InitLayoutManager(IGUILang*)
{
    // A later call keeps the settings already set.
    if (m_pGUILang == nullptr)
        m_pGUILang = CMacGUILangSettings::GetInstance();
}

bool CBasicLayoutManager::IsUIRightToLeft()
{
    if (m_pGUILang == nullptr)
        InitLayoutManager(nullptr);
    return m_pGUILang->IsUIRightToLeft();
}

int CBasicLayoutManager::GetCurrentUserLanguageID()
{
    if (m_pGUILang == nullptr)
        InitLayoutManager(nullptr);
    return m_pGUILang->GetCurrentUserLanguageID();
}

unsigned int CBasicLayoutManager::ReturnDialogStyleAccordingtoCurrentGUILang(const unsigned int& style)
{
    // When the interface reads right to left, a style of 0x10 becomes 0x400010; otherwise the
    // style is returned unchanged.
    return IsUIRightToLeft() ? (style | kRightToLeftDialogStyle) : style;
}

unsigned int CBasicLayoutManager::ReturnMessageBoxStyleAccordingtoCurrentGUILang(const unsigned int& style)
{
    return IsUIRightToLeft() ? (style | kRightToLeftMessageBoxStyle) : style;
}
