// CoAnnotationFlashModel: a Flash movie (kind 8) or video (kind 11) as the
// page model sees it, for the tests of the libraries below the hosted-content
// library, which makes the real objects: identity, the movie's properties,
// its place on the page, its XML element and the placeholder player. A test
// program whose pages hold movies installs its maker once
// (InstallModelFlashAnnotationMaker).
#pragma once

#include "annotations/AnnotationActiveContent.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationResource.h"
#include "annotations/FlashInterface.h"
#include "annotations/MovieFileAnnotation.h"

#include <memory>

class CoAnnotationFlashModel : public CAnnotationBase,
                               public IAnnotation4ActiveContent,
                               public IDropTargetAnnotation,
                               public IMovieFileAnnotation
{
public:
    // kind is ANNOTATION_FLASH_MOVIE or ANNOTATION_FLASH_VIDEO.
    CoAnnotationFlashModel(ITempFileManager* manager, ANNOTATION_TYPE kind);

    // IUnknown (one count for all four interfaces)
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return CAnnotationBase::AddRef(); }
    ULONG Release() override { return CAnnotationBase::Release(); }

    // IAnnotation4Base
    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    HRESULT SaveToXML(XSAVE mode, IORVELXMLWriter* writer, LONG pageIndex) override;
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool flag, float zoom) override;
    ANNOTATION_TYPE GetAnnotationType() override { return m_kind; }
    HRESULT GoingOutOfScope() override;

    // IAnnotation4ActiveContent
    HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) override;

    // IDropTargetAnnotation: a movie takes no dropped data yet.
    HRESULT OnDragEnter(ZRK_DRAG_TYPE type, const tagPOINT& point) override;
    HRESULT OnDragOver(const tagPOINT& point) override;
    HRESULT OnDragLeave() override;
    HRESULT OnDragDrop(ZRK_DRAG_TYPE type, const COrvelFilePathArray& files, const tagPOINT& point) override;
    bool SupportsDnDType(ZRK_DRAG_TYPE type) override;
    bool IsDragAndDropAware() override;
    HRESULT getTempDir(COrvelDirectoryPath* folder) override;

    // IMovieFileAnnotation
    COrvelFilePath GetTempFilePath() override;

    IRedrawAdvise* GetRedrawAdvise() const { return m_redrawAdvise; }
    // The still picture: the player's current frame, or the host's stock
    // picture of a Flash object, stretched into the object's rectangle.
    HRESULT DrawGalleryThumbnail(KXGraphicsContext* context);
    IFlashInterface* GetFlashContainer() const { return m_pFlashContainer.get(); }

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;

    // Where the movie is drawn: the rectangle, or a unit square for an
    // object with no extent.
    RectF CalcFlashRect() const;
    // The member that holds a plain text or flag property (both null for
    // any other property).
    struct PlainField
    {
        PROPERTYID id;
        CAtlString* text;
        bool* flag;
    };
    PlainField FindPlainField(PROPERTYID id);

    ANNOTATION_TYPE m_kind;
    // No Flash player can be hosted, so the object always has the
    // placeholder container.
    std::unique_ptr<IFlashInterface> m_pFlashContainer;
    float m_fZoom = 1.0f;
    IRedrawAdvise* m_redrawAdvise = nullptr;
    CAtlString m_fileToken;
    CAtlString m_movieName;
    CAtlString m_aboutPage;
    CAtlString m_helpPage;
    bool m_playing = false;
    bool m_looping = false;
    bool m_flashOption = false;
};

// Lets the object factory make these objects for kinds 8 and 11; true, so
// that a test program can install it from a static initialiser.
bool InstallModelFlashAnnotationMaker();
