/*
 * Gives callers one place to work on any page object through IAnnotation4Base without knowing its
 * kind. It sizes and renders a bitmap of an object, runs kind and flag tests, turns and mirrors
 * group members, and copies an object by writing it to XML and reading it back. It also exports
 * SVG, gathers the files an object names, builds objects for dropped content and searches a shape
 * for room for text. ReadFlag reads a yes/no property that defaults to no, and ForEachMember walks
 * a list object and releases each member after the visitor sees it. PositionRelativeToParent and
 * UnpositionRelativeToParent apply mirroring and rotation in opposite orders, so each undoes the
 * other.
 */
#include "annotations/AnnotationManipulator.h"

#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationShape.h"
#include "annotations/InlineData.h"
#include "annotations/TextHelper.h"
#include "annotations/XMLAnnotationHelper.h"
#include "drawing/KXBackingStore.h"
#include "drawing/KXMatrix.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "foundation/FlashFileHeader.h"
#include "foundation/ORVELXMLWriter.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/OrvelFilePath.h"
#include "foundation/WholeFile.h"
#include "foundation/WinFile.h"

#include <algorithm>
#include <cmath>

namespace {

// A side of at least 1 and at most the picture limit; the value is
// truncated as the float-to-integer conversion of the engine does.
int Side(double value)
{
    // Written as a negated test so that NaN falls here along with values below 1. For example 0.4
    // gives 1, 12.9 gives 12 and 20000 gives kMaxObjectPictureSide.
    if (!(value >= 1.0))
        return 1;
    return static_cast<int>(std::min(std::trunc(value), static_cast<double>(kMaxObjectPictureSide)));
}

} // namespace

SIZE CAnnotationManipulator::PictureSizeFor(float redrawWidth, float redrawHeight, int width, int height,
                                            bool keepAspect)
{
    const double w = redrawWidth;
    const double h = redrawHeight;
    // A zero or negative height gives an aspect of 1, so the divisions below never divide by zero.
    const double aspect = h > 0.0 ? w / h : 1.0;
    SIZE size{1, 1};
    // Width only: the height follows the redraw proportions. A 200x100 rectangle with width 50
    // gives Side(100/200*50), so 50x25.
    if (width > 0 && height <= 0 && w > 0.0) {
        size = {Side(width), Side(h / w * width)};
    } else if (width > 0 && !keepAspect) {
        // Both sides given without keepAspect are taken exactly, each still held between 1 and the
        // limit.
        size = {Side(width), Side(height)};
    } else if (width > 0) {
        // This picks which side limits the fit. With a 200x100 rectangle (aspect 2), a request of
        // 50x50 gives trunc(100) = 100, and 50 < 100, so the result is 50 x min(50, 25) = 50x25. A
        // request of 300x50 fails the test and gives Side(100) x 50.
        if (width < std::trunc(height * aspect))
            size = {Side(width), Side(std::min<double>(height, std::trunc(width / aspect)))};
        else
            size = {Side(height * aspect), Side(height)};
    } else if (height > 0) {
        // Height only: a 200x100 rectangle with height 30 gives Side(2*30) = 60, so 60x30. A
        // redraw height below 1 gives a width of 1.
        size = {h < 1.0 ? 1 : Side(w / h * height), Side(height)};
    } else {
        // Neither side is requested, so the redraw rectangle's own size is used, held to 1..limit.
        size = {Side(w), Side(h)};
    }
    return size;
}

void CAnnotationManipulator::RotateAnnotationAroundPoint(IAnnotation4Base* object, PointF pivot, float angle)
{
    // An angle of 0 changes nothing, so the object is not read at all.
    if (object == nullptr || angle == 0.0f)
        return;
    // The frame moves by the distance the centre travels under the turn, so its size is kept. The
    // rotation property then records the turn itself.
    const PointF centre = GetAnnotationCenter(object);
    PointF turned = centre;
    CKXMatrix matrix;
    IgnoreResult(matrix.RotateAt(angle, pivot), kPaintingGoesOn);
    matrix.TransformPoints(&turned, 1);
    IgnoreResult(object->OffsetBoundingRect(turned.X - centre.X, turned.Y - centre.Y),
                 "an offset only moves the frame");
    IgnoreResult(object->put_Rotation(object->get_Rotation() + angle), "a kind that does not turn ignores it");
}

