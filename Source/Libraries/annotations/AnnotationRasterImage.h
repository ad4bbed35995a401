// CoAnnotationRasterImage: a picture file (PNG, JPEG, GIF, BMP, TIFF)
// stretched over the object's rectangle, optionally half-transparent. The
// file lives in the document's working folder and the object keeps only its
// token; an object made without a working folder keeps a temporary copy of
// its own. A GIF of several frames is animated while a page shows the object
// and has registered a redraw sink: a one-shot timer per frame advances the
// frame and asks the page to redraw the object.
#pragma once

#include "annotations/AnnotationActiveContent.h"
#include "annotations/AnnotationBase.h"
#include "annotations/AnnotationTimer.h"
#include "annotations/FileBasedAnnotation.h"
#include "foundation/AtlArray.h"
#include "foundation/Guid.h"

class KXImage;

// PROP_IMAGE_FORMAT values.
enum eRasterImageFormat : LONG {
    RASTER_FORMAT_NONE = 0,
    RASTER_FORMAT_JPEG = 1,
    RASTER_FORMAT_PNG_BMP = 2,
    RASTER_FORMAT_GIF = 3,
    RASTER_FORMAT_ANIMATED = 4,
    RASTER_FORMAT_TIFF = 5,
};

// The colour of a picture object's base colour field.
constexpr COLORREF kRasterImageBaseColor = 0x007F7F7Fu;

class CoAnnotationRasterImage : public CAnnotationBase, public IAnnotation4ActiveContent, public IFileBasedAnnotation
{
public:
    explicit CoAnnotationRasterImage(ITempFileManager* manager);
    ~CoAnnotationRasterImage() override;

    // IUnknown (one count for all three interfaces)
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return CAnnotationBase::AddRef(); }
    ULONG Release() override { return CAnnotationBase::Release(); }

    // IAnnotation4Base
    HRESULT PutProperty(const CAnnProp& property) override;
    HRESULT GetProperty(CAnnProp* property) override;
    HRESULT LoadFromXML(TiXmlElement* element) override;
    using CAnnotationBase::DrawAnnotation;
    HRESULT DrawAnnotation(KXGraphicsContext* context, RectF clip, bool quick, float zoom) override;
    HRESULT DrawToPDF(void* pdf, const CAtlString& text, DWORD flags) override;
    ANNOTATION_TYPE GetAnnotationType() override { return ANNOTATION_RASTER_IMAGE; }
    HRESULT GoingOutOfScope() override;
    bool NeedsLegacySave(XSAVE mode) const override;
    HITTEST HitTestBody(PointF point, float zoom, DWORD requestMask) override;
    void AdjustSelectionRectToBoundingRect(RectF& rect, float zoom) override;
    void AdjustBoundingRectToSelectionRect(RectF& rect, float zoom) override;

    // IFileBasedAnnotation
    HRESULT CreateCopyOfTempFile(COrvelFilePath* path) override;
    // IAnnotation4ActiveContent: a sink starts the animation, null stops it.
    HRESULT RegisterRedrawAdvise(IRedrawAdvise* sink) override;

    // The picture file: the token's file of the working folder, or the
    // object's own copy without one.
    COrvelFilePath GetPathToTempFile(bool flag = false) const;
    // Sets the format from the path's extension (any case); E_INVALIDARG
    // for an extension that names no picture format, the format unchanged.
    [[nodiscard]] HRESULT RoughlyCheckImageType(const COrvelFilePath& path);
    // Copies the file to the object's own temporary file and loads it.
    [[nodiscard]] HRESULT HandleImageInternallySinceNoTempFileManager(const COrvelFilePath& path);
    // A new temporary PNG of the first frame; empty without a picture.
    COrvelFilePath CreatePDFTempFile();

    const CAtlString& GetToken() const { return m_token; }
    LONG GetImageFormat() const { return m_imageFormat; }
    const CAtlArray<LONG>& GetFrameDelays() const { return m_frameDelays; }
    LONG GetCurrentFrame() const { return m_currentFrame; }
    bool HasTimer() const { return m_timer != 0; }

    // The timer callback: finds the timer's object and advances it.
    static void AnimatedRedrawTimerProc(AnnotationTimerRef timer, void* data);
    // How many timers are installed, over all picture objects.
    static UINT GetInstalledTimerCount();

private:
    HRESULT SaveElementToXML(XSAVE mode, IORVELXMLWriter* writer) override;
    HRESULT SaveAnimatedFrames(IORVELXMLWriter* writer);
    HRESULT ReadHref(const CAtlStringA& href);
    // The frame delays and animated format of the token's picture.
    void ReadFramesFromWorkingFolder();
    HRESULT AttachFile(const COrvelFilePath& file);
    KXImage* GetPicture() const;
    // The picture decoded for the pixels the destination covers on the
    // context's target (the whole picture for one outside a working folder).
    KXImage* GetPictureForDrawing(KXGraphicsContext* context, const RectF& destination) const;
    void ResumeAnimatedGIFTimer();
    void CancelAnimatedGIFTimer();
    void OnTimer();
    bool IsAnimated() const { return m_imageFormat == RASTER_FORMAT_ANIMATED; }

    CAtlString m_token;
    AnnotationTimerRef m_timer = 0;
    LONG m_imageFormat = RASTER_FORMAT_NONE;
    KXImage* m_ownImage = nullptr;
    IRedrawAdvise* m_redrawAdvise = nullptr;
    CAtlArray<LONG> m_frameDelays;
    LONG m_currentFrame = 0;
    _GUID m_frameDimension{};
    COrvelFilePath m_ownFile;
};
