// CPlatformServicesForLibraries: what the page engine and the page
// objects ask of the program itself: the badges of links, locks, sounds and
// cloners, the pictures of Flash objects, the mouse cursors by number, the
// page a page link leads to, the width of a scroll bar and the notice that a
// newer Flash Player is needed. One object serves the whole program; its
// pictures come from the program's resources.
#pragma once

#include "annotations/AnnotationResource.h"
#include "pageengine/PageEngineTypes.h"
#include "pageengine/PlatformServices.h"
#include "pageview/EventStreamMediation.h"

#include <QCursor>
#include <QImage>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class IVantricaDocument;
class KXBitmap;

class CPlatformServicesForLibraries : public IPlatformServices,
                                      public IAnnotationResource,
                                      public IMouseCursorVisibility
{
public:
    // Gives the picture of a resource name ("Pen-cursor.png", "icon_link",
    // ...); a null picture when there is none.
    using PictureLoader = std::function<QImage(const char* name)>;
    // The document of the current document window; null when none.
    using DocumentSource = std::function<IVantricaDocument*()>;

    // The program's one object, made on the first call and kept for the
    // rest of the run.
    static CPlatformServicesForLibraries* GetInstance();

    explicit CPlatformServicesForLibraries(const PictureLoader& pictures = LoadResourcePicture);
    ~CPlatformServicesForLibraries() override;
    CPlatformServicesForLibraries(const CPlatformServicesForLibraries&) = delete;
    CPlatformServicesForLibraries& operator=(const CPlatformServicesForLibraries&) = delete;

    void SetDocumentSource(DocumentSource source) { m_documentSource = std::move(source); }

    // IAnnotationResource
    void DrawLinkIcon(KXGraphicsContext* context, RectF rect) override;
    void DrawPageLinkIcon(KXGraphicsContext* context, RectF rect) override;
    void DrawFileLinkIcon(KXGraphicsContext* context, RectF rect) override;
    void DrawSoundIcon(KXGraphicsContext* context, RectF rect) override;
    void DrawLockIcon(KXGraphicsContext* context, RectF rect) override;
    void DrawClonerIcon(KXGraphicsContext* context, RectF rect) override;
    KXImage* GetFlashBitmap() override;
    void DrawFlashInstallationDialog() override;
    KXImage* GetNoFlashImage() override;
    // S_OK with the page number (from 1) a page link leads to on the page
    // numbered currentPage; S_FALSE when it leads to no page of the
    // current document.
    HRESULT GetPageNumFromHyperlink(const CAtlString& link, int currentPage, int& page) override;

    // IPlatformServices
    // Takes the cursor of the previous call off the cursor stack and puts
    // the number's own on it (none for a number without one).
    void SetCursor(PFCURSOR cursor) override;
    // Takes the cursor SetCursor put on the stack off it (a mouse release).
    void PopCursor();
    // IMouseCursorVisibility: while hidden, the cursor stack's entry of
    // this object shows nothing, whatever SetCursor and PopCursor do
    // meanwhile; a reveal shows what the entry would hold.
    void HideMouseCursor() override;
    void RevealMouseCursor() override;
    void SetToolTipForLink() override {}
    float GetScrollBarWidth() override;

    // The cursor of a tool kind; the arrow for kinds without one.
    QCursor GetToolForCursor(TOOL tool) const;
    // The cursor SetCursor shows for a number; none for the numbers
    // without one.
    std::optional<QCursor> CursorFor(PFCURSOR cursor) const;
    // A cursor from a picture; with scale the picture is drawn 24 units
    // wide and the hot spot scaled with it. Hot spots are rounded to whole
    // pixels. A null picture gives the arrow.
    static QCursor CreateCursor(const QImage& picture, QPointF hotSpot, bool scale);
    // A bitmap of the drawing library from a resource picture; null when
    // there is none. The caller owns it.
    static KXBitmap* CreateImageResource(const QImage& picture);
    // A picture of the program's resources by its file name, or by its
    // bundle image name without the ".png"; null when the bundle has none.
    static QImage LoadResourcePicture(const char* name);

    static constexpr int kScaledCursorWidth = 24;

private:
    void DrawBadge(KXBitmap* badge, KXGraphicsContext* context, RectF rect);

    QCursor m_defaultCursor;
    QCursor m_penCursor;
    QCursor m_highlighterCursor;
    QCursor m_creativePenCursor;
    QCursor m_eraserCursor;
    QCursor m_lineCursor;
    QCursor m_shapeCursor;
    QCursor m_textCursor;
    QCursor m_invisibleCursor;
    QCursor m_arrowCursor;
    QCursor m_handCursor;
    QCursor m_upDownCursor;
    QCursor m_leftRightCursor;

    std::unique_ptr<KXBitmap> m_pFlashBitmap;
    std::unique_ptr<KXBitmap> m_pNoFlashImage;
    std::unique_ptr<KXBitmap> m_pLinkIcon;
    std::unique_ptr<KXBitmap> m_pPageLinkIcon;
    std::unique_ptr<KXBitmap> m_pFileLinkIcon;
    std::unique_ptr<KXBitmap> m_pLockIcon;
    std::unique_ptr<KXBitmap> m_pSoundIcon;
    std::unique_ptr<KXBitmap> m_pClonerIcon;

    // Puts this object's one entry of the cursor stack back on top, as
    // the wanted cursor and the hidden state say.
    void PushCursorEntry();

    // Whether this object has an entry on the cursor stack.
    bool m_bPushedCursor = false;
    // The cursor the last SetCursor asked for, until PopCursor.
    std::optional<QCursor> m_wantedCursor;
    bool m_bCursorHidden = false;
    DocumentSource m_documentSource;
};
