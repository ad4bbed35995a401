#include "activecontent/FlashPageFile.h"

#include "activecontent/AnnotationFlash.h"
#include "annotations/AnnProp.h"
#include "annotations/InlineData.h"
#include "annotations/WorkingFolderTokens.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/ImageCodecs.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FileManipulator.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/ResultCodes.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The largest side of a still picture written for an export, the height of
// the tallest page: a page file may give an object any size.
constexpr float kMaxStillPictureSide = 2200.0f;

// A child element named exactly as one of the names, the first in document
// order.
TiXmlElement* ChildNamed(TiXmlElement* element, const char* name, const char* otherName)
{
    for (TiXmlElement* child = element->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        if (child->ValueStr() == name || child->ValueStr() == otherName)
            return child;
    return nullptr;
}

// The scale of the still picture that stands in for a player's: the
// object's size, but no side longer than a page is tall and no more pixels
// than a reader of the page would decode.
float StillPictureScale(const RectF& rect)
{
    const float width = std::max(rect.Width, 1.0f);
    const float height = std::max(rect.Height, 1.0f);
    const double budgetPixels = static_cast<double>(KXImageCodecs::nMaxPictureBytes_G) / 4.0;
    const float budgetScale = static_cast<float>(std::sqrt(budgetPixels / (double(width) * double(height))));
    return std::min({1.0f, kMaxStillPictureSide / width, kMaxStillPictureSide / height, budgetScale});
}

// A side of the still picture at the scale; a reduced picture is rounded
// down, so that it stays within the limits.
int StillPictureSide(float extent, float scale)
{
    const float scaled = extent * scale;
    return std::max(1, ClampToInt(scale < 1.0f ? std::floor(scaled) : std::ceil(scaled)));
}

} // namespace

CFlashPageFile::CFlashPageFile(CoAnnotationFlash& object, ITempFileManager* manager, ANNOTATION_TYPE kind)
    : CFlashObjectPart(object), m_pTempFileManager(manager), m_eType(kind)
{}

COrvelFilePath CFlashPageFile::GetTokenFile() const
{
    return GetPathForToken(m_pTempFileManager, m_strToken);
}

HRESULT CFlashPageFile::GetPagePath(const CAtlStringA& name, CAnnProp* property) const
{
    if (AnnPropCast<CStringProp>(property) == nullptr)
        return E_INVALIDARG;
    // The name comes from the page file: it may not lead out of the movie's
    // folder.
    const COrvelFilePath page = name.IsEmpty()
                                    ? COrvelFilePath()
                                    : m_MoviePath.GetDirectoryPath().CreateFilePath(MakeWideStringFromUTF8String(name));
    if (page.IsEmptyPath() || m_MoviePath.IsEmptyPath())
        return S_OK;
    return ReadInto<CStringProp>(property, page.GetFilePathString());
}

// ------------------------------------------------------------ reading

HRESULT CFlashPageFile::Load(TiXmlElement* element)
{
    float x = 0, y = 0, width = 0, height = 0;
    const HRESULT hr =
        ReadRequiredFloatAttributes(element, {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height}});
    if (FAILED(hr))
        return hr;

    m_object.GetSavedState().Load(element->FirstChildElement("persistence"), m_MoviePath.GetDirectoryPath());
    constexpr const char* kMissingIsEmpty = "a missing link leaves the page unnamed";
    if (TiXmlElement* help = ChildNamed(element, "Help", "help"))
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(help, "xlink:href", m_strHelpHref), kMissingIsEmpty);
    if (TiXmlElement* about = ChildNamed(element, "About", "about"))
        IgnoreResult(CXMLElementReader::GetTextAttributeFromNode(about, "xlink:href", m_strAboutHref), kMissingIsEmpty);
    m_object.GetParameters().FromXML(element->FirstChildElement("object"));

    // A stored size below one unit is taken as the old default of 64: the
    // edge, not the extent, becomes 64.
    const float right = width < 1.0f ? 64.0f : x + width;
    const float bottom = height < 1.0f ? 64.0f : y + height;
    IgnoreResult(m_object.put_RawPosition(x, y, right, bottom), "the base takes any rectangle");
    m_object.Geometry().CalcFlashRect();

    LoadFileData(element);
    return S_OK;
}

void CFlashPageFile::LoadFileData(TiXmlElement* element)
{
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNodeW(element, "xlink:href", m_strToken),
                 "a movie without a file draws as a placeholder");
    CFlashSavedState& state = m_object.GetSavedState();
    if (m_eType == ANNOTATION_FLASH_MOVIE) {
        m_MoviePath = GetTokenFile();
        m_MovieSize = CalculateSizeOfFlashMovie(m_MoviePath);
    } else {
        CAtlString restore;
        IgnoreResult(state.GetRestoreData(restore), "a movie with no saved state passes the wrapper empty data");
        const COrvelFilePath video = GetTokenFile();
        COrvelFilePath wrapper;
        CAtlStringA wrapperState;
        // The player's settings are kept unless a new wrapper gave new ones.
        if (m_pTempFileManager != nullptr && !video.IsEmptyPath() &&
            SUCCEEDED(m_pTempFileManager->CreateSWFToWrapFLVVideo(m_strToken, wrapper, wrapperState,
                                                                  MakeUTF8StringFromUnicodeString(restore)))) {
            m_MoviePath = wrapper;
            state.Store(MakeWideStringFromUTF8String(wrapperState));
        }
        m_MovieSize = CalculateSizeOfFLV(video);
    }
    // The resources were read before the movie's folder was known.
    state.PlaceResourcesIn(m_MoviePath.GetDirectoryPath());
}

