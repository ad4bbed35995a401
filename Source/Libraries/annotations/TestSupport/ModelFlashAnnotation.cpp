/*
 * A model of a Flash movie or video page object holding its rectangle, a working-folder file token
 * and a few text and flag properties, drawn through a placeholder Flash container. GetProperty and
 * PutProperty resolve ids through FindPlainField and pass unknown ids to CAnnotationBase; the
 * movie path is read-only and is derived from the token through the temp-file manager. LoadFromXML
 * reads the rectangle and href that SaveElementToXML writes into a "video" or "flash" element.
 * Drawing takes either the container's live bitmap or a still picture. GoingOutOfScope stops the
 * container and drops the redraw sink.
 */
#include "annotations/TestSupport/ModelFlashAnnotation.h"

#include "annotations/AnnotationFactory.h"
#include "annotations/FakeFlashContainer.h"
#include "annotations/WorkingFolderTokens.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXGraphicsContext.h"
#include "drawing/KXImage.h"
#include "drawing/MathUtilities.h"
#include "foundation/Check.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/XMLElementReader.h"

// Any kind other than ANNOTATION_FLASH_VIDEO is stored as ANNOTATION_FLASH_MOVIE, so
// GetAnnotationType reports only those two. The container is made here, so the methods that call
// through m_pFlashContainer need no null check.
CoAnnotationFlashModel::CoAnnotationFlashModel(ITempFileManager* manager, ANNOTATION_TYPE kind)
    : CAnnotationBase(manager),
      m_kind(kind == ANNOTATION_FLASH_VIDEO ? ANNOTATION_FLASH_VIDEO : ANNOTATION_FLASH_MOVIE),
      m_pFlashContainer(std::make_unique<CFakeFlashContainer>(nullptr))
{
    // Flash objects are never grouped.
    m_groupable = false;
}

// Each of the three added interfaces is cast from this so the pointer lands on that base's
// subobject; every other id goes to CAnnotationBase, which returns before the AddRef below.
HRESULT CoAnnotationFlashModel::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, UUID_IAnnotation4ActiveContent))
        *object = static_cast<IAnnotation4ActiveContent*>(this);
    else if (IsEqualGUID(riid, UUID_IDropTargetAnnotation))
        *object = static_cast<IDropTargetAnnotation*>(this);
    else if (IsEqualGUID(riid, UUID_IMovieFileAnnotation))
        *object = static_cast<IMovieFileAnnotation*>(this);
    else
        return CAnnotationBase::QueryInterface(riid, object);
    // The reference handed out with the pointer, taken on the shared count of the base.
    AddRef();
    return S_OK;
}

// The table is rebuilt on each call and holds addresses of this object's members, so a returned
// field is valid only while the object lives. A match sets text or flag, never both; an unknown id
// gets both null so callers fall through.
CoAnnotationFlashModel::PlainField CoAnnotationFlashModel::FindPlainField(PROPERTYID id)
{
    const PlainField fields[] = {
        {PROP_FILE_TOKEN, &m_fileToken, nullptr}, {PROP_MOVIE_NAME, &m_movieName, nullptr},
        {PROP_ABOUT_PAGE, &m_aboutPage, nullptr}, {PROP_HELP_PAGE, &m_helpPage, nullptr},
        {PROP_SIZE_FLAG, nullptr, &m_sizeFlag},   {PROP_PLAYING, nullptr, &m_playing},
        {PROP_LOOPING, nullptr, &m_looping},      {PROP_FLASH_OPTION, nullptr, &m_flashOption}};
    for (const PlainField& field : fields)
        if (field.id == id)
            return field;
    return PlainField{id, nullptr, nullptr};
}

HRESULT CoAnnotationFlashModel::GetProperty(CAnnProp* property)
{
    if (property == nullptr)
        return E_POINTER;
    // Text fields are tried first, then flags, then the movie path; any other id goes to the base.
    const PlainField field = FindPlainField(property->m_id);
    if (field.text != nullptr)
        return ReadInto<CStringProp>(property, *field.text);
    if (field.flag != nullptr)
        return ReadInto<CBoolProp>(property, *field.flag);
    if (property->m_id != PROP_MOVIE_PATH)
        return CAnnotationBase::GetProperty(property);
    // With no token or no manager, the path read fails like a put of it.
    if (m_fileToken.IsEmpty() || m_pTempFileManager == nullptr)
        return E_NOTIMPL;
    // Resolved on every read, so it always follows the current token.
    return ReadInto<CStringProp>(property, GetPathForToken(m_pTempFileManager, m_fileToken).GetFilePathString());
}

