#include "docwindow/document/DocumentTempFiles.h"

#include "docwindow/document/DocumentLog.h"
#include "shell/QtText.h"

#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FilePathText.h"
#include "foundation/WholeFile.h"

#include <QFile>

#include <tuple>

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

std::optional<QByteArray> ReadSaved(const COrvelFilePath& path)
{
    QFile input(QStringFromAtl(path));
    if (!input.open(QIODevice::ReadOnly) || input.size() <= 0)
    {
        DocumentLog(QStringLiteral("ERROR SAVING VANTRICA FILE: Temporary file '%1' contains zero bytes")
                        .arg(QStringFromAtl(path)));
        return std::nullopt;
    }
    const qint64 size = input.size();
    QByteArray data = input.read(size);
    if (data.size() != size)
    {
        DocumentLog(
            QStringLiteral("ERROR SAVING VANTRICA FILE: Failed reading a temporary file %1").arg(QStringFromAtl(path)));
        return std::nullopt;
    }
    return data;
}

} // namespace DocumentTempFiles

CTempFileGuard::~CTempFileGuard()
{
    if (!m_path.IsEmptyPath())
        IgnoreResult(CFileManipulator::DeleteFile(m_path), "best effort: a leftover stays in the private folder");
}
