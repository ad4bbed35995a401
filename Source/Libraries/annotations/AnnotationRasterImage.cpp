/*
 * Holds a raster picture on a page, either as a token naming a file in the temp-file manager's
 * working folder or, without a manager, as its own copied file and decoded KXImage. Reading XML
 * takes the frame and an xlink:href that is either inline base64 data, decoded and attached, or an
 * "images" token; the working folder then supplies frame count and delays, and two or more frames
 * make the picture animated. Drawing uses a thumbnail for quick paints and otherwise a picture
 * decoded at the target's pixel size; saving writes an inline base64 reference, a working-folder
 * reference or, for an animated export, one "set" element per frame. Animation runs on one-shot
 * timers found through TimerMap: RegisterRedrawAdvise starts or stops them, and OnTimer advances
 * the frame and asks for a redraw.
 */
#include "annotations/AnnotationRasterImage.h"
#include "annotations/WorkingFolderTokens.h"
#include "foundation/Check.h"

#include "annotations/InlineData.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/AtlMap.h"
#include "foundation/AtlStringA.h"
#include "foundation/FileManipulator.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The interface ID for which QueryInterface hands out the IFileBasedAnnotation view of the object.
const IID UUID_IFileBasedAnnotation = {0xF7AE129F, 0x7EFA, 0xF11E, {0x10, 0x17, 0x10, 0x30, 0x93, 0x88, 0xEF, 0xAA}};

namespace {

// Every installed frame timer and the picture it belongs to, so that a timer
// that fires finds its object; used on the main thread only.
CAtlMap<AnnotationTimerRef, CoAnnotationRasterImage*>& TimerMap()
{
    // A function-local static, built on the first call.
    static CAtlMap<AnnotationTimerRef, CoAnnotationRasterImage*> pTimerMap_G;
    return pTimerMap_G;
}

// Every temporary file this class creates starts with this prefix.
const char16_t* const kTempPrefix = u"ZRKImageTemp";
constexpr const char* kEveryPaintSelects = "every paint selects the frame it shows";

// Compares case-insensitively with the leading dot included, so ".JPG" gives RASTER_FORMAT_JPEG;
// any other extension gives RASTER_FORMAT_NONE. A GIF is always plain GIF here; whether it is
// animated is decided from its frame count elsewhere.
LONG FormatForExtension(const CAtlString& extension)
{
    struct Entry
    {
        const char16_t* extension;
        LONG format;
    };
    static const Entry entries[] = {{u".png", RASTER_FORMAT_PNG_BMP}, {u".bmp", RASTER_FORMAT_PNG_BMP},
                                    {u".dib", RASTER_FORMAT_PNG_BMP}, {u".jpg", RASTER_FORMAT_JPEG},
                                    {u".jpeg", RASTER_FORMAT_JPEG},   {u".gif", RASTER_FORMAT_GIF},
                                    {u".tif", RASTER_FORMAT_TIFF},    {u".tiff", RASTER_FORMAT_TIFF}};
    for (const Entry& entry : entries)
        if (extension.CompareNoCase(entry.extension) == 0)
            return entry.format;
    return RASTER_FORMAT_NONE;
}

} // namespace

CoAnnotationRasterImage::CoAnnotationRasterImage(ITempFileManager* manager) : CAnnotationBase(manager)
{
    m_color = kRasterImageBaseColor;
}

// Also frees the picture decoded without a manager and deletes its private copy of the file, if
// that copy still exists.
CoAnnotationRasterImage::~CoAnnotationRasterImage()
{
    // The map must never hold a timer of a destroyed object, whether or not
    // the page said goodbye first.
    CancelAnimatedGIFTimer();
    delete m_ownImage;
    if (!m_ownFile.IsEmptyPath() && m_ownFile.FileExists())
        IgnoreResult(CFileManipulator::DeleteFile(m_ownFile), "best effort: a file left behind is harmless");
}

