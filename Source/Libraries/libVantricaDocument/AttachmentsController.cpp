// Adding, deleting and restoring attachments, and their saved forms.
#include "libVantricaDocument/AttachmentsController.h"

#include "foundation/Check.h"
#include "foundation/FilePathText.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/StreamFactory.h"
#include "libVantricaDocument/InternetShortcut.h"

#include <filesystem>
#include <system_error>

namespace {

const char16_t kFileScheme[] = u"file://";
constexpr int kFileSchemeLength = 7;
const char16_t kStoredPrefix[] = u"attachments/";
constexpr int kStoredPrefixLength = 12;

// The length is passed explicitly, so the string takes the whole converted text.
CAtlString FromUtf8(const std::string& bytes)
{
    const std::u16string wide = FilePathText::FromUtf8(bytes);
    return CAtlString(wide.c_str(), static_cast<int>(wide.size()));
}

// A file shortcut on Linux is a symbolic link: its target, one level deep (a
// link to a link stays a link), relative targets taken from the link's
// folder. False when the path is not a symbolic link.
bool ReadSymbolicLink(const COrvelFilePath& path, COrvelFilePath& target)
{
    namespace fs = std::filesystem;
    // The error_code overloads keep filesystem failures from throwing; a status that cannot be
    // read counts as not a link.
    std::error_code error;
    const fs::path link(FilePathUtf8(path));
    if (!fs::is_symlink(fs::symlink_status(link, error)))
        return false;
    fs::path resolved = fs::read_symlink(link, error);
    if (error)
        return false;
    // No normalizing: a link in /a/b pointing at ../x yields /a/b/../x.
    if (resolved.is_relative())
        resolved = link.parent_path() / resolved;
    target = COrvelFilePath(FromUtf8(resolved.string()));
    return true;
}

// Looks at the path itself, never its target, so a link to a link still answers true.
bool IsSymbolicLink(const COrvelFilePath& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(FilePathUtf8(path), error));
}

bool Exists(const COrvelFilePath& path)
{
    return path.FileExists() || path.IsDirectory();
}

// Order counts: the same IDs in another order are a change.
bool SameList(const CAtlArray<tagATTACHMENT_ID>& a, const CAtlArray<tagATTACHMENT_ID>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (UINT i = 0; i < a.GetCount(); i++)
        if (a[i] != b[i])
            return false;
    return true;
}

// A stored file's name from a manifest: one name directly inside the
// attachments folder, never a path that leaves it.
bool IsStoredFileName(const CAtlString& name)
{
    // "report.pdf" passes; "sub/report.pdf" and "..\report.pdf" are refused by the separator
    // checks.
    return IsContainedRelativePath(name) && name.Find(u'/') < 0 && name.Find(u'\\') < 0;
}

} // namespace

// The model is made here and also handed to the caller through model when that is not null.
CAttachmentsController::CAttachmentsController(IDocumentServicesForSubObjects* services,
                                               const COrvelDirectoryPath& folder, IAttachmentsModel** model)
    : m_pModel(new CAttachmentsModel(folder)), m_pServices(services)
{
    if (model != nullptr)
        *model = m_pModel;
}

// Without services every notification is skipped.
void CAttachmentsController::NotifyThatNumberOfAttachmentsChanged()
{
    if (m_pServices != nullptr)
        IgnoreResult(m_pServices->OnNumberOfAttachmentsChanged(),
                     "the handler has acted; its answer changes nothing here");
}

// Called at the end of each add from paths, so a replace-all or stop answer never carries into the
// next add.
void CAttachmentsController::ClearBatchState()
{
    m_batchCount = 0;
    m_replaceAll = false;
    m_stop = false;
}

// Counts down the files of a batch still to come, never below zero; WarnIfFileExists tells the
// duplicate question whether more than one remains.
void CAttachmentsController::CountAdded()
{
    if (m_batchCount > 0)
        m_batchCount--;
}

// 0 when there are no services to hold the record.
UINT CAttachmentsController::PushAttachmentListforUndo(tagUNDOREDOTYPE type)
{
    if (m_pServices == nullptr)
        return 0;
    return m_pServices->PushUndoRecord(new CAttachmentsUndoRedo(type, m_pModel, this));
}

