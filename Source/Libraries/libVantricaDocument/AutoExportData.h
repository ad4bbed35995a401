// CAutoExportData: how a document exports itself on its own (the host
// carries the export out); kept with the document and its settings file.
#pragma once

#include "foundation/OrvelFilePath.h"
#include "foundation/Unknown.h"

#include <cstdint>

class IORVELXMLWriter;
class TiXmlElement;

enum AEXP_TYPE : int32_t {
    AEXP_NONE = 0,
    AEXP_HTML = 1,
    AEXP_BMP = 2,
    AEXP_JPEG = 3,
    AEXP_PDF = 4,
    AEXP_UNNAMED = 5,
    AEXP_PNG = 6,
    AEXP_GIF = 7,
    AEXP_PPT = 8,
    AEXP_PWL = 9,
};

class CAutoExportData
{
public:
    // True when the value changed.
    bool SetAutoExportType(AEXP_TYPE type)
    {
        const bool changed = type != m_type;
        m_type = type;
        return changed;
    }
    // -1 on every page change, 0 off, else an interval the host reads.
    bool SetAutoExportTime(int time)
    {
        const bool changed = time != m_time;
        m_time = time;
        return changed;
    }
    void SetAutoExportPath(const COrvelFilePath& path) { m_path = path; }
    void SetAutoExportImageWidth(LONG width) { m_imageWidth = width; }
    AEXP_TYPE GetAutoExportType() const { return m_type; }
    int GetAutoExportTime() const { return m_time; }
    LONG GetAutoExportImageWidth() const { return m_imageWidth; }
    const COrvelFilePath& GetAutoExportPath() const { return m_path; }

    // The "AutoExport" element; always S_OK.
    HRESULT SaveToXML(IORVELXMLWriter* writer) const;
    // The header and the element, replacing the file whole.
    [[nodiscard]] HRESULT SaveToFile(const COrvelFilePath& path) const;
    // E_INVALIDARG, and nothing changed, for any other element. A missing or
    // empty "time" keeps the time; a type of no known name keeps the type.
    [[nodiscard]] HRESULT LoadFromXML(TiXmlElement* element);
    [[nodiscard]] HRESULT LoadFromFile(const COrvelFilePath& path);

    // The stored name of a type ("None" for 0 and 5).
    static const char* GetTypeName(AEXP_TYPE type);
    // A settings file larger than this is refused unread.
    static constexpr size_t kMaxSettingsFileSize = 1 << 20;

private:
    AEXP_TYPE m_type = AEXP_NONE;
    int m_time = 0;
    LONG m_imageWidth = 800;
    COrvelFilePath m_path;
};

// A document's auto-export settings with the mark that tells whether the
// document changed since it was last exported: the number of undo records
// at the last export, or -1, which never equals a count, after a change of
// what is exported or when.
class CDocumentAutoExport
{
public:
    CAutoExportData& GetSettings() { return m_settings; }
    const CAutoExportData& GetSettings() const { return m_settings; }

    bool IsDirty(UINT undoCount) const { return m_mark != static_cast<LONG>(undoCount); }
    void ClearDirty(UINT undoCount) { m_mark = static_cast<LONG>(undoCount); }
    void MarkDirty() { m_mark = -1; }
    // Each changes the setting and marks the document for export.
    void SetType(AEXP_TYPE type)
    {
        m_settings.SetAutoExportType(type);
        MarkDirty();
    }
    void SetTime(int time)
    {
        m_settings.SetAutoExportTime(time);
        MarkDirty();
    }

private:
    CAutoExportData m_settings;
    LONG m_mark = -1;
};