// AddRef is called only on the two branches answered here; the base class counts its own answers.
HRESULT CoAnnotationRasterImage::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, UUID_IAnnotation4ActiveContent))
        *object = static_cast<IAnnotation4ActiveContent*>(this);
    else if (IsEqualGUID(riid, UUID_IFileBasedAnnotation))
        *object = static_cast<IFileBasedAnnotation*>(this);
    else
        return CAnnotationBase::QueryInterface(riid, object);
    AddRef();
    return S_OK;
}

// Colour, fill colour and file path cannot be set. Alpha is refused for an animated picture, which
// DrawAnnotation always draws opaque.
HRESULT CoAnnotationRasterImage::PutProperty(const CAnnProp& property)
{
    switch (property.m_id) {
    case PROP_COLOR:
    case PROP_FILL_COLOR:
    case PROP_FILE_PATH:
        return E_NOTIMPL;
    case PROP_ALPHA:
        if (IsAnimated())
            return E_NOTIMPL;
        break;
    default:
        break;
    }
    return CAnnotationBase::PutProperty(property);
}

// Colour and fill colour are refused here too, and alpha is refused for an animated picture.
HRESULT CoAnnotationRasterImage::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    switch (property->m_id) {
    case PROP_COLOR:
    case PROP_FILL_COLOR:
        return E_NOTIMPL;
    case PROP_ALPHA:
        if (IsAnimated())
            return E_NOTIMPL;
        break;
    case PROP_ANIMATED:
        return ReadInto<CBoolProp>(property, IsAnimated());
    case PROP_FILE_TOKEN:
    case PROP_FILE_PATH: {
        // A property that is not a string record cannot take a path or token.
        CStringProp* record = AnnPropCast<CStringProp>(property);
        if (record == nullptr)
            return E_INVALIDARG;
        if (property->m_id == PROP_FILE_TOKEN) {
            if (m_token.IsEmpty())
                return E_NOTIMPL;
            record->m_value = m_token;
        } else if (!m_ownFile.IsEmptyPath()) {
            record->m_value = m_ownFile.GetFilePathString();
        } else if (!m_token.IsEmpty() && m_pTempFileManager != nullptr) {
            record->m_value = GetPathForToken(m_pTempFileManager, m_token).GetFilePathString();
        } else {
            return E_NOTIMPL;
        }
        return S_OK;
    }
    case PROP_IMAGE_FORMAT:
        return ReadInto<CLongProp>(property, m_imageFormat);
    default:
        break;
    }
    return CAnnotationBase::GetProperty(property);
}

COrvelFilePath CoAnnotationRasterImage::GetPathToTempFile(bool) const
{
    if (m_pTempFileManager != nullptr)
        return GetPathForToken(m_pTempFileManager, m_token);
    return m_ownFile;
}

// Judges only by the extension; the file is not opened. An unknown extension leaves m_imageFormat
// as it was.
HRESULT CoAnnotationRasterImage::RoughlyCheckImageType(const COrvelFilePath& path)
{
    const LONG format = FormatForExtension(path.GetFileExtension());
    if (format == RASTER_FORMAT_NONE)
        return E_INVALIDARG;
    m_imageFormat = format;
    return S_OK;
}