HRESULT CoAnnotationFlashModel::PutProperty(const CAnnProp& property)
{
    const PlainField field = FindPlainField(property.m_id);
    if (field.text != nullptr)
        return WriteFrom<CStringProp>(property, *field.text);
    if (field.flag != nullptr)
        return WriteFrom<CBoolProp>(property, *field.flag);
    // The path follows from the token.
    if (property.m_id == PROP_MOVIE_PATH)
        return E_NOTIMPL;
    return CAnnotationBase::PutProperty(property);
}

// All four coordinates are required; if any is missing, its failure returns before m_rect, the
// token or the base's attributes change.
HRESULT CoAnnotationFlashModel::LoadFromXML(TiXmlElement* element)
{
    float x = 0, y = 0, width = 0, height = 0;
    const HRESULT hr =
        ReadRequiredFloatAttributes(element, {{"x", &x}, {"y", &y}, {"width", &width}, {"height", &height}});
    if (FAILED(hr))
        return hr;
    m_rect = RectF(x, y, width, height);
    IgnoreResult(CXMLElementReader::GetTextAttributeFromNodeW(element, "xlink:href", m_fileToken),
                 "a movie without a file draws as a placeholder");
    // The base reads its own attributes after this object's.
    return CAnnotationBase::LoadFromXML(element);
}

HRESULT CoAnnotationFlashModel::SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex)
{
    // A movie has no legacy picture: the older formats get the element too.
    if (writer == nullptr)
        return E_POINTER;
    return CAnnotationXMLForm(*this).SaveElementInLinkTags(mode, writer, pageIndex);
}

HRESULT CoAnnotationFlashModel::SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer)
{
    // The element name matches the kind, so LoadFromXML's counterpart can tell movie from video.
    const char* element = m_kind == ANNOTATION_FLASH_VIDEO ? "video" : "flash";
    // Every write runs even after an earlier one fails, and endElement is always called so the
    // start tag is closed; hr carries the combined result.
    HRESULT hr = writer->startElement(element);
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("x", m_rect.X));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("y", m_rect.Y));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", m_rect.Width));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", m_rect.Height));
    // An empty token writes no href, which LoadFromXML treats as optional.
    if (!m_fileToken.IsEmpty())
        KeepFirstFailure(hr, writer->WriteTextAttributeW("xlink:href", m_fileToken));
    KeepFirstFailure(hr, CAnnotationXMLForm(*this).AddAttributes(mode, writer));
    KeepFirstFailure(hr, writer->endElement(element));
    return hr;
}

namespace {
// The source rectangle of a picture is given in pixels.
constexpr eKXUnit kUnitPixel = 2;
// The zoom that tells the object to keep the one it has.
constexpr float kKeepZoom = -1.0f;
} // namespace

RectF CoAnnotationFlashModel::CalcFlashRect() const
{
    // Only when both sides are under 1 does the unit square replace the rectangle: 0.5 x 200 keeps
    // the rectangle, 0.5 x 0.5 gives (0, 0, 1, 1).
    if (m_rect.Width < 1.0f && m_rect.Height < 1.0f)
        return RectF(0.0f, 0.0f, 1.0f, 1.0f);
    return m_rect;
}

// A static drawing (thumbnails, previews, exports) shows the still picture;
// the page view asks the player for its live one.
HRESULT CoAnnotationFlashModel::DrawAnnotation(KXGraphicsContext* context, RectF clip, bool isStatic, float zoom)
{
    // A live draw whose clip misses the object does nothing; static draws always go on.
    if (!isStatic && HitTestAnnotationAgainstRedrawRect(MakeRect(clip)) == HITTEST_NONE)
        return S_OK;
    // A zoom of -1 keeps the stored zoom and skips the resize below.
    if (zoom != kKeepZoom)
        m_fZoom = zoom;
    const RectF flashRect = CalcFlashRect();
    // Only live drawing resizes the container, to the rectangle times zoom: 200 x 100 at zoom 1.5
    // asks for 300 x 150 pixels.
    if (!isStatic && zoom != kKeepZoom)
        m_pFlashContainer->ResizeInternalFlashControlToScreenPixels(
            CSize(ClampToInt(flashRect.Width * zoom), ClampToInt(flashRect.Height * zoom)));
    // A null context still records the zoom and resizes, but draws nothing.
    if (context == nullptr)
        return S_OK;
    CMatrixRestore restore(context);
    Frame().ApplyInteriorDrawingMatrix(context, nullptr);
    // A still picture that fails to draw is ignored, so static draws return S_OK.
    if (isStatic)
        IgnoreResult(DrawGalleryThumbnail(context), "a part that cannot be drawn leaves a gap");
    else
        m_pFlashContainer->DrawBitmapIntoGraphics(context, flashRect, static_cast<int>(m_alpha), false);
    return S_OK;
}

