// CFlashSavedState: what a Flash object keeps for its movie between showings
// and in the page file: the state text the movie last asked to be stored
// (the persistence value), the resource files that state refers to, and
// whether the state may have changed since the last save.
//
// The state is free text of the movie's. It is kept as UTF-8, so that every
// character survives a save, and written as CDATA, split where the text
// holds the section's end marker, so that the page stays well-formed.
#pragma once

#include "activecontent/FlashResource.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelDirectoryPath.h"

class IORVELXMLWriter;
class TiXmlElement;

class CFlashSavedState
{
public:
    // A state report of the movie, the page file or the video player: kept,
    // and the report a request waits for has arrived.
    void Store(const CAtlString& state);
    // The state for the movie to restore; false (and an empty text) when
    // there is neither a state nor a resource.
    bool GetRestoreData(CAtlString& state) const;
    const CAtlStringA& GetState() const { return m_strPersistence; }
    const CFlashResource& GetResources() const { return m_Resources; }
    const CAtlString& GetResourcesFolderName() const { return m_strResourcesFolder; }

    // A state request went out; the report is awaited.
    void RequestSent() { m_bHaveSavedData = false; }
    bool HaveSavedData() const { return m_bHaveSavedData; }

    bool IsDirty() const { return m_bDirty; }
    void SetDirtyToFalse() { m_bDirty = false; }
    // Dirty marks count only while state changes are tracked.
    void SetDirtyPersistence();
    void PutDirty(bool dirty);
    void SetPersistenceRegisteredToTrue() { m_bPersistenceRegistered = true; }

    // The "persistence" element of a page file: the state and the resource
    // list, with the resources placed in the movie's folder. The element's
    // content is reassembled and parsed on its own first; when that text
    // does not parse, the element is read as it stands.
    void Load(TiXmlElement* persistence, const COrvelDirectoryPath& movieFolder);
    // Once the movie's folder is known (after Load without it).
    void PlaceResourcesIn(const COrvelDirectoryPath& movieFolder);
    // The "persistence" element, written only when there is a state or a
    // resource.
    [[nodiscard]] HRESULT Write(IORVELXMLWriter* writer) const;

    // The resource list as "resource" elements; empty when no writer can be
    // made.
    CAtlString GetResourceXML() const;
    // Takes the resource list of a new state report (kept when the text does
    // not parse), then deletes every file of the movie's resources folder
    // the list does not name.
    void CleanupResourceFolder(const CAtlString& resources, const COrvelDirectoryPath& movieFolder);

private:
    CAtlStringA m_strPersistence;
    CAtlString m_strResourcesFolder{u"resources"};
    CFlashResource m_Resources;
    bool m_bDirty = false;
    bool m_bPersistenceRegistered = true;
    bool m_bHaveSavedData = false;
};