// Used when there is no temp-file manager. It copies the file to a fresh temporary name with the
// same extension, so the object does not depend on the caller's file, then decodes that copy. A
// GIF with two or more frames is marked animated; an unknown extension leaves the format as it
// was.
HRESULT CoAnnotationRasterImage::HandleImageInternallySinceNoTempFileManager(const COrvelFilePath& path)
{
    if (path.IsEmptyPath() || !path.FileExists())
        return E_INVALIDARG;
    // A second picture replaces the first; its copy goes with it.
    delete m_ownImage;
    m_ownImage = nullptr;
    if (!m_ownFile.IsEmptyPath())
        IgnoreResult(CFileManipulator::DeleteFile(m_ownFile), "best effort: a file left behind is harmless");
    m_ownFile = COrvelFilePath::CreateTempFileName(path.GetFileExtension(), kTempPrefix);
    if (m_ownFile.IsEmptyPath() || !CFileManipulator::CopyFileTo(path, m_ownFile, false))
        return E_FAIL;
    KXImage* loaded = nullptr;
    // When decoding fails, m_ownImage stays null and the call reports E_INVALIDARG.
    if (FAILED(OrvelDrawImageHelper::OrvelDrawImageLoadfromFile(&loaded, m_ownFile)) || loaded == nullptr)
        return E_INVALIDARG;
    m_ownImage = loaded;
    LONG format = FormatForExtension(m_ownFile.GetFileExtension());
    if (format == RASTER_FORMAT_GIF && OrvelDrawImageHelper::GetNumberOfFrames(m_ownImage, &m_frameDimension) >= 2)
        format = RASTER_FORMAT_ANIMATED;
    if (format != RASTER_FORMAT_NONE)
        m_imageFormat = format;
    return S_OK;
}

// With a manager the file is copied into the working set under the object's comment, and the
// returned token is kept only if IsContainedToken accepts it. The call reports S_OK even when the
// copy fails.
HRESULT CoAnnotationRasterImage::AttachFile(const COrvelFilePath& file)
{
    if (m_pTempFileManager == nullptr)
        return HandleImageInternallySinceNoTempFileManager(file);
    CAtlString token;
    // A file that cannot be copied leaves the object without a picture.
    if (SUCCEEDED(m_pTempFileManager->CopyFileToWorkingSet(file, m_texts.comment, token)) && IsContainedToken(token))
        m_token = token;
    return S_OK;
}

// Inline base64 data is decoded to a temporary file, attached, and the temporary file is removed
// when removeDecoded goes out of scope, after AttachFile has copied it. A reference starting with
// "images" in any case, such as "images/pic.png", becomes the token and sets the format by
// extension (here RASTER_FORMAT_PNG_BMP). Anything else is ignored.
HRESULT CoAnnotationRasterImage::ReadHref(const CAtlStringA& href)
{
    if (HasBase64Prefix(href.GetString())) {
        COrvelFilePath decoded;
        const HRESULT hr = CreateTempFileFromBase64Bytes(href.GetString(), href.GetLength(), &decoded, CAtlString());
        if (FAILED(hr))
            return hr;
        CAutoFileDestructor removeDecoded(decoded);
        // A picture that is no picture shows as missing; the page still reads.
        IgnoreResult(AttachFile(decoded), "a picture that is no picture shows as missing; the page still reads");
        return S_OK;
    }
    if (href.GetLength() >= 6 && strncasecmp(href.GetString(), "images", 6) == 0) {
        const CAtlString token = MakeWideStringFromUTF8String(href);
        IgnoreResult(RoughlyCheckImageType(COrvelFilePath(token)),
                     "the out values keep their defaults when nothing is read");
        // A token that climbs out of the working folder is refused.
        if (IsContainedToken(token))
            m_token = token;
        return S_OK;
    }
    // A page file never makes the program read a file outside the
    // document: absolute paths, "../" and "file:" addresses are refused and
    // the picture shows as missing.
    return S_OK;
}

// fixedratio is read before the base class loads; x, y, width and height must all be present. The
// frame runs from (x, y) to (x + width, y + height), so x = 10 and width = 5 give a right edge of
// 15.
HRESULT CoAnnotationRasterImage::LoadFromXML(TiXmlElement* element)
{
    if (element == nullptr)
        return E_INVALIDARG;
    LONG fixedRatio = 0;
    if (CXMLElementReader::GetLongAttributeFromNode(element, "fixedratio", &fixedRatio) == S_OK)
        m_sizeFlag = fixedRatio != 0;
    HRESULT hr = CAnnotationBase::LoadFromXML(element);
    if (FAILED(hr))
        return hr;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    hr = ReadRequiredFloatAttributes(element, {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height}});
    if (FAILED(hr))
        return hr;
    IgnoreResult(put_RawPosition(x, y, x + width, y + height), "a kind without a frame of its own ignores it");

    // The cached-file form names a file outside the document and is refused
    // like any other outside path.
    if (const char* href = element->Attribute("xlink:href")) {
        hr = ReadHref(CAtlStringA(href));
        if (FAILED(hr))
            return hr;
    }

    // Frame information comes only from the working folder; a picture loaded without a manager
    // gets its format in HandleImageInternallySinceNoTempFileManager.
    if (m_pTempFileManager != nullptr && !m_token.IsEmpty())
        ReadFramesFromWorkingFolder();
    return S_OK;
}

