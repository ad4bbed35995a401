// How the engine reads a pasteboard: ICrossPlatformClipboard is all the
// import of outside data sees of it (positioned gallery items, page XML,
// annotation XML and files); CCrossPlatformClipboard answers it from the
// formats a pasteboard held, with the program's own types and the standard
// ones; CPasteBoardUrlHelper reads the list of files a pasteboard names.
//
// Everything read is outside input: a format larger than its bound is taken
// as absent, and a named path counts only as an existing regular file (a
// folder, a fifo or a missing file is no file to copy).
#pragma once

#include "pageengine/PasteboardContent.h"

#include "foundation/AtlArray.h"
#include "foundation/AtlString.h"
#include "foundation/AtlStringA.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WinTypes.h"

#include <cstddef>
#include <string_view>
#include <vector>

class ITempFileManager;

class ICrossPlatformClipboard
{
public:
    virtual ~ICrossPlatformClipboard() = default;
    virtual bool HasFiles() = 0;
    // Copies the files the pasteboard names into the folder, each under a
    // name of its own there, and appends the copies' paths.
    [[nodiscard]] virtual HRESULT CopyFilesToFolder(const COrvelDirectoryPath& folder,
                                                    CAtlArray<COrvelFilePath>& files) = 0;
    virtual bool HasAnnotationXMLFromMyself() = 0;
    [[nodiscard]] virtual HRESULT GetAnnotationXMLFromMyself(CAtlStringA& xml) = 0;
    virtual bool HasPageXMLFromMyself() = 0;
    [[nodiscard]] virtual HRESULT GetPageXMLFromMyself(CAtlStringA& xml) = 0;
    virtual bool HasPositionedGalleryItems() = 0;
    [[nodiscard]] virtual HRESULT GetPositionedGalleryItems(CAtlStringA& xml) = 0;
    // The reader is done with the pasteboard; the owner deletes the object.
    virtual void Release() = 0;
};

// The largest file list (uri-list, attachment entries) and the largest
// other format read from a pasteboard.
inline constexpr size_t kMaxPasteboardFileListBytes = 4 * 1024 * 1024;
inline constexpr size_t kMaxPasteboardTextBytes = 64 * 1024 * 1024;

// The bound of a format, by its MIME name.
size_t PasteboardFormatBound(std::string_view mime);
// The formats of a pasteboard without those larger than their bound, in
// their order.
CPasteboardContent BoundedPasteboardContent(const CPasteboardContent& data);

class CPasteBoardUrlHelper
{
public:
    CPasteBoardUrlHelper() = default;
    virtual ~CPasteBoardUrlHelper() = default;

    // The files, from the first source there is: the attachment entries'
    // file paths, else the uri-list's local files (file names and file
    // URLs alike). E_FAIL, with the list as it was, when there is none, its
    // list is past its bound or does not read, or none of its paths names
    // an existing regular file.
    [[nodiscard]] HRESULT Initialize(const CPasteboardContent& data);
    size_t GetNumberOfFiles() const { return m_files.size(); }
    // Empty at or past the end.
    CAtlString GetFileName(size_t index) const;

private:
    // Keeps the paths that name existing regular files; false, with the
    // list unchanged, when none does.
    bool Take(const std::vector<CAtlString>& paths);

    std::vector<CAtlString> m_files;
};

class CCrossPlatformClipboard : public ICrossPlatformClipboard
{
public:
    // The pasteboard's formats as read (within their bounds); the manager
    // makes objects from annotation XML and is not owned.
    CCrossPlatformClipboard(const CPasteboardContent& pasteboard, ITempFileManager* manager);

    bool HasFiles() override;
    [[nodiscard]] HRESULT CopyFilesToFolder(const COrvelDirectoryPath& folder,
                                            CAtlArray<COrvelFilePath>& files) override;
    // Always false: the engine takes this program's objects as positioned
    // gallery items or as files, never straight from its annotation XML.
    bool HasAnnotationXMLFromMyself() override { return false; }
    [[nodiscard]] HRESULT GetAnnotationXMLFromMyself(CAtlStringA& xml) override;
    bool HasPageXMLFromMyself() override;
    [[nodiscard]] HRESULT GetPageXMLFromMyself(CAtlStringA& xml) override;
    bool HasPositionedGalleryItems() override;
    [[nodiscard]] HRESULT GetPositionedGalleryItems(CAtlStringA& xml) override;
    // Not counted: the owner deletes it.
    void Release() override {}

private:
    CPasteboardContent m_pasteboard;
    ITempFileManager* m_pTempFileManager;
};

// Copies the file into the folder under a free name made from its own base
// name and extension; the copy's path, or empty when it was not made.
COrvelFilePath CopyFileIntoFolder(const COrvelFilePath& file, const COrvelDirectoryPath& folder);
