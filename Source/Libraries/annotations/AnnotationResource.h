// What page objects need of their host: the badges of links, sounds, locks
// and cloners, the pictures of Flash objects and the page a page link leads
// to (IAnnotationResource, installed in pAnnotationResource_G), and the
// interface of page objects that accept dragged data (IDropTargetAnnotation)
// with the names of the kinds of dragged data.
#pragma once

#include "annotations/DragType.h"
#include "drawing/RectF.h"
#include "foundation/AtlString.h"
#include "foundation/FileManipulator.h"
#include "foundation/OrvelDirectoryPath.h"
#include "foundation/Rect.h"
#include "foundation/Unknown.h"

class KXGraphicsContext;
class KXBitmap;
class KXImage;

// Owned by the host, never freed by the library, not reference-counted.
class IAnnotationResource
{
public:
    virtual ~IAnnotationResource() = default;

    // The badges draw into the rectangle in the context's current transform.
    virtual void DrawLinkIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual void DrawPageLinkIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual void DrawFileLinkIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual void DrawSoundIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual void DrawLockIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual void DrawClonerIcon(KXGraphicsContext* context, RectF rect) = 0;
    virtual KXImage* GetFlashBitmap() = 0;
    virtual void DrawFlashInstallationDialog() = 0;
    virtual KXImage* GetNoFlashImage() = 0;
    // For a page link on the page with the given index, stores the number
    // of the page it leads to and returns S_OK; any other result means the
    // link does not resolve.
    virtual HRESULT GetPageNumFromHyperlink(const CAtlString& link, int pageIndex, int& pageNumber) = 0;
};

// Null until the host installs its services at start-up; every caller
// leaves its item out while it is null.
extern IAnnotationResource* pAnnotationResource_G;

// {E60C7274-63EB-4DB7-A6CA-2EDEEC2C22AD}
extern const IID UUID_IDropTargetAnnotation;

class IDropTargetAnnotation : public IUnknown
{
public:
    virtual HRESULT OnDragEnter(ZRK_DRAG_TYPE type, const tagPOINT& point) = 0;
    virtual HRESULT OnDragOver(const tagPOINT& point) = 0;
    virtual HRESULT OnDragLeave() = 0;
    virtual HRESULT OnDragDrop(ZRK_DRAG_TYPE type, const COrvelFilePathArray& files, const tagPOINT& point) = 0;
    virtual bool SupportsDnDType(ZRK_DRAG_TYPE type) = 0;
    virtual bool IsDragAndDropAware() = 0;
    virtual HRESULT getTempDir(COrvelDirectoryPath* folder) = 0;
};

// Names of kinds of dragged data.
extern const CAtlString DROPT_PWG_SVG;
extern const CAtlString DROPT_PWG_IMAGE;
extern const CAtlString DROPT_PWG_SOUND;
extern const CAtlString DROPT_PWG_VIDEO;
extern const CAtlString DROPT_PWG_FLASH;
extern const CAtlString DROPT_PWG_URL;
extern const CAtlString DROPT_PWG_TEXT;
extern const CAtlString DROPT_PWG;
extern const CAtlString DROPT_UNKNOWN;
extern const CAtlString DROPT_SVG;
extern const CAtlString DROPT_IMAGE;
extern const CAtlString DROPT_SOUND;
extern const CAtlString DROPT_VIDEO;
extern const CAtlString DROPT_FLASH;
extern const CAtlString DROPT_URL;
extern const CAtlString DROPT_TEXT;

// The converter's host services: no badge or notice is drawn, and
// GetPageNumFromHyperlink answers 1, so no page link resolves. The Flash
// picture is the stock "flash.PNG" looked for beside the program, or a blank
// 100 by 100 picture when there is none; it is made on first use and kept.
class CMockPlatformServicesForLibraries : public IAnnotationResource
{
public:
    CMockPlatformServicesForLibraries() = default;
    CMockPlatformServicesForLibraries(const CMockPlatformServicesForLibraries&) = delete;
    CMockPlatformServicesForLibraries& operator=(const CMockPlatformServicesForLibraries&) = delete;
    ~CMockPlatformServicesForLibraries() override;

    void DrawLinkIcon(KXGraphicsContext*, RectF) override {}
    void DrawPageLinkIcon(KXGraphicsContext*, RectF) override {}
    void DrawFileLinkIcon(KXGraphicsContext*, RectF) override {}
    void DrawSoundIcon(KXGraphicsContext*, RectF) override {}
    void DrawLockIcon(KXGraphicsContext*, RectF) override {}
    void DrawClonerIcon(KXGraphicsContext*, RectF) override {}
    KXImage* GetFlashBitmap() override;
    void DrawFlashInstallationDialog() override {}
    KXImage* GetNoFlashImage() override { return nullptr; }
    HRESULT GetPageNumFromHyperlink(const CAtlString&, int, int&) override { return S_FALSE; }

private:
    KXBitmap* m_pFlashBitmap = nullptr;
};