// Fewer than one frame leaves the earlier dimension and delays untouched. One frame clears the
// delays, so the picture is still. Two or more frames fill one delay per frame, three frames
// giving three delays, and mark the picture animated.
void CoAnnotationRasterImage::ReadFramesFromWorkingFolder()
{
    // The working folder knows the frames without decoding the picture:
    // reading a page never costs the memory of its pictures.
    _GUID dimension{};
    const LONG frames = m_pTempFileManager->GetNumberOfFrames(m_token, &dimension);
    if (frames < 1)
        return;
    m_frameDimension = dimension;
    m_frameDelays.RemoveAll();
    if (frames < 2)
        return;
    for (LONG i = 0; i < frames; ++i)
        m_frameDelays.Add(m_pTempFileManager->GetFrameDelay(m_token, i));
    m_imageFormat = RASTER_FORMAT_ANIMATED;
}

// Writing in the 8.x form always counts as a legacy save for pictures, beside whatever the base
// class decides.
bool CoAnnotationRasterImage::NeedsLegacySave(XSAVE mode) const
{
    return mode == XSAVE_VERSION_8X || CAnnotationBase::NeedsLegacySave(mode);
}

// KeepFirstFailure keeps the first failure in hr, so the element is still closed while the
// earliest error is returned. Without a manager, in the 9.0 form and on export, the picture goes
// inline as base64; otherwise the reference names the file in the working folder, such as
// "images/abc.png", the form ReadHref accepts.
HRESULT CoAnnotationRasterImage::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    const bool animatedExport = mode == XSAVE_EXPORT && IsAnimated();
    // Checked before anything is written, so that a failure leaves no
    // half-written element behind.
    if (animatedExport && (m_pTempFileManager == nullptr || m_pTempFileManager->GetImage(m_token) == nullptr))
        return E_UNEXPECTED;
    HRESULT hr = writer->startElement("image");
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
    KeepFirstFailure(hr, CAnnotationXMLForm(*this).AddAttributes(mode, writer));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", m_rect.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", m_rect.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", m_rect.Width));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", m_rect.Height));
    if (FAILED(hr))
        return hr;
    if (animatedExport) {
        hr = SaveAnimatedFrames(writer);
    } else if (m_pTempFileManager == nullptr || mode == XSAVE_VERSION_90 || mode == XSAVE_EXPORT) {
        // A missing picture file writes no reference; the object reads back
        // as a missing picture.
        IgnoreResult(AddBase64hrefToElement(GetPathToTempFile().GetFilePathString(), "xlink:href", writer),
                     "a missing picture file writes no reference and reads back as missing");
    } else {
        const COrvelFilePath file = GetPathToTempFile();
        if (!file.IsEmptyPath())
            hr = writer->WriteTextAttributeW("xlink:href", CAtlString(u"images/") + file.GetFileName());
    }
    KeepFirstFailure(hr, writer->endElement("image"));
    return hr;
}