KXBitmap* CAnnotationManipulator::CreateImageForAnnotation(IAnnotation4Base* object, int width, int height,
                                                           bool keepAspect)
{
    if (object == nullptr)
        return nullptr;
    // The rectangle is read at zoom 1; both the bitmap size and the scale below come from it.
    const CRect redraw = object->get_RedrawRect(false, 1.0f);
    const float w = static_cast<float>(redraw.Width());
    const float h = static_cast<float>(redraw.Height());
    const SIZE size = PictureSizeFor(w, h, width, height, keepAspect);
    KXBackingStore store(size.cx, size.cy, false);
    KXGraphicsContext* context = store.GetGraphics();
    // Only text objects get this fill before drawing; other kinds are drawn on the store as it was
    // created.
    if (object->GetAnnotationType() == ANNOTATION_TEXT)
        store.Clear(Color(0xFFFFFFFFu));
    IgnoreResult(context->SetSmoothingMode(2), kPaintingGoesOn);
    // The larger of the two ratios is used. When the requested sides do not follow the rectangle's
    // proportions, the drawing runs past the bitmap on one axis. For example, 200x100 drawn into
    // 50x50 gives max(0.25, 0.5) = 0.5. A rectangle empty on one axis uses the other axis's ratio,
    // and an empty one keeps scale 1.
    double scale = 1.0;
    if (w > 0.0f && h > 0.0f)
        scale = std::max(static_cast<double>(size.cx) / w, static_cast<double>(size.cy) / h);
    else if (w > 0.0f)
        scale = static_cast<double>(size.cx) / w;
    else if (h > 0.0f)
        scale = static_cast<double>(size.cy) / h;
    IgnoreResult(context->ScaleTransform(static_cast<float>(scale), static_cast<float>(scale)), kPaintingGoesOn);
    // Shifts the drawing by the redraw rectangle's top-left, so the object's painted area starts
    // at the bitmap's origin.
    IgnoreResult(context->TranslateTransform(-static_cast<float>(redraw.left), -static_cast<float>(redraw.top)),
                 kPaintingGoesOn);
    IgnoreResult(object->DrawAnnotation(context, RectF(0.0f, 0.0f, 10000.0f, 10000.0f), false, 1.0f),
                 "an object that cannot draw leaves a gap");
    // The bitmap leaves the store here and becomes the caller's to free.
    return store.Detach();
}

PointF CAnnotationManipulator::GetAnnotationCenter(IAnnotation4Base* object)
{
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // A null object or one that cannot report its edges gives the origin, and every caller then
    // works as if the centre were there.
    if (object == nullptr || FAILED(object->get_RawPosition(&left, &top, &right, &bottom)))
        return PointF(0.0f, 0.0f);
    return PointF((left + right) / 2.0f, (top + bottom) / 2.0f);
}

bool CAnnotationManipulator::IsCollectionAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && object->GetAnnotationType() == ANNOTATION_GROUP;
}

namespace {

// A yes/no property read into a record holding "no", without looking at the
// result: an object that does not answer says no.
bool ReadFlag(IAnnotation4Base* object, PROPERTYID id)
{
    // The record starts at false, so that value survives when GetProperty does not write it.
    CBoolProp flag(id, false);
    IgnoreResult(object->GetProperty(&flag), "an object without the property leaves the value as it was set");
    return flag.m_value;
}

} // namespace

