// The attachment list and its queries.
#include "libVantricaDocument/AttachmentsModel.h"

#include "foundation/FileManipulator.h"
#include "libVantricaDocument/AttachmentFileManager.h"

// The model owns the file manager, which makes and keeps the entries; m_list only records which of
// their IDs are listed, and in what order.
CAttachmentsModel::CAttachmentsModel(const COrvelDirectoryPath& workingFolder)
    : m_pFileManager(std::make_unique<CAttachmentFileManager>(workingFolder))
{}

CAttachmentsModel::~CAttachmentsModel() = default;

void CAttachmentsModel::GetAttachmentIDs(CAtlArray<tagATTACHMENT_ID>& ids) const
{
    ids.Copy(m_list);
}

CPrivateAttachmentInfo* CAttachmentsModel::GetEntry(const tagATTACHMENT_ID& id) const
{
    // Lookup goes to the file manager, not to m_list, so an ID that DeleteAttachment or an undo
    // took out of the list still resolves here.
    return m_pFileManager->GetAt(id);
}

HRESULT CAttachmentsModel::GetAttachmentInfo(const tagATTACHMENT_ID& id, IPublicAttachmentInfo** info) const
{
    if (info == nullptr)
        return E_POINTER;
    *info = GetEntry(id);
    // *info is written before the check, so on E_FAIL the caller's pointer is set to null rather
    // than left as it was.
    return *info != nullptr ? S_OK : E_FAIL;
}

IStream* CAttachmentsModel::GetFileStream(const tagATTACHMENT_ID& id) const
{
    CPrivateAttachmentInfo* entry = GetEntry(id);
    return entry != nullptr ? entry->GetStream() : nullptr;
}

tagATTACHMENT_ID CAttachmentsModel::Find(const CAtlString& name, const ATTACHMENT_TYPE* type) const
{
    // Linear scan in list order, so the first listed match wins. Example: list [a "Report.pdf"
    // copy, b "report.PDF" shortcut]; Find("REPORT.PDF", nullptr) gives a, and with type
    // ATTACHMENT_SHORTCUT it gives b.
    for (UINT i = 0; i < m_list.GetCount(); i++) {
        const CPrivateAttachmentInfo* entry = GetEntry(m_list[i]);
        // A null type pointer lets any attachment type match.
        if (entry != nullptr && entry->GetDisplayName().CompareNoCase(name) == 0 &&
            (type == nullptr || entry->GetAttachmentType() == *type))
            return m_list[i];
    }
    return GetEmptyAttachmentID();
}

tagATTACHMENT_ID CAttachmentsModel::FindFile(const CAtlString& name, ATTACHMENT_TYPE type) const
{
    return Find(name, &type);
}

tagATTACHMENT_ID CAttachmentsModel::FindFile(const CAtlString& name) const
{
    return Find(name, nullptr);
}

tagATTACHMENT_ID CAttachmentsModel::FindShortcutByPath(const CAtlString& name) const
{
    return Find(name, nullptr);
}

bool CAttachmentsModel::HasOnlyShortcutAttachments() const
{
    for (UINT i = 0; i < m_list.GetCount(); i++) {
        const CPrivateAttachmentInfo* entry = GetEntry(m_list[i]);
        // A listed ID that the file manager cannot resolve makes the answer false.
        if (entry == nullptr || entry->GetAttachmentType() != ATTACHMENT_SHORTCUT)
            return false;
    }
    return true;
}

COrvelDirectoryPath CAttachmentsModel::GetAttachmentsFolder() const
{
    return m_pFileManager->GetFolder();
}

void CAttachmentsModel::SaveAttachmentListforUndo(CAtlArray<tagATTACHMENT_ID>& list) const
{
    list.Copy(m_list);
}

void CAttachmentsModel::RestoreAttachmentListforUndo(const CAtlArray<tagATTACHMENT_ID>& list)
{
    // Replaces the whole order and membership at once; no entry or file is made or dropped here.
    m_list.Copy(list);
}

HRESULT CAttachmentsModel::DeleteAttachment(const tagATTACHMENT_ID& id)
{
    for (UINT i = 0; i < m_list.GetCount(); i++) {
        // Returning at the first match keeps RemoveAt from shifting the indices of a loop that is
        // still running.
        if (m_list[i] == id) {
            m_list.RemoveAt(i);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

void CAttachmentsModel::Append(const tagATTACHMENT_ID& id)
{
    // An empty ID marks a failed make and is never listed, so m_list holds only IDs that the file
    // manager handed out.
    if (!id.IsEmpty())
        m_list.Add(id);
}

tagATTACHMENT_ID CAttachmentsModel::Add(ATTACHMENT_TYPE type, const CAtlString& name, const CAtlString& pathOrAddress)
{
    tagATTACHMENT_ID id;
    switch (type) {
    case ATTACHMENT_FILE_COPY:
        // The same string is read as a file path for the two file kinds and as a web address for
        // ATTACHMENT_URL.
        id = m_pFileManager->AddFile(name, COrvelFilePath(pathOrAddress));
        break;
    case ATTACHMENT_SHORTCUT:
        id = m_pFileManager->AddShortCut(name, COrvelFilePath(pathOrAddress));
        break;
    case ATTACHMENT_URL:
        id = m_pFileManager->AddUrl(name, pathOrAddress);
        break;
    default:
        break;
    }
    Append(id);
    return id;
}

tagATTACHMENT_ID CAttachmentsModel::AddFileFromManifest(const COrvelFilePath& file, const CAtlString& description)
{
    // A missing file or a folder returns before the file manager is asked, so nothing is created.
    if (!file.FileExists() || file.IsDirectory())
        return GetEmptyAttachmentID();
    const tagATTACHMENT_ID id = m_pFileManager->AddFileFromManifest(file, description);
    // A manifest that names one stored file twice lists it once.
    for (UINT i = 0; i < m_list.GetCount(); i++)
        if (m_list[i] == id)
            return id;
    // Reached only when the file manager's ID is not listed yet; a second manifest line for the
    // same stored file returns at the loop above without appending.
    Append(id);
    return id;
}

tagATTACHMENT_ID CAttachmentsModel::AlreadyHaveIdenticalFile(const COrvelFilePath& file) const
{
    // Only copies are candidates, found by the file's bare name ignoring case, so a copy stored
    // under another name but with the same bytes is not detected.
    const tagATTACHMENT_ID candidate = FindFile(file.GetFileName(), ATTACHMENT_FILE_COPY);
    const CPrivateAttachmentInfo* entry = candidate.IsEmpty() ? nullptr : GetEntry(candidate);
    if (entry == nullptr)
        return GetEmptyAttachmentID();
    // The listed copy's own file in the attachments folder, compared against the file being added.
    const COrvelFilePath copy = entry->GetRawFilePath();
    // Size and CRC-32 only rule files out quickly; two different files can
    // share both, so the bytes decide.
    if (copy.GetFileSize() != file.GetFileSize() || copy.GetFileChecksum() != file.GetFileChecksum() ||
        !CFileManipulator::HaveSameContent(copy, file))
        return GetEmptyAttachmentID();
    return candidate;
}