// Writes an empty xlink:href and then one "set" per frame, each starting when the previous one
// ends; the first also starts at 0 and after the last, so with three frames the begins are
// "0;set2.end", "set0.end" and "set1.end" and the frames loop. A 100 ms delay is written as
// "100ms". The caller has checked that the working folder returns a picture.
HRESULT CoAnnotationRasterImage::SaveAnimatedFrames(IORVELXMLWriter* writer)
{
    KXImage* picture = m_pTempFileManager->GetImage(m_token);
    HRESULT hr = writer->WriteTextAttribute("xlink:href", "");
    const int count = static_cast<int>(m_frameDelays.GetCount());
    char text[64];
    for (int i = 0; i < count && SUCCEEDED(hr); ++i) {
        hr = writer->startElement("set");
        KeepFirstFailure(hr, writer->WriteTextAttribute("attributeName", "xlink:href"));
        std::snprintf(text, sizeof text, "set%i", i);
        KeepFirstFailure(hr, writer->WriteTextAttribute("id", text));
        if (i == 0)
            std::snprintf(text, sizeof text, "0;set%i.end", count - 1);
        else
            std::snprintf(text, sizeof text, "set%i.end", i - 1);
        KeepFirstFailure(hr, writer->WriteTextAttribute("begin", text));
        std::snprintf(text, sizeof text, "%ims", static_cast<int>(m_frameDelays[static_cast<UINT>(i)]));
        KeepFirstFailure(hr, writer->WriteTextAttribute("dur", text));
        KeepFirstFailure(hr, picture->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(i)));
        // Each frame is saved as its own GIF, embedded as base64 in the "to" attribute, and its
        // temporary file is removed at the end of the iteration.
        const COrvelFilePath frame = COrvelFilePath::CreateTempFileName(CAtlString(u".gif"), kTempPrefix);
        CAutoFileDestructor removeFrame(frame);
        if (SUCCEEDED(hr) && !frame.IsEmptyPath() &&
            SUCCEEDED(OrvelDrawImageHelper::OrvelDrawImageSave(picture, frame.GetFilePathString(), u"image/gif")))
            hr = AddBase64hrefToElement(frame.GetFilePathString(), "to", writer);
        KeepFirstFailure(hr, writer->endElement("set"));
    }
    // Exporting moved the active frame; the one being shown is selected again.
    IgnoreResult(picture->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_currentFrame)), kEveryPaintSelects);
    return hr;
}

// Without a manager the private decoded picture is returned; with one, the working folder's
// picture for the token, or null when there is no token.
KXImage* CoAnnotationRasterImage::GetPicture() const
{
    if (m_pTempFileManager == nullptr)
        return m_ownImage;
    return m_token.IsEmpty() ? nullptr : m_pTempFileManager->GetImage(m_token);
}

namespace {

// What a picture drawn on a page may ask of its file's pixels: more than
// any screen or print shows of one picture.
constexpr float kMaxDrawnPictureSide = 16384.0f;

} // namespace

// Falls back to GetPicture when there is no manager or token, or the context cannot tell the pixel
// size. Each side is rounded up and held between 1 and kMaxDrawnPictureSide: 300.2 pixels ask for
// 301, 0.3 for 1 and 20000 for 16384.
KXImage* CoAnnotationRasterImage::GetPictureForDrawing(KXGraphicsContext* context, const RectF& destination) const
{
    // A picture of the working folder is decoded at the size it covers on
    // the target, however large the file's picture is.
    float width = 0, height = 0;
    if (m_pTempFileManager == nullptr || m_token.IsEmpty() ||
        !context->GetPixelSize(destination.Width, destination.Height, &width, &height))
        return GetPicture();
    const auto pixels = [](float side) {
        return static_cast<UINT>(std::clamp(std::ceil(side), 1.0f, kMaxDrawnPictureSide));
    };
    return m_pTempFileManager->GetImageForDrawing(m_token, pixels(width), pixels(height));
}