void ApplyParentMirroring(IAnnotation4Base* parent, IAnnotation4Base* child)
{
    if (parent == nullptr || child == nullptr)
        return;
    // Both centres are read before the child moves, so each mirrored axis reflects about the same
    // pivot.
    const PointF pivot = CAnnotationManipulator::GetAnnotationCenter(parent);
    const PointF centre = CAnnotationManipulator::GetAnnotationCenter(child);
    if (ReadFlag(parent, PROP_FLIP_HORIZONTAL)) {
        // An offset of twice the gap reflects the centre about the pivot. With pivot.X 50 and
        // centre.X 30 the offset is 40 and the new centre is 70. The child's own flag is inverted,
        // so applying this twice restores the child.
        IgnoreResult(child->OffsetBoundingRect(2.0f * (pivot.X - centre.X), 0.0f), "an offset only moves the frame");
        IgnoreResult(child->PutProperty(CBoolProp(PROP_FLIP_HORIZONTAL, !ReadFlag(child, PROP_FLIP_HORIZONTAL))),
                     "a kind without the property keeps its own");
    }
    if (ReadFlag(parent, PROP_FLIP_VERTICAL)) {
        IgnoreResult(child->OffsetBoundingRect(0.0f, 2.0f * (pivot.Y - centre.Y)), "an offset only moves the frame");
        IgnoreResult(child->PutProperty(CBoolProp(PROP_FLIP_VERTICAL, !ReadFlag(child, PROP_FLIP_VERTICAL))),
                     "a kind without the property keeps its own");
    }
}

void CAnnotationManipulator::PositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child)
{
    if (parent == nullptr || child == nullptr)
        return;
    ApplyParentMirroring(parent, child);
    // Mirroring comes before rotation here; UnpositionRelativeToParent undoes them in the reverse
    // order.
    RotateAnnotationAroundPoint(child, GetAnnotationCenter(parent), parent->get_Rotation());
}

void CAnnotationManipulator::UnpositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child)
{
    if (parent == nullptr || child == nullptr)
        return;
    // The group's rotation is undone first, then mirroring, which is its own inverse, is applied
    // again.
    RotateAnnotationAroundPoint(child, GetAnnotationCenter(parent), -parent->get_Rotation());
    ApplyParentMirroring(parent, child);
}

CAtlString GetRelativePathName(const COrvelFilePath& file, const COrvelDirectoryPath& folder)
{
    // A file outside the folder has no name below it; taking the tail of its
    // path anyway would name some other file.
    const CAtlString& path = file.GetFilePathString();
    const CAtlString& base = folder.GetDirectoryPathString();
    // This counts the characters after the folder and its separator. With "/a/b/c.txt" (10) below
    // "/a/b" (4), it gives 10-4-1 = 5. The prefix matches and the character at 4 is '/', so the
    // result is "c.txt".
    const int below = path.GetLength() - base.GetLength() - 1;
    if (below <= 0 || path.Left(base.GetLength()) != base || path.GetAt(base.GetLength()) != u'/')
        return CAtlString();
    return path.Right(below);
}

HRESULT CAnnotationManipulator::ScaleAnnotation(IAnnotation4Base* object, float factor)
{
    if (object == nullptr)
        return E_INVALIDARG;
    float left = 0, top = 0, right = 0, bottom = 0;
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    // The edges scale about the page origin, not the object's centre, so the object also moves:
    // left 10 with factor 2 becomes 20.
    return object->put_RawPosition(left * factor, top * factor, right * factor, bottom * factor);
}

CComPtr<IAnnotation4Base> CAnnotationManipulator::CloneAnnotation(IAnnotation4Base* object, ITempFileManager* manager)
{
    CAtlStringA text;
    // A copy comes from a full XML write and read-back. A failure at either step gives a null
    // pointer, never a partial object.
    if (object == nullptr || FAILED(CXMLAnnotationHelper::GenerateXMLStringFromAnnotation(object, text, XSAVE_CURRENT)))
        return CComPtr<IAnnotation4Base>();
    IAnnotation4Base* made = nullptr;
    CComPtr<IAnnotation4Base> copy;
    if (SUCCEEDED(CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), manager, &made)))
        copy.Attach(made);
    return copy;
}

bool CAnnotationManipulator::CanGroupAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && ReadFlag(object, PROP_GROUPABLE);
}

// ------------------------------------------------------------ kind and flag tests