// The container's snapshot is owned here and freed on return; the stock bitmap of the global
// resource is only borrowed. With no global resource nothing is drawn, even when a snapshot
// exists. The whole picture, in pixels, is stretched into m_rect.
HRESULT CoAnnotationFlashModel::DrawGalleryThumbnail(KXGraphicsContext* context)
{
    if (context == nullptr)
        return E_INVALIDARG;
    if (pAnnotationResource_G == nullptr)
        return S_OK;
    std::unique_ptr<KXImage> snapshot(m_pFlashContainer->GetFlashSnapshotAsKXImagePtr());
    KXImage* picture = snapshot != nullptr ? snapshot.get() : pAnnotationResource_G->GetFlashBitmap();
    if (picture == nullptr)
        return S_OK;
    return context->DrawImage(picture, m_rect, 0, 0, static_cast<int>(picture->GetWidth()),
                              static_cast<int>(picture->GetHeight()), kUnitPixel, nullptr);
}

HRESULT CoAnnotationFlashModel::GoingOutOfScope()
{
    // After the listeners are removed and the container is paused, the sink is cleared so
    // GetRedrawAdvise returns null.
    m_pFlashContainer->removeFlashListeners();
    m_pFlashContainer->PauseFlashControl();
    m_pFlashContainer->SetParentInvalid();
    m_redrawAdvise = nullptr;
    return S_OK;
}

HRESULT CoAnnotationFlashModel::RegisterRedrawAdvise(IRedrawAdvise* sink)
{
    // Kept as a raw pointer with no AddRef; passing null clears it.
    m_redrawAdvise = sink;
    return S_OK;
}

// Enter and over answer S_FALSE, leave S_OK, drop E_NOTIMPL, and both support queries false, so no
// drop is ever taken.
HRESULT CoAnnotationFlashModel::OnDragEnter(ZRK_DRAG_TYPE, const tagPOINT&)
{
    return S_FALSE;
}
HRESULT CoAnnotationFlashModel::OnDragOver(const tagPOINT&)
{
    return S_FALSE;
}
HRESULT CoAnnotationFlashModel::OnDragLeave()
{
    return S_OK;
}
HRESULT CoAnnotationFlashModel::OnDragDrop(ZRK_DRAG_TYPE, const COrvelFilePathArray&, const tagPOINT&)
{
    return E_NOTIMPL;
}
bool CoAnnotationFlashModel::SupportsDnDType(ZRK_DRAG_TYPE)
{
    return false;
}
bool CoAnnotationFlashModel::IsDragAndDropAware()
{
    return false;
}
HRESULT CoAnnotationFlashModel::getTempDir(COrvelDirectoryPath* folder)
{
    if (folder == nullptr)
        return E_POINTER;
    // The movie's own folder in the working folder: what it loads lies
    // beside it. No movie (or one the working folder does not hold) has none.
    const COrvelFilePath movie = GetPathForToken(m_pTempFileManager, m_fileToken);
    // An empty path, whether from no token or an unresolved one, gives E_FAIL and leaves folder
    // untouched.
    if (movie.IsEmptyPath())
        return E_FAIL;
    *folder = movie.GetDirectoryPath();
    return S_OK;
}

COrvelFilePath CoAnnotationFlashModel::GetTempFilePath()
{
    // The same resolution that GetProperty and getTempDir use.
    return GetPathForToken(m_pTempFileManager, m_fileToken);
}

bool InstallModelFlashAnnotationMaker()
{
    SetFlashAnnotationMaker([](ITempFileManager* manager, ANNOTATION_TYPE kind) {
        CComPtr<IAnnotation4Base> object;
        // Attach adopts the new pointer without an AddRef.
        object.Attach(static_cast<IAnnotation4Base*>(new CoAnnotationFlashModel(manager, kind)));
        return object;
    });
    return true;
}
