// The preview of a gallery item, fitted to the page it shows: the page's
// size is read from the first bytes of its page file, as the gallery reads
// it, without parsing the file.
#include "libVantricaDocument/GalleryItemPreview.h"

#include "annotations/AnnotationManipulator.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/ZipHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The offsets at which "<svg" is looked for.
constexpr size_t kSvgSearchOffsets = 980;
// The last offset at which a value's "=" or quote may stand.
constexpr size_t kLastValueOffset = 990;

bool IsBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The decimal number at the start of the text, after white space and a
// sign, as atoi reads it; false when it does not fit (a hostile page).
bool ReadNumber(const char* text, LONG& value)
{
    while (IsBlank(*text) || *text == '\f' || *text == '\v')
        ++text;
    if (*text == '+')
        ++text;
    const char* end = text + std::strlen(text);
    int64_t parsed = 0;
    const auto [stop, error] = std::from_chars(text, end, parsed);
    if (error == std::errc::result_out_of_range)
        return false;
    if (stop == text)
        parsed = 0;
    if (parsed > INT32_MAX / 2 || parsed < INT32_MIN / 2)
        return false;
    value = static_cast<LONG>(parsed);
    return true;
}

} // namespace

size_t CGalleryItemPreview::FindToken(const char* buffer, size_t start, const char* token)
{
    const size_t length = std::strlen(token);
    if (length == 0 || length > kPageBytes)
        return 0;
    for (size_t at = start; at + length <= kPageBytes; ++at) {
        if (at == 0 || !IsBlank(buffer[at - 1]) || std::memcmp(buffer + at, token, length) != 0)
            continue;
        size_t next = at + length;
        while (next <= kLastValueOffset && IsBlank(buffer[next]))
            ++next;
        if (next > kLastValueOffset || buffer[next] != '=')
            return 0;
        ++next;
        while (next <= kLastValueOffset && IsBlank(buffer[next]))
            ++next;
        if (next > kLastValueOffset || buffer[next] != '"')
            return 0;
        return next + 1;
    }
    return 0;
}

void CGalleryItemPreview::TargetSize(const BYTE* pageStart, size_t size, LONG& width, LONG& height)
{
    // The bytes past a short file count as absent: zeros, which match
    // nothing.
    char buffer[kPageBytes + 1] = {};
    if (pageStart != nullptr)
        std::memcpy(buffer, pageStart, std::min(size, kPageBytes));
    LONG pageWidth = 0;
    LONG pageHeight = 0;
    for (size_t at = 0; at < kSvgSearchOffsets; ++at) {
        if (std::memcmp(buffer + at, "<svg", 4) != 0)
            continue;
        const size_t widthAt = FindToken(buffer, at + 5, "width");
        if (widthAt != 0 && ReadNumber(buffer + widthAt, pageWidth)) {
            const size_t heightAt = FindToken(buffer, at + 5, "height");
            if (heightAt == 0 || !ReadNumber(buffer + heightAt, pageHeight))
                pageHeight = 0;
        } else {
            pageWidth = 0;
        }
        break;
    }
    width = pageWidth + GALLERYITEMFILEHELPER_FUDGE_X;
    height = pageHeight + GALLERYITEMFILEHELPER_FUDGE_Y;
}

KXImage* CGalleryItemPreview::Load(const COrvelFilePath& item, bool fit, float scale)
{
    const COrvelFilePath copy =
        COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"zrkdroppreviewimage"));
    if (copy.IsEmptyPath())
        return nullptr;
    if (!CZipHelper::GetSingleFileFromZip(item, CAtlString(u"preview.png"), copy)) {
        IgnoreResult(CFileManipulator::DeleteFile(copy), "best effort: a file left behind is harmless");
        return nullptr;
    }
    // The picture is decoded whole here, so its copy can go at once.
    std::unique_ptr<KXImage> picture(KXImage::FromFile(copy.GetFilePathString()));
    IgnoreResult(CFileManipulator::DeleteFile(copy), "best effort: a file left behind is harmless");
    if (picture == nullptr || !fit)
        return picture.release();

    BYTE page[kPageBytes] = {};
    if (!CZipHelper::GetSingleFileFromZipToBuffer(item, CAtlString(u"page0.svg"), page, kPageBytes))
        return picture.release();
    // The member is copied whole or up to the buffer's size; what it did not
    // fill stays zero.
    LONG width = 0;
    LONG height = 0;
    TargetSize(page, kPageBytes, width, height);
    if (static_cast<LONG>(picture->GetWidth()) == width)
        return picture.release();
    const double scaledWidth = std::trunc(double(width) * double(scale));
    const double scaledHeight = std::trunc(double(height) * double(scale));
    // A page too large for a picture (the picture budget every decoded
    // picture is held to) gives none, as one too small does.
    if (!(scaledWidth >= 1.0 && scaledHeight >= 1.0 && scaledWidth <= kMaxObjectPictureSide &&
          scaledHeight <= kMaxObjectPictureSide) ||
        scaledWidth * scaledHeight * 4.0 > double(KXImageCodecs::nMaxPictureBytes_G))
        return nullptr;
    return OrvelDrawImageHelper::ScaleImage(static_cast<int>(scaledWidth), static_cast<int>(scaledHeight),
                                            picture.get());
}
