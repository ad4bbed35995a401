// PasteboardUtil: the one object through which the document window, its
// side panels and the page view write page objects and pages to a
// pasteboard, and turn what a pasteboard holds into objects on the current
// page. It is one shared instance: a caller binds it to a pasteboard (and,
// through the application, to the engine document of the current document
// window) immediately before each use, then writes or pastes.
//
// The pasteboards of this platform: the general one is the system clipboard
// (QClipboard), a drag's is the QMimeData its QDrag carries, and any other
// is a QMimeData of its own. Each write hands its data to an external data
// provider that is kept, with the temporary gallery item files it made,
// until the next write to a pasteboard of the same kind.
//
// A binding while no document window is open forgets the last document's
// working-folder manager, converter and engine clipboard: every paste and
// write then does nothing until the next binding with a document.
#pragma once

#include "annotations/AnnotationArray.h"
#include "docwindow/ClipboardChangeCounter.h"
#include "docwindow/PasteboardProviders.h"
#include "drawing/RectF.h"
#include "foundation/FileManipulator.h"
#include "foundation/WinTypes.h"
#include "pageengine/PastedContent.h"
#include "pageengine/PasteboardContent.h"
#include "shell/NonCopyable.h"

#include <QPointer>

#include <functional>
#include <memory>

class CAttachmentsController;
class CExternalDataConverter;
class CExternalDataProvider;
class ICrossPlatformClipboard;
class IDocumentApplication;
class IFileConverter;
class INotePageModel;
class ITempFileManager;
class IVantricaDocument;
class KXImage;
class QImage;
class QMimeData;
class QObject;

// Drag kinds the page view hands to the page engine as drop feedback.
enum : int
{
    kDragKindText = 2,
    kDragKindInk = 3,
    kDragKindObject = 7,
    kDragKindSound = 8,
};

class PasteboardUtil : private CNonCopyable
{
public:
    // Where the bridge finds the current document window and whether a
    // board is attached; none (the default) means no document.
    static void setApplication(IDocumentApplication* application, std::function<bool()> isBoardAttached);
    // Whether the application reports a board attached; false without one.
    static bool isBoardAttached();

    // Binds the shared instance to the general pasteboard.
    static PasteboardUtil* currentPasteboard();
    // Binds it to a drag's or another pasteboard's data (not owned; it must
    // outlive the use); the general kind ignores the data and binds the
    // system clipboard.
    static PasteboardUtil* withPasteboard(QMimeData* data, ePasteboardKind kind);
    // The shared instance without binding it; null before the first one.
    static PasteboardUtil* instance();
    // Ends the shared instance: the general pasteboard is emptied when it
    // still holds this program's last copy, and the providers' files are
    // deleted.
    static void deleteInstance();

    ~PasteboardUtil();

    // ------------------------------------------------------------ writing
    // Every form of the set: own annotation XML, positioned gallery items,
    // the item files, RTF and plain text for one plain text object, PDF and
    // TIFF. An empty set leaves the pasteboard untouched.
    void fillPasteboard(CAnnotationArray& objects);
    // The own annotation XML alone.
    void fillPasteboardWithInternalRepresentationOnly(CAnnotationArray& objects);
    // The page XML under the page type.
    void fillPasteboardWithPage(INotePageModel* page);

    // ------------------------------------------------------------ pasting
    // True when something was added to the current page of the document.
    bool addPasteboardObjectToDocument(IVantricaDocument* document, const PointF* point, bool centred);
    bool addPasteboardObjectToDocument(IVantricaDocument* document);
    bool addPasteboardObjectToDocument();
    // The page controller's result; S_OK, with nothing pasted, when there
    // is no current page. A cloner arrives as a plain, unlocked object.
    HRESULT pasteAnnotationsOnCurrentPage(CAnnotationArray& objects, const PointF* point, bool lock, bool tile,
                                          bool limitWidth, bool center);
    HRESULT pasteAnnotationsOnPage(CAnnotationArray& objects);
    // Gallery item files made from the content, owned by the caller; null
    // when the content gives none.
    COrvelFilePathArray* getGalleryItemFilesFromPasteboard();

    // Text and picture content the engine's import does not take, as
    // objects (owned by the caller); null for none.
    CAnnotationArray* getOtherAnnotationsFromPasteboard();
    // A picture object from an image; null when none can be made.
    CComPtr<IAnnotation4Base> createAnnotationFromImage(const QImage& image);
    // Objects from files, each copied into the staging folder under a name
    // of its own there; owned by the caller.
    CAnnotationArray* createAnnotationsFromCompatibleFiles(const COrvelFilePathArray& files);
    // The picture to show under the pointer; owned by the caller, or null.
    KXImage* previewKXImage();
    // One of the drag kinds above.
    int currentZRKDragType();

    // ----------------------------------------------------------- accessors
    IVantricaDocument* document() const { return m_pDocument; }
    ITempFileManager* tempFileManager() const { return m_pTempFileManager; }
    void setTempFileManager(ITempFileManager* manager) { m_pTempFileManager = manager; }
    CAttachmentsController* attachmentsController() const { return m_attachmentsController; }
    ePasteboardKind kind() const { return m_kind; }
    // What the bound pasteboard holds now, each format within its bound.
    CPasteboardContent content() const;
    // The bound pasteboard's data: the clipboard's for the general one;
    // null when nothing is bound.
    const QMimeData* mimeData() const;
    // A new converter and engine clipboard (the old ones are deleted); the
    // file converter made once.
    CExternalDataConverter* externalDataConverter();
    ICrossPlatformClipboard* crossPlatformClipboard();
    IFileConverter* fileConverter();
    // Replaces the media file converter (the bridge owns it).
    void setFileConverter(std::unique_ptr<IFileConverter> converter);
    // The system clipboard's changes since the bridge began, with the count
    // after this program's last write to it.
    const CClipboardChangeCounter& generalChanges() const { return m_generalChanges; }

private:
    PasteboardUtil();
    void Bind(QMimeData* data, ePasteboardKind kind);
    // The data a write fills: a new one for the clipboard, else the bound
    // one emptied; null when nothing is bound. Commit hands a new one to
    // the clipboard.
    QMimeData* BeginWrite();
    void CommitWrite(QMimeData* data, bool recordChange);
    // A write of an object set begun with its provider and annotation XML;
    // null, with nothing written, for an empty set or no pasteboard.
    QMimeData* BeginObjectWrite(CAnnotationArray& objects);
    bool IsBound() const;

    IVantricaDocument* m_pDocument = nullptr;
    ITempFileManager* m_pTempFileManager = nullptr;
    CPasteboardProviders m_providers;
    std::unique_ptr<CExternalDataConverter> m_externalDataConverter;
    std::unique_ptr<ICrossPlatformClipboard> m_clipboard;
    std::unique_ptr<IFileConverter> m_fileConverter;
    CAttachmentsController* m_attachmentsController = nullptr;
    ePasteboardKind m_kind = ePasteboardKind::General;
    bool m_bBound = false;
    QPointer<QMimeData> m_pasteboard;
    CClipboardChangeCounter m_generalChanges;
};

// The objects of one converted file pasted on the current page through the
// general-pasteboard bridge; the name is not used.
class PasteboardUtilFileDoneConvertingAction
{
public:
    void fileDoneAction(const COrvelFilePath& file, const CAtlString& originalName);
};
