// One attachment of a document, and the kinds and manifest entries that
// describe attachments. The rest of the system sees an attachment through
// IPublicAttachmentInfo; only the attachments' own classes create them.
#pragma once

#include "annotations/AnnotationTypes.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/PlatformShims.h"
#include "foundation/Stream.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <cstdint>

class IORVELXMLWriter;

enum ATTACHMENT_TYPE : int32_t {
    ATTACHMENT_FILE_COPY = 0, // a copy stored in the attachments folder
    ATTACHMENT_SHORTCUT = 1,  // a link to a file elsewhere on the machine
    ATTACHMENT_URL = 2,       // a web address
};

// One attachment as the package manifest carries it: "attachments/<name>"
// for a stored copy, "file://<path>" for a shortcut, the address itself for
// a web address.
struct SaveAttachment
{
    CAtlString href;
    CAtlString description;
};

template <>
struct IsBitwiseRelocatable<SaveAttachment> : std::true_type
{};

class IPublicAttachmentInfo
{
public:
    virtual ~IPublicAttachmentInfo() = default;
    virtual ATTACHMENT_TYPE GetAttachmentType() const = 0;
    virtual CAtlString GetDisplayName() const = 0;
    // The copy's full path, the shortcut's target or the web address.
    virtual CAtlString GetHREF() const = 0;
    // Bytes of a stored copy (0xFFFFFFFF when unreadable); 0 for links.
    virtual DWORD GetSize() const = 0;
    virtual HICON GetIcon() const = 0;
    // The copy, or the link file that stands for a shortcut or an address.
    virtual COrvelFilePath GetRawFilePath() const = 0;
    // One "att" element of the older single-file XML forms.
    [[nodiscard]] virtual HRESULT SaveToXML(IORVELXMLWriter* writer, XSAVE mode) = 0;
    // A stream on the raw file (for a shortcut the link file, never the
    // target) holding one reference for the caller; null when unreadable.
    virtual IStream* GetStream() = 0;
};

class CPrivateAttachmentInfo : public IPublicAttachmentInfo
{
public:
    CPrivateAttachmentInfo() = default;
    CPrivateAttachmentInfo(const CPrivateAttachmentInfo&) = delete;
    CPrivateAttachmentInfo& operator=(const CPrivateAttachmentInfo&) = delete;

    ATTACHMENT_TYPE GetAttachmentType() const override { return m_type; }
    CAtlString GetDisplayName() const override { return m_displayName; }
    CAtlString GetHREF() const override { return m_href; }
    DWORD GetSize() const override { return m_size; }
    HICON GetIcon() const override { return m_icon; }
    COrvelFilePath GetRawFilePath() const override { return m_rawFile; }
    HRESULT SaveToXML(IORVELXMLWriter* writer, XSAVE mode) override;
    IStream* GetStream() override;

    // "attachments/" and the file name of the raw file.
    tagATTACHMENT_ID GetAttachmentID() const;
    void InitializeFileAttachment(const CAtlString& name, const COrvelFilePath& copy);
    // The target and the address are read back from the link file, so the
    // entry shows what the file really holds.
    void InitializeShortcutAttachment(const CAtlString& name, const COrvelFilePath& link);
    void InitializeURLAttachment(const CAtlString& name, const COrvelFilePath& link);
    // The engine has no icon service: the host draws icons itself, so this
    // asks the platform shim, which answers none.
    void SetupIcon();

private:
    ATTACHMENT_TYPE m_type = ATTACHMENT_FILE_COPY;
    CAtlString m_displayName;
    CAtlString m_href;
    DWORD m_size = 0;
    HICON m_icon = nullptr;
    COrvelFilePath m_rawFile;
};