// Outside a quick paint, a picture that does not meet the clip is skipped. The destination keeps
// m_rect's size but is centred on the midpoint of corners p0 and p3 of the frame-transformed
// rectangle, and is then drawn under the interior drawing matrix.
HRESULT CoAnnotationRasterImage::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool quick, float)
{
    if (context == nullptr)
        return E_INVALIDARG;
    if (!quick && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    const CFloatBox corners = Frame().Transform2dRectangle(m_rect);
    const PointF middle((corners.p0.X + corners.p3.X) / 2.0f, (corners.p0.Y + corners.p3.Y) / 2.0f);
    const RectF destination(middle.X - m_rect.Width / 2.0f, middle.Y - m_rect.Height / 2.0f, m_rect.Width,
                            m_rect.Height);
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    // A quick paint with a manager shows only the thumbnail, or nothing when there is none, and
    // still reports S_OK.
    if (m_pTempFileManager != nullptr && quick) {
        if (KXImage* thumbnail = m_token.IsEmpty() ? nullptr : m_pTempFileManager->GetThumbnail(m_token))
            IgnoreResult(context->DrawImage(thumbnail, destination), kPaintingGoesOn);
        return S_OK;
    }
    KXImage* picture = GetPictureForDrawing(context, destination);
    if (picture == nullptr)
        return E_UNEXPECTED;
    if (IsAnimated())
        IgnoreResult(picture->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_currentFrame)), kPaintingGoesOn);
    // A partly transparent still picture is drawn with 255 minus alpha, so an alpha of 200 passes
    // 55; an animated picture is always drawn opaque.
    if (m_alpha == 255 || IsAnimated())
        IgnoreResult(context->DrawImage(picture, destination), kPaintingGoesOn);
    else
        DrawTransparentImage(context, picture, 255 - static_cast<int>(m_alpha), destination);
    return S_OK;
}

HRESULT CoAnnotationRasterImage::DrawToPDF(void*, const CAtlString&, DWORD)
{
    return E_NOTIMPL;
}

// Dropping the redraw sink also cancels the animation timer.
HRESULT CoAnnotationRasterImage::GoingOutOfScope()
{
    return RegisterRedrawAdvise(nullptr);
}

// The test is half-open: with m_rect.X = 10 and Width = 5, x = 10 hits and x = 15 does not.
HITTEST CoAnnotationRasterImage::HitTestBody(PointF point, float, DWORD)
{
    const bool inside = point.X >= m_rect.X && point.X < m_rect.X + m_rect.Width && point.Y >= m_rect.Y &&
                        point.Y < m_rect.Y + m_rect.Height;
    return inside ? HITTEST_BODY : HITTEST_NONE;
}

// Grows the rectangle by the margin on every side; AdjustSelectionRectToBoundingRect undoes it.
// With a margin of 3, X = 10 and Width = 5 become 7 and 11.
void CoAnnotationRasterImage::AdjustBoundingRectToSelectionRect(RectF& rect, float)
{
    rect = RectF(rect.X - m_selectionMargin, rect.Y - m_selectionMargin, rect.Width + 2.0f * m_selectionMargin,
                 rect.Height + 2.0f * m_selectionMargin);
}

void CoAnnotationRasterImage::AdjustSelectionRectToBoundingRect(RectF& rect, float)
{
    rect = RectF(rect.X + m_selectionMargin, rect.Y + m_selectionMargin, rect.Width - 2.0f * m_selectionMargin,
                 rect.Height - 2.0f * m_selectionMargin);
}

// Needs a manager. The copy gets a fresh temporary name; a failed copy still reports S_OK, and the
// caller then finds no file at the path it was given.
HRESULT CoAnnotationRasterImage::CreateCopyOfTempFile(COrvelFilePath* path)
{
    if (m_pTempFileManager == nullptr)
        return E_UNEXPECTED;
    if (path == nullptr)
        return E_POINTER;
    const COrvelFilePath source = GetPathToTempFile();
    *path = COrvelFilePath::CreateTempFileName(source.GetFileExtension(), kTempPrefix);
    // A failed copy is not reported: the caller finds no file.
    if (!source.IsEmptyPath() && !path->IsEmptyPath())
        IgnoreResult(CFileManipulator::CopyFileTo(source, *path, false),
                     "the caller finds no file after a failed copy");
    return S_OK;
}

