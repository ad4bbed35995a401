// One attachment: its fields, its stream and its element in the older
// single-file XML forms.
#include "libVantricaDocument/PrivateAttachmentInfo.h"

#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OleDateTime.h"
#include "foundation/ResultCodes.h"
#include "foundation/StreamFactory.h"

#include <memory>

namespace {

// In this mode a stored copy is written as its path in a "cachedfile" attribute instead of its
// bytes.
constexpr int kCachedFileMode = 3; // the writer of that mode reads the copy itself

} // namespace

tagATTACHMENT_ID CPrivateAttachmentInfo::GetAttachmentID() const
{
    // Only the file name is used, not the folder it sits in.
    return CAtlString(u"attachments/") + m_rawFile.GetFileName();
}

void CPrivateAttachmentInfo::InitializeFileAttachment(const CAtlString& name, const COrvelFilePath& copy)
{
    m_type = ATTACHMENT_FILE_COPY;
    m_displayName = name;
    m_rawFile = copy;
    // For a copy, the href is the copy's full path on disk.
    m_href = copy.GetFilePathString();
    // The size is read once, here; later changes to the file do not update it.
    m_size = copy.GetFileSize();
    SetupIcon();
}

void CPrivateAttachmentInfo::InitializeShortcutAttachment(const CAtlString& name, const COrvelFilePath& link)
{
    m_type = ATTACHMENT_SHORTCUT;
    m_displayName = name;
    m_rawFile = link;
    // The target is resolved once, here, and kept as the href.
    m_href = CFileManipulator::ResolveShortcut(link).GetFilePathString();
    m_size = 0;
    SetupIcon();
}

void CPrivateAttachmentInfo::InitializeURLAttachment(const CAtlString& name, const COrvelFilePath& link)
{
    m_type = ATTACHMENT_URL;
    m_displayName = name;
    m_rawFile = link;
    m_href = CFileManipulator::ResolveURLShortcut(link);
    m_size = 0;
    SetupIcon();
}

void CPrivateAttachmentInfo::SetupIcon()
{
    // A shortcut shows its target's icon with the link badge.
    const CAtlString path = m_type == ATTACHMENT_SHORTCUT ? m_href : m_rawFile.GetFilePathString();
    // Only a shortcut asks for the link overlay; a copy and an address show the raw file's own
    // icon.
    const UINT flags = m_type == ATTACHMENT_SHORTCUT ? (SHGFI_ICON | SHGFI_LINKOVERLAY) : SHGFI_ICON;
    SHFILEINFO info{};
    // SHGetFileInfo answers zero on failure, which leaves the attachment without an icon.
    m_icon = SHGetFileInfo(path.GetString(), 0, &info, sizeof info, flags) != 0 ? info.hIcon : nullptr;
}

IStream* CPrivateAttachmentInfo::GetStream()
{
    IStream* stream = nullptr;
    // The stream is always on the raw file, so for a shortcut the caller gets the link file and
    // not its target.
    if (FAILED(CStreamFactory::CreateReadableStreamOnFile(&stream, m_rawFile)))
        return nullptr;
    return stream;
}

HRESULT CPrivateAttachmentInfo::SaveToXML(IORVELXMLWriter* writer, XSAVE mode)
{
    if (writer == nullptr)
        return E_INVALIDARG;
    // For shortcuts and addresses the "Name" attribute carries a kind prefix and the target, so a
    // reader can rebuild the link; a copy keeps its display name.
    CAtlString name = m_displayName;
    if (m_type == ATTACHMENT_SHORTCUT)
        name = CAtlString(u"SHORTCUT:") + m_href;
    else if (m_type == ATTACHMENT_URL)
        name = CAtlString(u"URL:") + m_href;
    // KeepFirstFailure keeps the first failing result while the later writes still run, so the
    // element is still closed below.
    HRESULT hr = writer->startElement("att");
    KeepFirstFailure(hr, writer->WriteTextAttributeW("Name", name));
    if (!m_displayName.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("Description", m_displayName));
    if (mode == XSAVE_VERSION_8X) {
        const COleDateTime now = COleDateTime::GetCurrentTime();
        CAtlStringA date;
        // The fields are not zero-padded, so a month of 3 is written as "3", not "03".
        date.Format("%d-%d-%dT%d:%d:%d", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                    now.GetSecond());
        KeepFirstFailure(hr, writer->WriteTextAttribute("date", date.GetString()));
    }
    if (m_type == ATTACHMENT_FILE_COPY) {
        if (static_cast<int>(mode) == kCachedFileMode) {
            KeepFirstFailure(hr, writer->WriteTextAttributeW("cachedfile", m_rawFile.GetFilePathString()));
        } else {
            BYTE* bytes = nullptr;
            const DWORD length = CFileManipulator::ReadFileIntoBuffer(m_rawFile, &bytes);
            // Takes the buffer, so it is released on every return below, the early one included.
            const std::unique_ptr<BYTE[]> owned(bytes);
            // A copy that cannot be read would leave the saved file without
            // it while the save reported success.
            if (length == 0 && m_rawFile.GetFileSize() != 0)
                return E_FAIL;
            KeepFirstFailure(hr, writer->WriteBase64Attribute("data", owned.get(), length));
        }
    }
    KeepFirstFailure(hr, writer->endElement("att"));
    return hr;
}
