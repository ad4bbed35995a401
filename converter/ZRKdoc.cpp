#include "converter/ZRKdoc.h"

#include "foundation/PlatformShims.h"
#include "foundation/WideCString.h"

#include <cstdio>

namespace ZRK {

namespace {

// Shown when the compound file cannot be opened; the product name, the path
// and the error's own text (none here) fill it in, all UTF-16 ("%S").
constexpr const char16_t* kUnableToOpenMessage =
    u"%S was unable to open the file '%S'.  See details below for exact cause.\nPossible Problems:\n"
    u"-The file may be locked and in use by another person.\n"
    u"-You may not have access to the file or the file may not exist.\n\nDetails: %S";

// The product named in the message when the program set no name of its own.
constexpr const char16_t* kConverterProductName = u"Vantrica";

} // namespace

bool CZRKdoc::IsZRK(const COrvelFilePath& path)
{
    return path.GetFileExtension().CompareNoCase(u".zrk") == 0;
}

HRESULT CZRKdoc::ConvertZRKToPWL(const COrvelFilePath& source, const COrvelFilePath& /*destination*/)
{
    // The structured storage that would open the compound file answers "not
    // implemented" on this platform, for every file.
    const CAtlString path = source.GetFilePathString();
    const CAtlString product = szProductNameLong_G.IsEmpty() ? CAtlString(kConverterProductName) : szProductNameLong_G;
    (void)ucaprintf(kUnableToOpenMessage, product.GetString(), path.GetString(), u"");
    std::fflush(stdout);
    return E_NOTIMPL;
}

} // namespace ZRK