// The caller must have pushed a record after taking before: when the list is unchanged, the last
// record is popped and deleted.
void CAttachmentsController::DropUndoIfUnchanged(const CAtlArray<tagATTACHMENT_ID>& before)
{
    CAtlArray<tagATTACHMENT_ID> after;
    m_pModel->SaveAttachmentListforUndo(after);
    if (m_pServices != nullptr && SameList(before, after))
        delete m_pServices->PopLastUndo();
}

void CAttachmentsController::RestoreAttachmentListforUndo(const CAtlArray<tagATTACHMENT_ID>& list)
{
    m_pModel->RestoreAttachmentListforUndo(list);
    NotifyThatNumberOfAttachmentsChanged();
}

// Observers hear of a deletion only when the model reports success.
HRESULT CAttachmentsController::DeleteAttachment(const tagATTACHMENT_ID& id)
{
    const HRESULT hr = m_pModel->DeleteAttachment(id);
    if (SUCCEEDED(hr))
        NotifyThatNumberOfAttachmentsChanged();
    return hr;
}

// Without services a duplicate counts as a yes. After a yes-to-all, later duplicates of the batch
// are not asked about. The length check comes after the question, so a confirmed name can still be
// refused. replaced is set only when true is returned.
bool CAttachmentsController::WarnIfFileExists(const CAtlString& name, ATTACHMENT_TYPE type, tagATTACHMENT_ID& replaced)
{
    replaced = GetEmptyAttachmentID();
    const tagATTACHMENT_ID existing = m_pModel->FindFile(name, type);
    if (!existing.IsEmpty() && !m_replaceAll) {
        const int answer =
            m_pServices != nullptr ? m_pServices->MessageBoxDuplicateAttachment(name, m_batchCount > 1) : kAnswerYes;
        if (answer == kAnswerNo)
            return false;
        if (answer == kAnswerStop) {
            m_stop = true;
            return false;
        }
        if (answer == kAnswerYesToAll)
            m_replaceAll = true;
    }
    if (name.GetLength() > kMaxNameLength) {
        if (m_pServices != nullptr)
            m_pServices->MessageBoxAttachmentNameTooLong();
        return false;
    }
    replaced = existing;
    return true;
}

tagATTACHMENT_ID CAttachmentsController::AddReplacing(ATTACHMENT_TYPE type, const CAtlString& name,
                                                      const CAtlString& pathOrAddress, const tagATTACHMENT_ID& replaced)
{
    const tagATTACHMENT_ID id = m_pModel->Add(type, name, pathOrAddress);
    // The old attachment leaves only when its successor is in: refusing the
    // new one must not lose the old one.
    if (!id.IsEmpty() && !replaced.IsEmpty())
        IgnoreResult(m_pModel->DeleteAttachment(replaced),
                     "what cannot be removed stays; nothing relies on its removal");
    // A refused addition gets the failure message; the old attachment has not been deleted.
    if (id.IsEmpty() && m_pServices != nullptr)
        m_pServices->MessageBoxAttachmentFailed();
    return id;
}

// Pushes no undo record itself; AddCopyOfFile calls it within its caller's record.
tagATTACHMENT_ID CAttachmentsController::AddWebAddress(const CAtlString& name, const CAtlString& address)
{
    tagATTACHMENT_ID replaced;
    if (!WarnIfFileExists(name, ATTACHMENT_URL, replaced))
        return GetEmptyAttachmentID();
    const tagATTACHMENT_ID id = AddReplacing(ATTACHMENT_URL, name, address, replaced);
    if (!id.IsEmpty())
        CountAdded();
    NotifyThatNumberOfAttachmentsChanged();
    return id;
}

// The list is saved before the question, but the record is pushed only once the duplicate check
// passes, so a refusal leaves the undo stack alone.
tagATTACHMENT_ID CAttachmentsController::AddURL(const CAtlString& name, const CAtlString& address)
{
    CAtlArray<tagATTACHMENT_ID> before;
    m_pModel->SaveAttachmentListforUndo(before);
    tagATTACHMENT_ID replaced;
    if (!WarnIfFileExists(name, ATTACHMENT_URL, replaced))
        return GetEmptyAttachmentID();
    IgnoreResult(PushAttachmentListforUndo(UNDOTYPE_ADD_ATTACHMENT),
                 "without a record the step cannot be undone, nothing else");
    const tagATTACHMENT_ID id = AddReplacing(ATTACHMENT_URL, name, address, replaced);
    NotifyThatNumberOfAttachmentsChanged();
    DropUndoIfUnchanged(before);
    return id;
}

