// What the document and its parent require of the windows around them: the
// document window (built with the window's own code), the page view's
// printing, and the application delegate's shared services. Each is a small
// interface so that the document's logic runs, and is tested, without the
// windows; the window code implements them.
#pragma once

#include "foundation/Rect.h"
#include "foundation/WinTypes.h"
#include "libVantricaDocument/DocumentTypes.h"

#include <QString>
#include <QStringList>

#include <memory>

class CMacOSXVantricaDocument;
class ILoadSaveProgressNotify;
class IPublicAttachmentInfo;
class IVantricaDocument;
class QPrinter;
class QWidget;

// The page view's side of printing: draws the document's pages on the
// printer whose settings (copies included) the user has chosen.
class IWhiteboardPrintView
{
public:
    virtual ~IWhiteboardPrintView() = default;
    virtual void PrintDocument(QPrinter& printer) = 0;
};

// The document window as the document and the document parent see it.
class IDocumentWindow
{
public:
    virtual ~IDocumentWindow() = default;
    // The top-level widget: prompts open window-modal on it, and the
    // document follows its resizes, minimising and activation.
    virtual QWidget* GetWindow() = 0;
    // The engine document the window shows.
    virtual IVantricaDocument* GetDocument() = 0;
    // The page view, or none.
    virtual IWhiteboardPrintView* GetWhiteboardView() = 0;

    virtual void SetupToolbar(CMacOSXVantricaDocument* document) = 0;
    virtual void UpdateToolbar() = 0;
    virtual void ResetDocumentWindow() = 0;
    virtual void BecomesActiveWindow() = 0;
    virtual void ResignsActiveWindow() = 0;
    virtual void GetScreenCapture(bool newPage) = 0;
    virtual void OpenGalleryCollection(const QString& path) = 0;
    virtual void InsertFilesFromFilenameArray(const QStringList& paths) = 0;

    // The engine's notices, forwarded by the document parent.
    virtual void OnThumbnailChanged(const tagPAGEID& page) = 0;
    virtual void RedrawPage(const CRect& rect) = 0;
    virtual void OnPageSizeChanged() = 0;
    virtual void OnNumberOfAttachmentsChanged() = 0;
    virtual void OnPageListChanged() = 0;
    virtual void StopSoundForAnnotationID(tagANNOTATION_ID object) = 0;
    // Opens an attachment (or reports why it cannot); info may be null when
    // the document has no such attachment.
    virtual void RunSelectedFile(IPublicAttachmentInfo* info) = 0;
};

// Makes the window of a document when it is first shown.
class IDocumentWindowFactory
{
public:
    virtual ~IDocumentWindowFactory() = default;
    virtual std::unique_ptr<IDocumentWindow> CreateDocumentWindow(CMacOSXVantricaDocument& document) = 0;
};

// The application delegate's services that documents share.
class IDocumentApplication
{
public:
    virtual ~IDocumentApplication() = default;
    virtual bool IsApplicationInFullScreen() = 0;
    virtual void ActionExitFullScreen() = 0;
    // The application's own crash-recovery question and its answer.
    virtual int MessageBoxCrashRecovery() = 0;
    virtual void OpenNewInstanceForCrashRecovery(const QString& folder) = 0;
    // The shared converter of older documents: true when the child program
    // ran to its end.
    virtual bool ConvertZRKToPWL(const QString& source, const QString& destination) = 0;
    virtual bool ConvertPWLToPWL(const QString& source, const QString& destination) = 0;
    // Progress over the shared progress window; null when there is none.
    virtual std::unique_ptr<ILoadSaveProgressNotify> CreateLoadProgress() = 0;
    virtual std::unique_ptr<ILoadSaveProgressNotify> CreateSaveProgress(const QString& title, UINT pages,
                                                                        UINT attachments) = 0;
    virtual bool HasInkRecognizer() = 0;
    virtual bool GetHasCaptureFlag() = 0;
    virtual bool GetNewPageFlag() = 0;
    virtual void SetHasCaptureFlag(bool flag) = 0;
    // The shared text-formatting toolbar, or none.
    virtual QWidget* GetRichEditToolBar() = 0;
    // The document window the application's commands go to: the one made
    // main last, none once it closed.
    virtual IDocumentWindow* GetCurrentDocumentWindow() = 0;
    virtual void SetCurrentDocumentWindow(IDocumentWindow* window) = 0;
};