namespace {

ANNOTATION_TYPE KindOf(IAnnotation4Base* object)
{
    return object->GetAnnotationType();
}

// The members of a list object, or false when the object is none.
template <typename Visit>
bool ForEachMember(IAnnotation4Base* object, Visit&& visit)
{
    IAnnotation4List* list = nullptr;
    // QueryInterface adds a reference to the list, which is released at the end of the walk.
    if (FAILED(object->QueryInterface(UUID_IAnnotation4List, reinterpret_cast<void**>(&list))) || list == nullptr)
        return false;
    LONG count = 0;
    IgnoreResult(list->GetCount(&count), "only the count's side effect of loading matters");
    for (LONG i = 0; i < count; ++i) {
        IAnnotation4Base* member = nullptr;
        // A member that cannot be fetched is skipped, and the walk goes on with the next index.
        if (FAILED(list->GetSubAnnotationByIndex(i, &member)) || member == nullptr)
            continue;
        const bool goOn = visit(member);
        // Each member is released right after its visit, so a visitor must add its own reference
        // to keep one.
        member->Release();
        if (!goOn)
            break;
    }
    list->Release();
    // True means the object is a list, even when it is empty or the walk stopped early.
    return true;
}

} // namespace

bool CAnnotationManipulator::IsTextAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && KindOf(object) == ANNOTATION_TEXT;
}

bool CAnnotationManipulator::IsFlashOrVideoAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && (KindOf(object) == ANNOTATION_FLASH_VIDEO || KindOf(object) == ANNOTATION_FLASH_MOVIE);
}

bool CAnnotationManipulator::IsRasterImageAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && KindOf(object) == ANNOTATION_RASTER_IMAGE;
}

bool CAnnotationManipulator::IsLockedAnnotation(IAnnotation4Base* object, int mask)
{
    if (object == nullptr)
        return false;
    CLongProp locks(PROP_LOCK_FLAGS, 0);
    IgnoreResult(object->GetProperty(&locks), "an object without the property leaves the value as it was set");
    // The lock flags are masked by the caller's bits. An object without the property keeps 0 and
    // reads as unlocked.
    return (locks.m_value & mask) >= 1;
}

bool CAnnotationManipulator::IsClonerAnnotation(IAnnotation4Base* object)
{
    return object != nullptr && ReadFlag(object, PROP_CLONER);
}

bool CAnnotationManipulator::HasOnlyPenAnnotations(IAnnotation4Base* object)
{
    if (object == nullptr)
        return false;
    // A single pen stroke qualifies at once; anything else must be a list to qualify.
    if (KindOf(object) == ANNOTATION_PEN)
        return true;
    bool onlyPens = true;
    const bool isList = ForEachMember(object, [&](IAnnotation4Base* member) {
        onlyPens = HasOnlyPenAnnotations(member);
        return onlyPens;
    });
    // A non-list object is rejected by isList. An empty list leaves onlyPens true, and the first
    // non-pen member stops the walk and makes it false.
    return isList && onlyPens;
}

bool CAnnotationManipulator::CollectionHasTextAnnotations(IAnnotation4Base* object)
{
    // Only groups are searched. Recursing into a non-group member returns false at once, so only
    // nested groups go deeper.
    if (object == nullptr || KindOf(object) != ANNOTATION_GROUP)
        return false;
    bool found = false;
    IgnoreResult(ForEachMember(object,
                               [&](IAnnotation4Base* member) {
                                   found = KindOf(member) == ANNOTATION_TEXT || CollectionHasTextAnnotations(member);
                                   // Returning false stops the walk at the first text object
                                   // found.
                                   return !found;
                               }),
                 "the search's answer is in found");
    return found;
}

// ------------------------------------------------------------ copies and files

HRESULT CAnnotationManipulator::TurnErasedAnnotationIntoFragments(IAnnotation4Base* object, CAnnotationArray& fragments,
                                                                  bool* changed)
{
    if (object == nullptr)
        return E_POINTER;
    bool restored = false;
    // RestoreFromErasing fills fragments and reports whether anything changed. The changed flag is
    // written only when the call succeeds.
    const HRESULT hr = object->RestoreFromErasing(&restored, fragments);
    if (FAILED(hr))
        return hr;
    if (changed != nullptr)
        *changed = restored;
    return S_OK;
}

