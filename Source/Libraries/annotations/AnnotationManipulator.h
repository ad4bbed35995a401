// CAnnotationManipulator: operations on whole page objects that callers
// outside the object need (the clipboard, thumbnails, drag images, groups),
// all through IAnnotation4Base without knowing the kind.
#pragma once

#include "annotations/AnnotationArray.h"
#include "annotations/IAnnotation4Base.h"
#include "drawing/RectF.h"
#include "foundation/ComPtr.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelFilePath.h"

class ITempFileManager;

class KXBitmap;

// The longest side of an object picture; larger requests are held to it so
// that a huge or damaged object cannot ask for a bitmap beyond memory.
constexpr int kMaxObjectPictureSide = 16384;

class CAnnotationManipulator
{
public:
    // Renders the object into a new bitmap that the caller owns. The size
    // follows the object's redraw rectangle: a width alone keeps the
    // proportions, width and height with keepAspect fit inside both, and
    // neither gives the rectangle's own size. Null for a null object.
    static KXBitmap* CreateImageForAnnotation(IAnnotation4Base* object, int width, int height, bool keepAspect);
    // The bitmap size CreateImageForAnnotation picks for a redraw rectangle
    // of W x H.
    static SIZE PictureSizeFor(float redrawWidth, float redrawHeight, int width, int height, bool keepAspect);

    // Kind and flag tests; false for a null object.
    static bool IsCollectionAnnotation(IAnnotation4Base* object);
    static bool IsTextAnnotation(IAnnotation4Base* object);
    static bool IsFlashOrVideoAnnotation(IAnnotation4Base* object);
    static bool IsRasterImageAnnotation(IAnnotation4Base* object);
    // Some lock bit of the mask is set. This and the other flag tests read
    // the property into a record holding its "no" value and do not look at
    // the result: an object that does not answer gives that value.
    static bool IsLockedAnnotation(IAnnotation4Base* object, int mask);
    static bool IsClonerAnnotation(IAnnotation4Base* object);
    // A pen stroke, or a list object all of whose members are pen strokes or
    // such lists (an empty list counts).
    static bool HasOnlyPenAnnotations(IAnnotation4Base* object);
    // A group holding a text object, directly or in a group inside it.
    static bool CollectionHasTextAnnotations(IAnnotation4Base* object);
    // PROP_GROUPABLE read into a record holding false: an object that does
    // not answer cannot be grouped.
    static bool CanGroupAnnotation(IAnnotation4Base* object);

    // The centre of the object's unrotated rectangle; (0,0) when it has none.
    static PointF GetAnnotationCenter(IAnnotation4Base* object);
    // Turns the object about the pivot: its centre moves along the turn and
    // its own rotation grows by the angle. Nothing for an angle of 0.
    static void RotateAnnotationAroundPoint(IAnnotation4Base* object, PointF pivot, float angle);
    // Hands a member the placement its group gives it on the page: the
    // group's mirroring about the group's centre, then the group's rotation
    // about that centre, so that the member keeps its look when it leaves
    // the group.
    static void PositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child);
    // The reverse: the member back in the group's own frame.
    static void UnpositionRelativeToParent(IAnnotation4Base* parent, IAnnotation4Base* child);

    // Scales the object's raw edges about the page origin; the object's
    // answer to the new edges.
    static HRESULT ScaleAnnotation(IAnnotation4Base* object, float factor);
    // An independent copy made from what the object writes of itself (save
    // mode 0), bound to the working folder; null when that fails.
    static CComPtr<IAnnotation4Base> CloneAnnotation(IAnnotation4Base* object, ITempFileManager* manager);
    // Ends an erase gesture: the pieces that replace the object.
    [[nodiscard]] static HRESULT TurnErasedAnnotationIntoFragments(IAnnotation4Base* object,
                                                                   CAnnotationArray& fragments, bool* changed);
    // The object alone in a standalone SVG file, moved to the origin for the
    // write and put back afterwards. The file is replaced whole or not at all.
    [[nodiscard]] static HRESULT SaveAnnotationToSVGFile(IAnnotation4Base* object, const COrvelFilePath& path,
                                                         XSAVE mode);
    // Appends the sound, picture or movie, and attachment files the object
    // (and every member of a group) names.
    static void GetDependenciesForAnnotation(IAnnotation4Base* object, COrvelFilePathArray& files,
                                             COrvelFilePathArray& sounds, COrvelFilePathArray& attachments);

    // Objects for inserted or dropped content; each hands one reference to
    // the caller.
    [[nodiscard]] static HRESULT CreateAnnotationForFlashFile(const COrvelFilePath& movie, const CAtlString& token,
                                                              ITempFileManager* manager, IAnnotation4Base** object);
    [[nodiscard]] static HRESULT CreateAnnotationForFlashVideo(const CAtlString& token, ITempFileManager* manager,
                                                               IAnnotation4Base** object);
    // The size a movie of that many pixels is inserted at: wider than 780,
    // it is made 800 wide keeping its proportions.
    static CSize FitInsertedMovieSize(CSize pixels);
    // A caption that opens the link; the last argument is not used.
    [[nodiscard]] static HRESULT CreateTextAnnotationForLink(const CAtlString& link, const CAtlString& caption,
                                                             ITempFileManager* manager, IAnnotation4Base** object,
                                                             int unused);
    [[nodiscard]] static HRESULT CreateTextAnnotationForFile(const COrvelFilePath& file, ITempFileManager* manager,
                                                             IAnnotation4Base** object);
    [[nodiscard]] static HRESULT CreateAnnotationForSound(const CAtlString& sound, const CAtlString& caption,
                                                          ITempFileManager* manager, IAnnotation4Base** object);
    [[nodiscard]] static HRESULT CreateTextAnnotationForURL(const CAtlString& address, ITempFileManager* manager,
                                                            IAnnotation4Base** object);

    // The part of a shape's rectangle (as fractions of it) that text placed
    // inside the shape may take.
    static RectF FindBestTextEditRect(IAnnotation4Base* object);

    // A gallery preview of width x height pixels saved as PNG: the object's
    // outline (turned with the object) plus one unit each side, shrunk to
    // fit inside a 2-pixel margin and centred, never enlarged, on the
    // preview background. E_INVALIDARG for a null object or an empty size;
    // sides beyond kMaxObjectPictureSide are held to it.
    [[nodiscard]] static HRESULT CreateAnnotationThumbnail(IAnnotation4Base* object, const COrvelFilePath& path,
                                                           int width, int height);
    // The opaque background of every preview (0x00BBGGRR): the window colour
    // of the system palette unless the program or a test sets another.
    static void SetThumbnailBackgroundColor(COLORREF colour);
    static COLORREF GetThumbnailBackgroundColor();
};

// Turns the point about the centre by the angle in degrees; page
// coordinates grow downwards, so a positive angle turns clockwise on screen.
void TransformAroundPoint(PointF& point, PointF centre, float angle);

// Mirrors the member about the group's centre on each axis the group is
// mirrored on, turning the member's own mirroring over (its own inverse).
void ApplyParentMirroring(IAnnotation4Base* parent, IAnnotation4Base* child);
// The file's path below the folder, without the separator; the file must lie
// inside the folder (empty otherwise).
CAtlString GetRelativePathName(const COrvelFilePath& file, const COrvelDirectoryPath& folder);
