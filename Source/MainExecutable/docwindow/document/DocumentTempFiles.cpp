#include "docwindow/document/DocumentTempFiles.h"

#include "shell/QtText.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/WholeFile.h"

namespace DocumentTempFiles {

COrvelFilePath NewPath(const char16_t* extension)
{
    return COrvelFilePath::CreateTempFileName(CAtlString(extension), CAtlString(u"ZRKTemp"));
}

bool IsTemporaryCopy(const COrvelFilePath& path)
{
    return QStringFromAtl(path).contains(QStringLiteral("ZRKTemp"));
}

HRESULT Write(const COrvelFilePath& path, const QByteArray& data)
{
    if (path.IsEmptyPath())
        return E_INVALIDARG;
    // Whole or not at all: a full disk shows at the write, the flush or the
    // close, and each is checked.
    return WholeFile::Replace(FilePathText::ToUtf8(path), data.constData(), static_cast<size_t>(data.size()));
}

} // namespace DocumentTempFiles

CTempFileGuard::~CTempFileGuard()
{
    if (!m_path.IsEmptyPath())
        IgnoreResult(CFileManipulator::DeleteFile(m_path), "best effort: a leftover stays in the private folder");
}