namespace {

// The object alone as an SVG document, drawn from its own top left corner.
HRESULT WriteSVGDocument(IAnnotation4Base* object, XSAVE mode, IORVELXMLWriter* writer)
{
    HRESULT hr = writer->OutputXMLHeader();
    if (FAILED(hr))
        return hr;
    float left = 0, top = 0, right = 0, bottom = 0;
    // These edges fix the SVG document's size and are restored after the write.
    IgnoreResult(object->get_RawPosition(&left, &top, &right, &bottom), "a kind without a frame answers zeros");
    hr = writer->startElement("svg");
    // Outside SVG tools need the namespaces; readers of the page form look
    // at neither.
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns", "http://www.w3.org/2000/svg"));
    KeepFirstFailure(hr, writer->WriteTextAttribute("xmlns:xlink", kXLinkNamespace));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("width", right - left));
    KeepFirstFailure(hr, writer->WriteFloatAttribute("height", bottom - top));
    if (SUCCEEDED(hr)) {
        // The frame is moved to the origin so the drawing starts at the document's corner. A frame
        // (100,50)-(300,150) gives a 200x100 document with the object at (0,0)-(200,100). The
        // original edges are put back whether or not SaveToXML succeeds.
        IgnoreResult(object->put_RawPosition(0.0f, 0.0f, right - left, bottom - top),
                     "a kind without a frame of its own ignores it");
        hr = object->SaveToXML(mode, writer, 0);
        IgnoreResult(object->put_RawPosition(left, top, right, bottom), "a kind without a frame of its own ignores it");
    }
    if (SUCCEEDED(hr))
        hr = writer->endElement("svg");
    return hr;
}

} // namespace

HRESULT CAnnotationManipulator::SaveAnnotationToSVGFile(IAnnotation4Base* object, const COrvelFilePath& path,
                                                        XSAVE mode)
{
    if (object == nullptr)
        return E_POINTER;
    // The text is made in memory and the file replaced whole, so that a
    // failed save leaves the old file as it was.
    CAtlStringA text;
    const HRESULT hr =
        WriteXMLToString([&](IORVELXMLWriter* writer) { return WriteSVGDocument(object, mode, writer); }, text);
    if (FAILED(hr))
        return hr;
    // The path is passed with its explicit length rather than relying on a terminator.
    const CAtlStringA target = path.GetFilePathStringA();
    return WholeFile::Replace(std::string(target.GetString(), static_cast<size_t>(target.GetLength())),
                              text.GetString(), static_cast<size_t>(text.GetLength()));
}

void CAnnotationManipulator::GetDependenciesForAnnotation(IAnnotation4Base* object, COrvelFilePathArray& files,
                                                          COrvelFilePathArray& sounds, COrvelFilePathArray& attachments)
{
    if (object == nullptr)
        return;
    CStringProp sound(PROP_SOUND_PATH, CAtlString());
    // Only an exact S_OK adds a path; any other success code adds none.
    if (object->GetProperty(&sound) == S_OK)
        sounds.Add(COrvelFilePath(sound.m_value));
    CStringProp file(PROP_FILE_PATH, CAtlString());
    if (object->GetProperty(&file) == S_OK)
        files.Add(COrvelFilePath(file.m_value));
    CStringProp link(PROP_LINK, CAtlString());
    if (object->GetProperty(&link) == S_OK && link.m_value.Left(18).CompareNoCase(u"file://attachments") == 0) {
        CStringProp linkPath(PROP_LINK_PATH, CAtlString());
        if (object->GetProperty(&linkPath) == S_OK)
            attachments.Add(COrvelFilePath(linkPath.m_value));
    }
    // A group passes the same three arrays to every member, so files from all depths are appended
    // together.
    if (KindOf(object) == ANNOTATION_GROUP)
        IgnoreResult(ForEachMember(object,
                                   [&](IAnnotation4Base* member) {
                                       GetDependenciesForAnnotation(member, files, sounds, attachments);
                                       return true;
                                   }),
                     "every member's files are gathered; a member without any adds none");
}

// ------------------------------------------------------------ inserted objects

CSize CAnnotationManipulator::FitInsertedMovieSize(CSize pixels)
{
    // Up to 780 wide the size is kept. Wider, both sides are divided by width/800: 1600x900 gives
    // ratio 2 and becomes 800x450. A width of 790 gives ratio 0.9875, so 790x400 grows to 800x405.
    if (pixels.cx <= 780)
        return pixels;
    const double ratio = static_cast<double>(pixels.cx) / 800.0;
    return CSize(static_cast<LONG>(pixels.cx / ratio), static_cast<LONG>(pixels.cy / ratio));
}

