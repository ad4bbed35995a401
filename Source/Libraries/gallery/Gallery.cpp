/*
 * Builds gallery identifiers from fresh UUID text and turns a list of item files into a new
 * collection file. The export builds a manifest with one organization and one activity under it,
 * gives each a child identifier made from the manifest's own, fills the activity with the items
 * and saves the manifest.
 */
#include "gallery/Gallery.h"

#include "foundation/Guid.h"
#include "gallery/GalleryManifest.h"
#include "libVantricaDocument/GalleryItemFileHelper.h"

#include <cstdio>

HRESULT CGallery::SetCurrentLanguage(const char16_t* language, bool /*notify*/)
{
    return CGalleryLanguage::SetCurrentLanguage(language);
}

CAtlString CGallery::NewGuidString()
{
    return CAtlString(("{" + NewRandomUuidText() + "}").c_str());
}

CAtlString CGallery::NewIdentifier(const CAtlString& type)
{
    const CAtlString kind = type.IsEmpty() ? CAtlString(u"unknown") : type;
    return CAtlString("http://") + CAtlString(kIdentifierHost) + CAtlString(u"/uniqueid?type=") + kind +
           CAtlString(u"&id=") + NewGuidString();
}

CAtlString CGallery::NewIdentifier(const CAtlString& parent, const CAtlString& leaf)
{
    // An empty parent makes a fresh activity identifier the base, so the result still has the form
    // "<base>/<leaf>".
    const CAtlString base = parent.IsEmpty() ? NewIdentifier(CAtlString(u"activity")) : parent;
    return base + CAtlString(u"/") + (leaf.IsEmpty() ? NewGuidString() : leaf);
}

HRESULT CGallery::ExportFilePathsAsCollection(const COrvelDirectoryPath& folder, const CAtlArray<COrvelFilePath>& items,
                                              const COrvelFilePath& file)
{
    const CAtlString title = file.GetBaseFileName();
    // A single timestamp feeds both the creation time and the version text, so the two always
    // agree.
    const std::time_t now = CGalleryMetadata::NowDateTime();
    const CAtlString version = CGalleryMetadata::FormatDateTime(now, false);

    CGalleryManifest manifest;
    manifest.SetContentDirectoryPath(folder);
    manifest.m_metadata.m_creationTime = now;
    manifest.m_metadata.m_version = version;
    manifest.m_metadata.m_identifier = NewIdentifier(CAtlString(u"manifest"));
    manifest.m_metadata.SetTitle(CAtlString(DefaultLanguage), title);

    CGalleryOrganization organization;
    // The copy gives the organization and the activity the manifest's title, time and version.
    // Only the identifier is then replaced: manifest identifier M gives "M/organization" and
    // "M/activity".
    organization.m_metadata = manifest.m_metadata;
    organization.m_metadata.m_identifier = NewIdentifier(manifest.m_metadata.m_identifier, CAtlString(u"organization"));
    CGalleryActivity activity;
    activity.m_metadata = manifest.m_metadata;
    activity.m_metadata.m_identifier = NewIdentifier(manifest.m_metadata.m_identifier, CAtlString(u"activity"));

    for (size_t i = 0; i < items.GetCount(); ++i) {
        CGalleryFile item;
        item.m_href = items[i].GetFileName();
        const HRESULT hr = item.m_metadata.Load(items[i]);
        // The first item whose metadata fails to load ends the export before SaveAs, and the items
        // gathered so far are dropped.
        if (FAILED(hr))
            return hr;
        activity.m_files.push_back(std::move(item));
    }
    // The containers hold moved copies, so each level must be complete before it is pushed into
    // the one above it.
    organization.m_folders.push_back(std::move(activity));
    manifest.m_organizations.push_back(std::move(organization));
    return manifest.SaveAs(file);
}