// Checked in order: existence, internet shortcut contents, folder, one level of symbolic link,
// confirmation for programs, reuse of an identical file, duplicate question, then the copy.
tagATTACHMENT_ID CAttachmentsController::AddCopyOfFile(const COrvelFilePath& path, bool alwaysCopy)
{
    if (!Exists(path))
        return GetEmptyAttachmentID();
    bool launcher = false;
    if (CInternetShortcut::IsShortcutName(path)) {
        CAtlString address;
        const eOutsideShortcutKind kind = CInternetShortcut::Read(path, address);
        // A web shortcut becomes a URL attachment named after the shortcut's file.
        if (path.IsURLShortCut() || kind == eOutsideShortcutKind::WebAddress)
            return AddWebAddress(path.GetFileName(), address);
        // A shortcut that launches a program needs the same confirmation as an executable.
        launcher = kind == eOutsideShortcutKind::Program;
    }
    COrvelFilePath p = path;
    if (p.IsDirectory())
        return GetEmptyAttachmentID();
    COrvelFilePath target;
    if (ReadSymbolicLink(p, target)) {
        p = target;
        // A dangling link has nothing to copy.
        if (p.IsDirectory() || !Exists(p))
            return GetEmptyAttachmentID();
    }
    // After resolving, p may itself still be a link (a link to a link), which also needs
    // confirmation.
    if (p.IsExecutable() || launcher || IsSymbolicLink(p)) {
        const int answer = m_pServices != nullptr ? m_pServices->MessageBoxAttachEXE(p.GetFileName()) : kAnswerYes;
        if (answer != kAnswerYes)
            return GetEmptyAttachmentID();
    }
    // A reused identical file answers its existing ID without counting or notifying.
    if (!alwaysCopy) {
        const tagATTACHMENT_ID identical = m_pModel->AlreadyHaveIdenticalFile(p);
        if (!identical.IsEmpty())
            return identical;
    }
    tagATTACHMENT_ID replaced;
    if (!WarnIfFileExists(p.GetFileName(), ATTACHMENT_FILE_COPY, replaced))
        return GetEmptyAttachmentID();
    const tagATTACHMENT_ID id = AddReplacing(ATTACHMENT_FILE_COPY, p.GetFileName(), p.GetFilePathString(), replaced);
    if (!id.IsEmpty())
        CountAdded();
    NotifyThatNumberOfAttachmentsChanged();
    return id;
}

// A web shortcut is handed over as a copy, which AddCopyOfFile turns into a URL attachment.
tagATTACHMENT_ID CAttachmentsController::AddShortcutToFile(const COrvelFilePath& path)
{
    if (CInternetShortcut::IsShortcutName(path)) {
        CAtlString address;
        if (path.IsURLShortCut() || CInternetShortcut::Read(path, address) == eOutsideShortcutKind::WebAddress)
            return AddCopyOfFile(path, true);
    }
    COrvelFilePath p = path;
    COrvelFilePath target;
    // The attachment names and points at the link's target, not the link.
    if (ReadSymbolicLink(path, target))
        p = target;
    if (!Exists(p)) {
        if (m_pServices != nullptr)
            m_pServices->MessageBoxAttachBadShortcut();
        return GetEmptyAttachmentID();
    }
    // Folders are refused without a message, as they are for copies.
    if (p.IsDirectory())
        return GetEmptyAttachmentID();
    tagATTACHMENT_ID replaced;
    if (!WarnIfFileExists(p.GetFileName(), ATTACHMENT_SHORTCUT, replaced))
        return GetEmptyAttachmentID();
    const tagATTACHMENT_ID id = AddReplacing(ATTACHMENT_SHORTCUT, p.GetFileName(), p.GetFilePathString(), replaced);
    CountAdded();
    NotifyThatNumberOfAttachmentsChanged();
    return id;
}