// An animated picture is written from its first frame, and the shown frame is selected again
// afterwards. Without a picture, or when saving fails, the result is an empty path.
COrvelFilePath CoAnnotationRasterImage::CreatePDFTempFile()
{
    KXImage* picture = GetPicture();
    if (picture == nullptr)
        return COrvelFilePath();
    const COrvelFilePath path = COrvelFilePath::CreateTempFileName(CAtlString(u".png"), kTempPrefix);
    if (IsAnimated())
        IgnoreResult(picture->SelectActiveFrame(&m_frameDimension, 0), "the current frame stands in for the first");
    const HRESULT saved = OrvelDrawImageHelper::OrvelDrawImageSave(picture, path.GetFilePathString(), u"image/png");
    if (IsAnimated())
        IgnoreResult(picture->SelectActiveFrame(&m_frameDimension, static_cast<UINT>(m_currentFrame)),
                     kEveryPaintSelects);
    if (FAILED(saved)) {
        CFileManipulator::DeleteFile(path);
        return COrvelFilePath();
    }
    return path;
}

// A sink starts or resumes the animation; null stops it.
HRESULT CoAnnotationRasterImage::RegisterRedrawAdvise(IRedrawAdvise* sink)
{
    m_redrawAdvise = sink;
    if (sink != nullptr)
        ResumeAnimatedGIFTimer();
    else
        CancelAnimatedGIFTimer();
    return S_OK;
}

// Only a picture with two or more frame delays is animated. An existing timer is kept; a new one
// waits for the current frame's delay. A timer handle of 0 means nothing was installed, and no map
// entry is made.
void CoAnnotationRasterImage::ResumeAnimatedGIFTimer()
{
    if (m_frameDelays.GetCount() <= 1)
        return;
    if (m_timer == 0) {
        IAnnotationTimerService* service = GetAnnotationTimerService();
        if (service == nullptr)
            return;
        const LONG delay = m_frameDelays[static_cast<UINT>(m_currentFrame)];
        m_timer = service->InstallOneShotTimer(static_cast<DWORD>(delay), &AnimatedRedrawTimerProc, this);
        if (m_timer == 0)
            return;
    }
    TimerMap().SetAt(m_timer, this);
}

// Removes the timer from the service and from the map, and clears m_timer so that
// ResumeAnimatedGIFTimer installs a new one.
void CoAnnotationRasterImage::CancelAnimatedGIFTimer()
{
    if (m_timer == 0)
        return;
    if (IAnnotationTimerService* service = GetAnnotationTimerService())
        service->RemoveTimer(m_timer);
    TimerMap().RemoveKey(m_timer);
    m_timer = 0;
}

// A timer that is no longer in the map, such as a cancelled one, finds no object and is ignored.
void CoAnnotationRasterImage::AnimatedRedrawTimerProc(AnnotationTimerRef timer, void*)
{
    CoAnnotationRasterImage* object = nullptr;
    if (TimerMap().Lookup(timer, object) && object != nullptr)
        object->OnTimer();
}

// Counts the timers of all pictures together.
UINT CoAnnotationRasterImage::GetInstalledTimerCount()
{
    return TimerMap().GetCount();
}

// The one-shot timer has fired, so it is cancelled to clear its map entry and m_timer before the
// next is installed. The frame wraps around: with three frames, frame 2 is followed by frame 0.
void CoAnnotationRasterImage::OnTimer()
{
    // The redraw may make the page drop the object; it lives until the
    // timer's work is done.
    AddRef();
    CancelAnimatedGIFTimer();
    const LONG count = static_cast<LONG>(m_frameDelays.GetCount());
    if (count > 0)
        m_currentFrame = (m_currentFrame + 1) % count;
    if (m_redrawAdvise != nullptr) {
        m_redrawAdvise->RequestRedraw(static_cast<uint32_t>(m_annotationId));
        // The redraw may have dropped the sink, for example through GoingOutOfScope, so it is
        // checked again before the next timer is installed.
        if (m_redrawAdvise != nullptr)
            ResumeAnimatedGIFTimer();
    }
    Release();
}