namespace {

HRESULT MakeMovieObject(const char* element, CSize size, const CAtlString& token, ITempFileManager* manager,
                        IAnnotation4Base** object)
{
    CAtlStringA text;
    const HRESULT hr = WriteXMLToString(
        [&](IORVELXMLWriter* writer) {
            // The element is placed at the origin at the given size, with the token as its href.
            // The XML text is then parsed into a live object.
            HRESULT result = writer->startElement(element);
            KeepFirstFailure(result, writer->WriteLongAttribute("x", 0));
            KeepFirstFailure(result, writer->WriteLongAttribute("y", 0));
            KeepFirstFailure(result, writer->WriteLongAttribute("width", size.cx));
            KeepFirstFailure(result, writer->WriteLongAttribute("height", size.cy));
            KeepFirstFailure(result, writer->WriteTextAttributeW("xlink:href", token));
            KeepFirstFailure(result, writer->endElement(element));
            return result;
        },
        text);
    if (FAILED(hr))
        return hr;
    return CXMLAnnotationHelper::CreateAnnotationFromXMLText(text.GetString(), manager, object);
}

} // namespace

HRESULT CAnnotationManipulator::CreateAnnotationForFlashFile(const COrvelFilePath& movie, const CAtlString& token,
                                                             ITempFileManager* manager, IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    return MakeMovieObject("flash", FitInsertedMovieSize(CalculateSizeOfFlashMovie(movie)), token, manager, object);
}

HRESULT CAnnotationManipulator::CreateAnnotationForFlashVideo(const CAtlString& token, ITempFileManager* manager,
                                                              IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    // Without a manager the video path is empty, and the movie is sized from that empty path.
    const COrvelFilePath video = manager != nullptr ? manager->GetPathNameForToken(token) : COrvelFilePath();
    return MakeMovieObject("video", FitInsertedMovieSize(CalculateSizeOfFLV(video)), token, manager, object);
}

namespace {

// The font of every caption the program makes for dropped content.
CFontInfo CaptionFont()
{
    CFontInfo font;
    font.m_face = CAtlString(u"Times New Roman");
    font.m_size = 20.0f;
    return font;
}

// A caption object whose badges (link, sound) are kept on the page: when its
// redraw rectangle starts left of the page, it is moved right by as much.
HRESULT MakeCaption(const CAtlString& caption, ITempFileManager* manager, const CAnnProp& property,
                    IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    CComPtr<IAnnotation4Base> made;
    // The caption uses the shared caption font. PutProperty then attaches the link or sound given
    // by the caller.
    HRESULT hr = CTextHelper::CreateTextAnnotation(caption, CaptionFont(), manager, 800.0f, 400.0f, true, made);
    if (FAILED(hr))
        return hr;
    IgnoreResult(made->PutProperty(property), "a kind without the property keeps its own");
    const CRect redraw = made->get_RedrawRect(true, 1.0f);
    // For example, a redraw rectangle (-12,0)-(100,30) gives shift 12 and raw edges
    // (12,0)-(112,30).
    if (redraw.left < 0) {
        const float shift = -static_cast<float>(redraw.left);
        // The new edges are those of the redraw rectangle moved right, as
        // placed objects keep them; the object takes its own answer.
        IgnoreResult(made->put_RawPosition(shift, static_cast<float>(redraw.top),
                                           static_cast<float>(redraw.right) + shift, static_cast<float>(redraw.bottom)),
                     "a kind without a frame of its own ignores it");
    }
    *object = made.Detach();
    // Success is returned only after the one reference has passed to the caller through Detach.
    return S_OK;
}

} // namespace

HRESULT CAnnotationManipulator::CreateTextAnnotationForLink(const CAtlString& link, const CAtlString& caption,
                                                            ITempFileManager* manager, IAnnotation4Base** object,
                                                            int /*unused*/)
{
    // The property carries the link; the caption is only the visible text.
    return MakeCaption(caption, manager, CStringProp(PROP_LINK, link), object);
}