// With no batch count set, the duplicate question is told that at most one file remains.
tagATTACHMENT_ID CAttachmentsController::AddThisPath(const COrvelFilePath& path, bool alwaysCopy)
{
    CAtlArray<tagATTACHMENT_ID> before;
    m_pModel->SaveAttachmentListforUndo(before);
    IgnoreResult(PushAttachmentListforUndo(UNDOTYPE_ADD_ATTACHMENT),
                 "without a record the step cannot be undone, nothing else");
    const tagATTACHMENT_ID id = AddCopyOfFile(path, alwaysCopy);
    DropUndoIfUnchanged(before);
    ClearBatchState();
    return id;
}

// One undo record covers the whole batch; a stop answer ends the loop before the remaining paths.
void CAttachmentsController::AddThesePaths(const CAtlArray<COrvelFilePath>& paths, bool asShortcuts)
{
    CAtlArray<tagATTACHMENT_ID> before;
    m_pModel->SaveAttachmentListforUndo(before);
    IgnoreResult(PushAttachmentListforUndo(UNDOTYPE_ADD_ATTACHMENT),
                 "without a record the step cannot be undone, nothing else");
    m_batchCount = paths.GetCount();
    for (UINT i = 0; i < paths.GetCount() && !m_stop; i++) {
        if (asShortcuts)
            IgnoreResult(AddShortcutToFile(paths[i]), "a file that cannot be added is left out of the batch");
        else
            IgnoreResult(AddCopyOfFile(paths[i], true), "a file that cannot be added is left out of the batch");
    }
    DropUndoIfUnchanged(before);
    ClearBatchState();
}

void CAttachmentsController::AddFromManifest(const COrvelDirectoryPath& folder, const SaveAttachment& entry)
{
    const CAtlString& href = entry.href;
    if (href.Left(kFileSchemeLength) == kFileScheme) {
        const COrvelFilePath target(href.Mid(kFileSchemeLength));
        IgnoreResult(m_pModel->Add(ATTACHMENT_SHORTCUT, target.GetFileName(), target.GetFilePathString()),
                     "an entry that cannot be added is left out of the list");
    } else if (href.Left(kStoredPrefixLength) == kStoredPrefix) {
        const CAtlString name = href.Mid(kStoredPrefixLength);
        if (IsStoredFileName(name))
            IgnoreResult(m_pModel->AddFileFromManifest(folder.CreateFilePath(name), entry.description),
                         "an entry that cannot be added is left out of the list");
    } else {
        IgnoreResult(m_pModel->Add(ATTACHMENT_URL, entry.description, href),
                     "an entry that cannot be added is left out of the list");
    }
}

// Pushes no undo record and sends no notification.
void CAttachmentsController::LoadFromManifest(const COrvelDirectoryPath& folder,
                                              const CAtlArray<SaveAttachment>& entries)
{
    for (UINT i = 0; i < entries.GetCount(); i++)
        AddFromManifest(folder, entries[i]);
}

// Stored files are skipped, so only shortcuts and URLs are added; observers are told once, and
// only when at least one entry was added.
void CAttachmentsController::MergeLinksOnlyFromManifest(const CAtlArray<SaveAttachment>& entries)
{
    bool any = false;
    for (UINT i = 0; i < entries.GetCount(); i++) {
        if (entries[i].href.Left(kStoredPrefixLength) == kStoredPrefix)
            continue;
        any = true;
        AddFromManifest(m_pModel->GetAttachmentsFolder(), entries[i]);
    }
    if (any)
        NotifyThatNumberOfAttachmentsChanged();
}

// The first failure is kept: a failed entry returns at once without closing "files", and entries
// the model no longer has are skipped.
HRESULT CAttachmentsController::SaveToXML(IORVELXMLWriter* writer, XSAVE mode)
{
    if (writer == nullptr)
        return E_INVALIDARG;
    HRESULT hr = writer->startElement("files");
    CAtlArray<tagATTACHMENT_ID> ids;
    m_pModel->GetAttachmentIDs(ids);
    for (UINT i = 0; i < ids.GetCount(); i++) {
        CPrivateAttachmentInfo* entry = m_pModel->GetEntry(ids[i]);
        if (entry == nullptr)
            continue;
        KeepFirstFailure(hr, entry->SaveToXML(writer, mode));
        if (FAILED(hr))
            return hr;
    }
    KeepFirstFailure(hr, writer->endElement("files"));
    return hr;
}
