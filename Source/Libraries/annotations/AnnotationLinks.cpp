/*
 * Applies the link and sound rules of a page object. The setters filter incoming values by object
 * kind and by whether the link can be followed. The badge tests and BodyHit then read the stored
 * launch flags so that they agree on what a body click does. GetProperty and PutProperty route the
 * six property ids through these same setters and checks.
 */
#include "annotations/AnnotationLinks.h"

#include "annotations/WorkingFolderTokens.h"
#include "annotations/XMLAnnotationHelper.h"

#include <algorithm>
#include <iterator>

void CAnnotationLinks::SetShortcutValue(const CAtlString& link)
{
    // The link is kept only when FindVQLinkType returns S_OK, which also fills m_linkType through
    // its out parameter; otherwise the link is emptied.
    if (!link.IsEmpty() && FindVQLinkType(link, m_linkType) == S_OK)
        m_link = link;
    else
        m_link.Empty();
}

void CAnnotationLinks::SetLinkLaunchTypeValue(LONG value, ANNOTATION_TYPE kind)
{
    // Only the value 1 turns body launching on; any other value, such as 2, stores 0, and a Flash
    // video always stores 0.
    m_linkLaunch = value == 1 && kind != ANNOTATION_FLASH_VIDEO ? 1 : 0;
}

void CAnnotationLinks::SetSoundLaunchTypeValue(LONG value, ANNOTATION_TYPE kind)
{
    const bool flash = kind == ANNOTATION_FLASH_MOVIE || kind == ANNOTATION_FLASH_VIDEO;
    m_soundLaunch = value == 1 && !flash ? 1 : 0;
}

bool CAnnotationLinks::HasSoundBadge() const
{
    if (m_sound.IsEmpty())
        return false;
    // The badge is hidden only when a body click plays the sound. With sound launch 1 and a link
    // also set to launch 1, the body opens the link, so the sound still needs its badge.
    return !(m_soundLaunch == 1 && (m_link.IsEmpty() || m_linkLaunch != 1));
}

COrvelFilePath CAnnotationLinks::GetPathToSoundFile(ITempFileManager* manager) const
{
    if (manager == nullptr)
        return COrvelFilePath(m_sound);
    return GetPathForToken(manager, m_sound);
}

HITTEST CAnnotationLinks::BodyHit() const
{
    // This mirrors HasSoundBadge: the link wins the body when both launch from it.
    if (m_soundLaunch == 1)
        return !m_link.IsEmpty() && m_linkLaunch == 1 ? HITTEST_LINK : HITTEST_SOUND;
    return m_linkLaunch == 1 ? HITTEST_LINK : HITTEST_BODY;
}

bool CAnnotationLinks::Answers(PROPERTYID id)
{
    static constexpr PROPERTYID kAnswered[] = {PROP_LINK,  PROP_LINK_PATH,    PROP_LINK_LAUNCH,
                                               PROP_SOUND, PROP_SOUND_LAUNCH, PROP_SOUND_PATH};
    return std::find(std::begin(kAnswered), std::end(kAnswered), id) != std::end(kAnswered);
}

HRESULT CAnnotationLinks::GetProperty(CAnnProp* property, ITempFileManager* manager) const
{
    switch (property->m_id) {
    case PROP_LINK:
        return ReadInto<CStringProp>(property, m_link);
    case PROP_LINK_LAUNCH:
        return ReadInto<CLongProp>(property, m_linkLaunch);
    case PROP_SOUND:
        return ReadInto<CStringProp>(property, m_sound);
    case PROP_SOUND_LAUNCH:
        return ReadInto<CLongProp>(property, m_soundLaunch);
    case PROP_LINK_PATH:
        // An empty link answers E_NOTIMPL, the same answer as an id that is not handled.
        if (m_link.IsEmpty())
            return E_NOTIMPL;
        // A link that is not an attachments token is returned as it stands; only a token needs the
        // manager to be resolved.
        if (!IsAttachmentsToken(m_link))
            return ReadInto<CStringProp>(property, m_link);
        if (manager == nullptr)
            return E_INVALIDARG;
        return ReadInto<CStringProp>(property, GetPathForToken(manager, m_link).GetFilePathString());
    case PROP_SOUND_PATH:
        if (m_sound.IsEmpty())
            return E_NOTIMPL;
        // With no manager, the sound token itself is returned as the path.
        return ReadInto<CStringProp>(property, GetPathToSoundFile(manager).GetFilePathString());
    default:
        return E_NOTIMPL;
    }
}

HRESULT CAnnotationLinks::PutProperty(const CAnnProp& property, ANNOTATION_TYPE kind)
{
    switch (property.m_id) {
    case PROP_LINK:
        // The link goes through its setter, so a link the object cannot follow clears the stored
        // one.
        return WriteThrough<CStringProp>(property, [this](const CAtlString& link) { SetShortcutValue(link); });
    case PROP_LINK_LAUNCH:
        return WriteThrough<CLongProp>(property, [this, kind](LONG value) { SetLinkLaunchTypeValue(value, kind); });
    case PROP_SOUND:
        // The sound is stored as given, with no check.
        return WriteFrom<CStringProp>(property, m_sound);
    case PROP_SOUND_LAUNCH:
        return WriteThrough<CLongProp>(property, [this, kind](LONG value) { SetSoundLaunchTypeValue(value, kind); });
    default:
        // The paths are read-only.
        return E_NOTIMPL;
    }
}
