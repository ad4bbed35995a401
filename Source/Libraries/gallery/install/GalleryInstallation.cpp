/*
 * Passes an installation's progress to its observer, keeping the last download announced so that a
 * transfer's byte counts can be reported as that download's percentage; also compares version
 * texts and tells a server address from a folder.
 */
#include "gallery/install/GalleryInstallation.h"

#include "foundation/WideCString.h"

namespace {

bool IsSchemeCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' ||
           c == u'-' || c == u'.';
}

} // namespace

void CGalleryInstallationMetaObserver::InstallationProgress(eGalleryInstallationProgress kind,
                                                            CGalleryInstallationItem* item, const char16_t* text,
                                                            int value, int percent)
{
    if (m_pObserver == nullptr)
        return;
    m_lastKind = kind;
    // Only a download's details are kept, so OnProgress keeps reporting the item and text of the
    // file being fetched.
    if (kind == eGalleryInstallationProgressDownloading) {
        m_pLastItem = item;
        m_lastText = text == nullptr ? CAtlString() : CAtlString(text);
        m_lastValue = value;
        m_lastPercent = percent;
    }
    m_pObserver->InstallationProgress(kind, item, text, value, percent);
}

unsigned long CGalleryInstallationMetaObserver::OnProgress(unsigned long done, unsigned long total,
                                                           unsigned long /*unused*/, const char16_t* /*text*/)
{
    if (m_pObserver == nullptr)
        return 0;
    // Computed in double so that done × 100 cannot overflow; 512 of 2048 bytes gives 25.
    const int percentage = total == 0 ? 0 : int(double(done) * 100.0 / double(total));
    m_pObserver->InstallationProgress(m_lastKind, m_pLastItem, m_lastText.GetString(), percentage, m_lastPercent);
    return 0;
}

int CGalleryInstallation::CompareVersions(const char16_t* a, const char16_t* b)
{
    return ucacmp(a == nullptr ? u"" : a, b == nullptr ? u"" : b);
}

bool CGalleryInstallation::IsBaseUrl(const char16_t* text)
{
    if (text == nullptr)
        return true;
    const char16_t* at = text;
    while (IsSchemeCharacter(*at))
        ++at;
    // The && stops at the first mismatch, so nothing past the terminator is read; "C:\x" fails at
    // the backslash.
    return at[0] == u':' && at[1] == u'/' && at[2] == u'/';
}
