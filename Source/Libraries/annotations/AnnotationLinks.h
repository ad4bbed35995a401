// CAnnotationLinks: the link and the sound of a page object, with the rules
// that keep them sound: a link is kept only when it is one the object can
// follow (and its kind is found then), a Flash video never opens its link
// from its whole body, a Flash object never plays its sound so, and a badge
// is shown only for what a click on the body does not open.
#pragma once

#include "annotations/AnnProp.h"
#include "annotations/AnnotationTypes.h"
#include "foundation/AtlString.h"
#include "foundation/OrvelFilePath.h"

class ITempFileManager;

class CAnnotationLinks
{
public:
    const CAtlString& GetLink() const { return m_link; }
    tagLINK_TYPE GetLinkType() const { return m_linkType; }
    // 1: a click anywhere on the object opens the link; 0: only its badge.
    LONG GetLinkLaunch() const { return m_linkLaunch; }
    // A working-folder token of a sound file.
    const CAtlString& GetSound() const { return m_sound; }
    // 1: a click anywhere on the object plays the sound; 0: only its badge.
    LONG GetSoundLaunch() const { return m_soundLaunch; }

    // A word that is no link clears the link.
    void SetShortcutValue(const CAtlString& link);
    void SetLinkLaunchTypeValue(LONG value, ANNOTATION_TYPE kind);
    void SetSoundValue(const CAtlString& sound) { m_sound = sound; }
    void SetSoundLaunchTypeValue(LONG value, ANNOTATION_TYPE kind);

    bool HasLinkBadge() const { return !m_link.IsEmpty() && m_linkLaunch != 1; }
    bool HasSoundBadge() const;
    // The sound file through the working folder; the token as a path
    // without one.
    COrvelFilePath GetPathToSoundFile(ITempFileManager* manager) const;
    // What a hit on the object's body gives: the link or the sound where a
    // click on the body opens them (the link first when both do), else the
    // body.
    HITTEST BodyHit() const;

    // PROP_LINK, PROP_LINK_PATH, PROP_LINK_LAUNCH, PROP_SOUND,
    // PROP_SOUND_LAUNCH and PROP_SOUND_PATH.
    static bool Answers(PROPERTYID id);
    HRESULT GetProperty(CAnnProp* property, ITempFileManager* manager) const;
    HRESULT PutProperty(const CAnnProp& property, ANNOTATION_TYPE kind);

private:
    CAtlString m_link;
    CAtlString m_sound;
    tagLINK_TYPE m_linkType = LINK_TYPE_WEB;
    LONG m_linkLaunch = 0;
    LONG m_soundLaunch = 0;
};
