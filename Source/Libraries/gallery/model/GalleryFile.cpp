/*
 * Implements the item record: setting up and freeing its metadata and href, the lookups it passes
 * on to its folder, the path of its item file, the actions it offers, and its sanity checks.
 * Organization, read-only state and manifest all come through the parent folder, so a file with a
 * null parent has none of them and gets the defaults. An href must pass both NamesAnEntry and
 * IsContainedRelativePath before it is joined to the collection's content folder; GetHrefFilePath
 * and IsContainedHref apply the same pair.
 */
#include "gallery/model/GalleryFile.h"

#include "gallery/model/Gallery.h"
#include "gallery/model/GalleryActivity.h"
#include "gallery/manifest/GalleryManifest.h"
#include "gallery/manifest/GalleryMetadata.h"
#include "gallery/model/GalleryOrganization.h"

#include <string_view>

namespace {

// A file of My Content, and a file of any other organization (or of none);
// a writable organization adds the changing actions.
constexpr uint32_t kMyContentFileActions = 0x1009;
constexpr uint32_t kOtherFileActions = 0x1209;
constexpr uint32_t kWritableFileActions = 0x6122;

// Whether the href names something below the collection's folder: "." and
// "./" name the folder itself, which no item file is.
bool NamesAnEntry(const CAtlString& href)
{
    const std::u16string_view text(href.GetString(), size_t(href.GetLength()));
    // Walks the components between separators of either kind, and the first one that is neither
    // empty nor "." answers true. Example: "./a.galleryitem" gives ".", then "a.galleryitem", so
    // true; "./" gives "." and then nothing, so false; an empty href never enters the loop.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view component = text.substr(start, end - start);
        if (!component.empty() && component != u".")
            return true;
        // After the last component end equals text.size(), so start goes past the end and the loop
        // stops.
        start = end + 1;
    }
    return false;
}

} // namespace

HRESULT CGalleryFile::Initialize()
{
    m_eType = eGalleryObjectFile;
    m_pParent = nullptr;
    // Starts as the shared empty text rather than null, so GetHref has a text to return before
    // SetHref is called.
    m_pwszHref = CGallery::EmptyString;
    m_pMetadata = nullptr;
    // The fields above are set before the metadata is made, so they hold their start values even
    // when this call fails and its result is returned.
    return CGalleryMetadata::CreateInstance(&m_pMetadata);
}

void CGalleryFile::Finalize()
{
    CGallery::FreeString(&m_pwszHref);
    CGalleryMetadata::DeleteInstance(&m_pMetadata);
}

CGalleryOrganization* CGalleryFile::GetOrganization() const
{
    return m_pParent != nullptr ? m_pParent->GetOrganization() : nullptr;
}

bool CGalleryFile::GetOrganizationReadOnly() const
{
    return m_pParent != nullptr && m_pParent->GetOrganizationReadOnly();
}

CGalleryManifest* CGalleryFile::GetManifest() const
{
    return m_pParent != nullptr ? m_pParent->GetManifest() : nullptr;
}

HRESULT CGalleryFile::SetHref(const char16_t* href)
{
    return CGallery::AllocateString(href != nullptr ? href : u"", &m_pwszHref);
}

COrvelFilePath CGalleryFile::GetHrefFilePath() const
{
    const CAtlString href(m_pwszHref);
    const CGalleryManifest* manifest = GetManifest();
    // Both checks run before the join, and a join that yields an empty path also falls through to
    // the placeholder file.
    if (manifest != nullptr && NamesAnEntry(href) && IsContainedRelativePath(href)) {
        const COrvelFilePath path = manifest->GetContentDirectoryPath().CreateFilePath(href);
        if (!path.IsEmptyPath())
            return path;
    }
    return COrvelDirectoryPath::GetVantricaTempDirectoryPath().CreateFilePath(u"filenotfound.galleryitem");
}

bool CGalleryFile::IsContainedHref(const char16_t* href)
{
    const CAtlString text(href);
    return NamesAnEntry(text) && IsContainedRelativePath(text);
}

eGalleryAction CGalleryFile::GetActions() const
{
    const CGalleryOrganization* organization = GetOrganization();
    // My Content is recognized by identity with the gallery's My Content organization, not by its
    // title.
    const bool myContent = organization != nullptr && organization == CGallery::GetMyContentOrganization();
    uint32_t actions = myContent ? kMyContentFileActions : kOtherFileActions;
    // The writable actions are added to either base set. A file with no parent counts as writable,
    // because GetOrganizationReadOnly is false without a folder.
    if (!GetOrganizationReadOnly())
        actions |= kWritableFileActions;
    return eGalleryAction(actions);
}

bool CGalleryFile::PerformSanityChecks(const CGalleryFile* file, bool deep)
{
    if (file == nullptr || file->m_eType != eGalleryObjectFile)
        return false;
    // The shallow check looks only at the pointer and the kind.
    if (!deep)
        return true;
    // A null parent passes; a parent that is present gets only its shallow check.
    return CGalleryMetadata::PerformSanityChecks(file->m_pMetadata, true) && CGallery::CheckStringSanity(file->m_pwszHref) &&
           (file->m_pParent == nullptr || CGalleryActivity::PerformSanityChecks(file->m_pParent, false));
}