// ------------------------------------------------------------ writing

HRESULT CFlashPageFile::WriteCommonAttributes(XSAVE mode, IORVELXMLWriter* writer)
{
    HRESULT hr = writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace);
    KeepFirstFailure(hr, CAnnotationXMLForm(m_object).AddAttributes(mode, writer));
    return hr;
}

HRESULT CFlashPageFile::WriteRectangle(IORVELXMLWriter* writer) const
{
    const RectF& rect = m_object.GetRect();
    HRESULT hr = writer->WriteFloatAttribute("x", rect.X);
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", rect.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", rect.Width));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", rect.Height));
    return hr;
}

HRESULT CFlashPageFile::WritePages(IORVELXMLWriter* writer) const
{
    HRESULT hr = S_OK;
    for (const auto& [element, href] : {std::pair<const char*, const CAtlStringA*>{"Help", &m_strHelpHref},
                                        std::pair<const char*, const CAtlStringA*>{"About", &m_strAboutHref}}) {
        if (href->IsEmpty())
            continue;
        KeepFirstFailure(hr, writer->startElement(element));
        KeepFirstFailure(hr, writer->WriteTextAttribute("xlink:href", href->GetString()));
        KeepFirstFailure(hr, writer->endElement(element));
    }
    return hr;
}

HRESULT CFlashPageFile::SaveLiveForm(XSAVE mode, IORVELXMLWriter* writer)
{
    // A player that keeps state answers this with a report, which arrives
    // through StorePersistanceData.
    if (IFlashInterface* player = m_object.Player().Get())
        player->OnWriteState();
    CFlashSavedState& state = m_object.GetSavedState();
    const char* name = m_eType == ANNOTATION_FLASH_VIDEO ? "video" : "flash";
    HRESULT hr = writer->startElement(name);
    KeepFirstFailure(hr, WriteCommonAttributes(mode, writer));
    KeepFirstFailure(hr, writer->WriteTextAttributeW("id", m_MoviePath.GetBaseFileName()));
    KeepFirstFailure(hr, WriteRectangle(writer));
    if (!m_strToken.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", m_strToken));
    if (m_eType == ANNOTATION_FLASH_VIDEO)
        KeepFirstFailure(hr, writer->WriteTextAttribute("type", "video/x-flv"));
    KeepFirstFailure(hr, state.Write(writer));
    KeepFirstFailure(hr, WritePages(writer));
    KeepFirstFailure(hr, m_object.GetParameters().ToXML(writer));
    KeepFirstFailure(hr, writer->endElement(name));
    if (SUCCEEDED(hr))
        state.SetDirtyToFalse();
    return hr;
}

HRESULT CFlashPageFile::SaveStillImage(IORVELXMLWriter* writer)
{
    IFlashInterface* player = m_object.Player().Get();
    std::unique_ptr<KXImage> picture(player != nullptr ? player->GetFlashSnapshotAsKXImagePtr() : nullptr);
    const RectF& rect = m_object.GetRect();
    if (picture == nullptr) {
        // Without a player's picture the stock picture stands in, at the
        // object's size, so that the object does not vanish from the export.
        const float scale = StillPictureScale(rect);
        KXBackingStore store(StillPictureSide(rect.Width, scale), StillPictureSide(rect.Height, scale), false);
        if (KXGraphicsContext* context = store.GetGraphics()) {
            IgnoreResult(context->ScaleTransform(scale, scale), kPaintingGoesOn);
            IgnoreResult(context->TranslateTransform(-rect.X, -rect.Y), kPaintingGoesOn);
            IgnoreResult(m_object.DrawGalleryThumbnail(context), "a missing stock picture leaves the picture blank");
        }
        picture.reset(store.Detach());
    }
    if (picture == nullptr)
        return E_OUTOFMEMORY;
    const COrvelFilePath file = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), CAtlString(u"ZRKTemp"));
    HRESULT hr = OrvelDrawImageHelper::OrvelDrawImageSave(picture.get(), file.GetFilePathString(), u"image/png");
    if (FAILED(hr)) {
        IgnoreResult(CFileManipulator::DeleteFile(file), "a picture that was not saved may have left nothing");
        return hr;
    }
    hr = writer->startElement("image");
    KeepFirstFailure(hr, WriteCommonAttributes(XSAVE_EXPORT, writer));
    KeepFirstFailure(hr, WriteRectangle(writer));
    KeepFirstFailure(hr, file.FileExists() ? AddBase64hrefToElement(file.GetFilePathString(), "xlink:href", writer)
                                           : E_FAIL);
    // The element is closed even without its picture, so the writer stays
    // balanced; the failure is the result.
    KeepFirstFailure(hr, writer->endElement("image"));
    IgnoreResult(CFileManipulator::DeleteFile(file), "the private temporary folder goes with the process");
    return hr;
}
