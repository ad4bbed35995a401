// The pasteboard bridge as the page view uses it for cut, copy, paste and
// drops of content that is not the view's own. The document window's bridge
// implements it; a view without one copies and pastes nothing and refuses
// content from elsewhere.
//
// A pasteboard is a QMimeData: null stands for the general pasteboard (the
// system clipboard), anything else is a drag's data (not owned).
#pragma once

#include "annotations/AnnotationArray.h"
#include "drawing/RectF.h"
#include "foundation/WinTypes.h"
#include "pageengine/PasteboardContent.h"

#include <QMimeData>
#include <QStringList>

#include <functional>
#include <memory>

class COrvelFilePathArray;
class ITempFileManager;
class IVantricaDocument;
class KXImage;

class IViewPasteboard
{
public:
    virtual ~IViewPasteboard() = default;
    // Writes the objects in every format the bridge knows.
    virtual void fillPasteboard(QMimeData* data, CAnnotationArray& objects) = 0;
    // The picture shown under the pointer (owned by the caller), or null.
    virtual KXImage* previewKXImage(const QMimeData* data) = 0;
    // The drag kind the page engine shows feedback for.
    virtual int currentZRKDragType(const QMimeData* data) = 0;
    // Gallery item files made from the content (owned by the caller), or
    // null.
    virtual COrvelFilePathArray* getGalleryItemFilesFromPasteboard(const QMimeData* data) = 0;
    // Turns the content into objects on the document's current page, files
    // it brings going to the manager; true when something was added.
    virtual bool addPasteboardObjectToDocument(const QMimeData* data, IVantricaDocument* document,
                                               ITempFileManager* manager, const PointF* location, bool centred) = 0;
    // Inserts the pages the content holds into the page list at an index.
    virtual bool AddPasteBoardObjectToPageList(IVantricaDocument* document, const QMimeData* data, UINT index) = 0;
    // The screen capture the general pasteboard holds: its own type alone,
    // within its bound; empty content when there is none.
    virtual CPasteboardContent screenCaptureContent() = 0;
};

// The data of a drag of the view's own objects. While the drag stays on the
// view it holds the own annotation format alone; once offerAllFormats has
// armed it (the objects left the view, or are dropped as a copy), every
// format the producer writes is made at the first question for a format the
// data does not hold yet, and only once.
class CDragObjectsMimeData : public QMimeData
{
    Q_OBJECT

public:
    using Producer = std::function<void(QMimeData&)>;
    CDragObjectsMimeData() = default;
    ~CDragObjectsMimeData() override;

    void offerAllFormats(Producer producer);
    bool isOfferingAllFormats() const { return static_cast<bool>(m_producer); }
    // Makes the other formats now (nothing when not armed or made before).
    void produceAllFormats() const;
    // How many times the other formats were made.
    int productions() const { return m_productions; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    Producer m_producer;
    mutable std::unique_ptr<QMimeData> m_all;
    mutable int m_productions = 0;
    mutable bool m_producing = false;
};