HRESULT CAnnotationManipulator::CreateTextAnnotationForFile(const COrvelFilePath& file, ITempFileManager* manager,
                                                            IAnnotation4Base** object)
{
    const CAtlString scheme(u"file://");
    CAtlString link = file.GetFilePathString();
    if (link.Left(scheme.GetLength()) != scheme)
        link = scheme + link;
    return CreateTextAnnotationForLink(link, file.GetFileName(), manager, object, 20);
}

HRESULT CAnnotationManipulator::CreateAnnotationForSound(const CAtlString& sound, const CAtlString& caption,
                                                         ITempFileManager* manager, IAnnotation4Base** object)
{
    return MakeCaption(caption, manager, CStringProp(PROP_SOUND, sound), object);
}

HRESULT CAnnotationManipulator::CreateTextAnnotationForURL(const CAtlString& address, ITempFileManager* manager,
                                                           IAnnotation4Base** object)
{
    if (object == nullptr)
        return E_POINTER;
    CComPtr<IAnnotation4Base> made;
    // The address serves as both the caption and the link. Unlike MakeCaption, no shift onto the
    // page is made.
    const HRESULT hr = CTextHelper::CreateTextAnnotation(address, CaptionFont(), manager, 800.0f, 400.0f, true, made);
    if (FAILED(hr))
        return hr;
    IgnoreResult(made->PutProperty(CStringProp(PROP_LINK, address)), "a kind without the property keeps its own");
    *object = made.Detach();
    return S_OK;
}

// ------------------------------------------------------------ text inside shapes

RectF CAnnotationManipulator::FindBestTextEditRect(IAnnotation4Base* object)
{
    const RectF whole(0.0f, 0.0f, 1.0f, 1.0f);
    // The search works on a copy, so the caller's object is never changed. A copy that cannot be
    // made gives the whole rectangle.
    CComPtr<IAnnotation4Base> copy = CloneAnnotation(object, nullptr);
    if (!copy)
        return whole;
    // A 100x100 frame makes every unit one hundredth of the shape, which the division at the end
    // relies on.
    IgnoreResult(copy->put_RawPosition(0.0f, 0.0f, 100.0f, 100.0f), "a kind without a frame of its own ignores it");
    IgnoreResult(copy->PutProperty(CColorProp(PROP_FILL_COLOR, 0xFFFFFFFFu)),
                 "a kind without the property keeps its own");
    // The search starts from a 2x2 square at the centre. If even that does not fit, the whole
    // rectangle is returned.
    RectF r(49.0f, 49.0f, 2.0f, 2.0f);
    if (!FitsInside(copy, r))
        return whole;
    bool right = true, up = true, down = true;
    int steps = 0;
    // Each step grows the rectangle by one unit on each side that still fits. Growth on the left,
    // right, top and bottom each stops for good at the first failure, except the left, which is
    // tried once per outer pass. At most 45 steps are taken, so a side reaches at most 2 + 2*45 =
    // 92 units.
    while (steps < 45) {
        r.X -= 1.0f;
        bool leftFailed = false;
        if (FitsInside(copy, r)) {
            r.Width += 1.0f;
        } else {
            r.X += 1.0f;
            leftFailed = true;
        }
        // While the left side grows, this runs once per outer pass. Once the left fails, it keeps
        // growing the other sides until the step limit, which also ends the outer loop.
        do {
            if (right) {
                r.Width += 1.0f;
                if (!FitsInside(copy, r)) {
                    r.Width -= 1.0f;
                    right = false;
                }
            }
            if (up) {
                r.Y -= 1.0f;
                if (FitsInside(copy, r)) {
                    r.Height += 1.0f;
                } else {
                    r.Y += 1.0f;
                    up = false;
                }
            }
            if (down) {
                r.Height += 1.0f;
                if (!FitsInside(copy, r)) {
                    r.Height -= 1.0f;
                    down = false;
                }
            }
            ++steps;
        } while (leftFailed && steps < 45);
    }
    // Units become fractions of the shape: (20,30,60,40) gives (0.2,0.3,0.6,0.4).
    const RectF result(r.X / 100.0f, r.Y / 100.0f, r.Width / 100.0f, r.Height / 100.0f);
    // A result narrower or shorter than 0.3 of the shape is dropped for the whole rectangle.
    if (result.Width < 0.3f || result.Height < 0.3f)
        return whole;
    return result;
}
