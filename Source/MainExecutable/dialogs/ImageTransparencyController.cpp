/*
 * Runs the picture transparency sheet. It takes the first selected object, asks it for a copy of
 * its picture file, loads that file twice as a source and an output bitmap, and shows the output
 * scaled into a fixed view. Each click maps back to a picture pixel, goes to the region changer
 * and redraws the output. Set Transparency saves the output as a PNG, records an undo step and
 * gives the object the new picture. Every way the sheet ends reaches imageTransparencyDidEnd
 * through finished, which drops the selection, the picture file and the buffers.
 */
#include "dialogs/ImageTransparencyController.h"

#include "annotations/AnnotationArray.h"
#include "annotations/FileBasedAnnotation.h"
#include "annotations/IAnnotation4Base.h"
#include "dialogs/DialogButtonRow.h"
#include "drawing/KXImage.h"
#include "drawing/OrvelDrawImageHelper.h"
#include "foundation/Check.h"
#include "libVantricaDocument/INotePageController.h"
#include "libVantricaDocument/UndoRedoRecord.h"
#include "pageengine/IPageCommands.h"
#include "pageengine/IPageSelectionCommands.h"
#include "pageview/ViewPrompts.h"
#include "shell/Localization.h"
#include "shell/QtText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString Translated(const char* english)
{
    return QStringFromAtl(GetTranslatedString(english));
}

// Deletes the file at the path and does nothing for an empty path; the result of remove is not
// checked.
void RemoveFile(const COrvelFilePath& path)
{
    if (!path.IsEmptyPath())
        std::remove(path.GetFilePathStringA().GetString());
}

// The page view's page as the sheet sees it.
class CWhiteboardTargetPage : public ITransparencyTargetPage
{
public:
    explicit CWhiteboardTargetPage(IPageCommands* page) : m_page(page) {}
    // Adapts the page commands to the two calls the sheet makes, discarding their result codes.
    void GetSelectedAnnotations(CAnnotationArray& objects) override
    {
        IgnoreResult(m_page->SelectionCommands().GetSelectedAnnotations(objects),
                     "an unreadable selection is an empty one, and an empty one opens nothing");
    }
    void UnselectAll() override
    {
        IgnoreResult(m_page->UnselectAll(), "an unselect that fails leaves the selection drawn as it was");
    }

private:
    IPageCommands* m_page;
};

} // namespace

ImageTransparencyView::ImageTransparencyView(ImageTransparencyController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setFixedSize(ImageTransparencyController::kViewWidth, ImageTransparencyController::kViewHeight);
}

void ImageTransparencyView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageTransparencyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Draws the picture centred, which gives the same margins that mouseDown subtracts.
    painter.drawImage(QPointF((width() - m_image.width()) / 2.0, (height() - m_image.height()) / 2.0), m_image);
}

void ImageTransparencyView::mousePressEvent(QMouseEvent* event)
{
    m_controller->mouseDown(event->position());
    event->accept();
}

ImageTransparencyController::ImageTransparencyController(IViewPrompts* prompts, std::function<void(int)> showHelp)
    : m_pPrompts(prompts), m_showHelp(std::move(showHelp))
{
}

ImageTransparencyController::~ImageTransparencyController()
{
    // The window and any picture file still held go with the controller.
    delete m_window;
    RemoveFile(m_imageFilePath);
}

void ImageTransparencyController::EnsureWindow()
{
    if (m_window)
        return;
    m_window = new QDialog();
    m_window->setWindowTitle(Translated("Picture Transparency"));
    auto* layout = new QVBoxLayout(m_window);
    m_imageView = new ImageTransparencyView(this, m_window);
    layout->addWidget(m_imageView);
    auto* help = new QPushButton(Translated("Help"), m_window);
    auto* cancel = new QPushButton(Translated("Cancel"), m_window);
    auto* apply = new QPushButton(Translated("Set Transparency"), m_window);
    apply->setDefault(true);
    AddButtonRow(*layout, {help}, {cancel, apply});
    connect(help, &QPushButton::clicked, this, [this] { onHelp(); });
    connect(cancel, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(apply, &QPushButton::clicked, this, [this] { onSetTransparency(); });
    connect(m_window, &QDialog::finished, this, [this](int code) { imageTransparencyDidEnd(code); });
}

void ImageTransparencyController::beginDialogForPage(IPageCommands* page, INotePageController* controller,
                                                     QWidget* window)
{
    if (page == nullptr || (m_window && m_window->isVisible()))
        return;
    // Kept as a member because m_pCurrentPage points at it for as long as the sheet is open.
    m_pageAdapter = std::make_unique<CWhiteboardTargetPage>(page);
    beginDialogForTarget(m_pageAdapter.get(), controller, window);
}

void ImageTransparencyController::beginDialogForTarget(ITransparencyTargetPage* page, INotePageController* controller,
                                                       QWidget* window)
{
    if (page == nullptr || controller == nullptr || (m_window && m_window->isVisible()))
        return;
    m_pCurrentPage = page;
    m_pCurrentPageController = controller;
    m_pSelectedAnnotations = std::make_unique<CAnnotationArray>();
    page->GetSelectedAnnotations(*m_pSelectedAnnotations);
    // Only the first selected object is used; an empty selection or a null first entry returns
    // without showing anything.
    if (m_pSelectedAnnotations->IsEmpty() || m_pSelectedAnnotations->GetAt(0) == nullptr) {
        m_pSelectedAnnotations.reset();
        return;
    }
    IFileBasedAnnotation* picture = nullptr;
    // An object that does not answer to the file-based interface has no picture to edit, so the
    // sheet does not open.
    if (FAILED(m_pSelectedAnnotations->GetAt(0)->QueryInterface(UUID_IFileBasedAnnotation,
                                                                 reinterpret_cast<void**>(&picture))) ||
        picture == nullptr) {
        m_pSelectedAnnotations.reset();
        return;
    }
    COrvelFilePath copy;
    const HRESULT copied = picture->CreateCopyOfTempFile(&copy);
    // Releases the reference taken by QueryInterface as soon as the copy has been requested.
    picture->Release();
    // On any failure the copy is deleted and the selection forgotten, so nothing is kept for a
    // sheet that never opened.
    if (FAILED(copied) || !beginDialogForImage(copy, window)) {
        RemoveFile(copy);
        m_pSelectedAnnotations.reset();
    }
}

bool ImageTransparencyController::beginDialogForImage(const COrvelFilePath& path, QWidget* window)
{
    // Loads the picture twice from the same file; the output is the one shown and is passed after
    // the source to each region change.
    auto source = std::make_unique<KXBitmap>(path.GetFilePathString());
    auto output = std::make_unique<KXBitmap>(path.GetFilePathString());
    const int w = static_cast<int>(source->GetWidth());
    const int h = static_cast<int>(source->GetHeight());
    // A picture of zero width or height, or two loads that disagree in size, refuses the sheet
    // before any member changes.
    if (w == 0 || h == 0 || output->GetWidth() != source->GetWidth() || output->GetHeight() != source->GetHeight())
        return false;
    // Deletes a picture file left from an earlier sheet before this one takes its place.
    RemoveFile(m_imageFilePath);
    m_imageFilePath = path;
    m_imageToProcess = std::move(source);
    m_outputImage = std::move(output);
    m_alreadySmoothed = false;
    // One more than each side: for 100 by 50 pixels, size is 101 × 51 = 5151, which is also the
    // length of the zeroed buffer.
    const int size = (w + 1) * (h + 1);
    m_changeRegionColor = std::make_unique<KXChangeRegionColor>(h, w, size);
    // The larger of the two ratios to the view, so the whole picture fits; a picture twice as wide
    // as the view and as tall as it gets scale 2 and shows at half size, while a smaller picture
    // gets a scale below 1 and is enlarged.
    m_renderScale = std::max(static_cast<double>(w) / kViewWidth, static_cast<double>(h) / kViewHeight);
    m_renderSize = QSizeF(w / m_renderScale, h / m_renderScale);
    m_randomBuffer.assign(static_cast<size_t>(size), 0);
    EnsureWindow();
    drawImage(m_outputImage.get());
    // Re-parents the dialog to the caller's window each time, keeping its own window flags, and
    // opens it window-modal; open() returns at once and the result arrives through finished.
    m_window->setParent(window, m_window->windowFlags());
    m_window->setWindowModality(Qt::WindowModal);
    m_window->open();
    return true;
}

void ImageTransparencyController::drawImage(KXBitmap* image)
{
    if (image == nullptr || m_imageView == nullptr)
        return;
    // At least 1 by 1, so a very small scaled size still makes a valid image.
    const QSize shown = m_renderSize.toSize().expandedTo(QSize(1, 1));
    QImage rendered(shown, QImage::Format_ARGB32_Premultiplied);
    // Transparent areas show as magenta.
    rendered.fill(QColor(255, 0, 255));
    cairo_surface_t* surface = image->GetRawImage();
    if (surface != nullptr) {
        // Flushes pending drawing into the memory that is read next; the QImage wraps that memory
        // without copying and lives only within this block.
        cairo_surface_flush(surface);
        // Cairo's ARGB32 is Qt's premultiplied ARGB32 in memory.
        const QImage picture(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                             cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                             QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&rendered);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), m_renderSize), picture);
    }
    m_imageView->setImage(rendered);
}

void ImageTransparencyController::mouseDown(QPointF point)
{
    if (!m_changeRegionColor || m_imageView == nullptr)
        return;
    // The picture is shown centred; a click in the margins around it does nothing.
    const double x = point.x() - (m_imageView->width() - m_renderSize.width()) / 2;
    const double y = point.y() - (m_imageView->height() - m_renderSize.height()) / 2;
    if (x < 0 || y < 0 || x >= m_renderSize.width() || y >= m_renderSize.height())
        return;
    // Converts the view offset back to picture pixels: at scale 2, a click 10.4 points into the
    // picture hits pixel 20.
    const CPoint pixel(static_cast<int>(x * m_renderScale), static_cast<int>(y * m_renderScale));
    // The smoothing flag starts false for each new picture and is handed to every change.
    m_changeRegionColor->ChangeSpecifiedRegionColor(m_imageToProcess.get(), m_outputImage.get(), m_randomBuffer.data(),
                                                    pixel, m_alreadySmoothed);
    drawImage(m_outputImage.get());
}

void ImageTransparencyController::onSetTransparency()
{
    if (!m_window)
        return;
    // The result goes to a fresh temporary PNG file, which the page controller reads.
    const COrvelFilePath saved = COrvelFilePath::CreateTempFileName(u".png", u"ZRKTemp");
    if (saved.IsEmptyPath() ||
        FAILED(OrvelDrawImageHelper::OrvelDrawImageSave(m_outputImage.get(), saved.GetFilePathString(), nullptr))) {
        // Nothing changes on the page when the picture could not be written.
        RemoveFile(saved);
        if (m_pPrompts != nullptr)
            IgnoreResult(m_pPrompts->RunAlert(m_window, Translated("ORVEL Vantrica"),
                                              Translated("The picture could not be saved."), {Translated("OK")}),
                         "the alert has one button; the sheet ends whatever it answers");
        // A failed save ends the sheet as rejected, so the cleanup in imageTransparencyDidEnd
        // still runs.
        m_window->done(QDialog::Rejected);
        return;
    }
    if (m_pCurrentPageController != nullptr) {
        // The undo state is pushed before the replacement, so it records the page as it was before
        // the change.
        m_pCurrentPageController->PushPageStateForUndo(UNDOTYPE_BACKGROUND_TRANSPARENCY, false);
        if (m_pSelectedAnnotations && !m_pSelectedAnnotations->IsEmpty())
            IgnoreResult(m_pCurrentPageController->ReplaceImageFile(
                             static_cast<tagANNOTATION_ID>(GetAnnotationIDForAnn(m_pSelectedAnnotations->GetAt(0))),
                             saved),
                         "the page keeps the undo step whether the object took the picture or not");
    }
    // The object holds its own copy in the working folder now.
    RemoveFile(saved);
    if (m_pCurrentPage != nullptr)
        m_pCurrentPage->UnselectAll();
    m_window->done(QDialog::Accepted);
}

void ImageTransparencyController::onCancel()
{
    if (m_window)
        m_window->done(QDialog::Rejected);
}

void ImageTransparencyController::onHelp()
{
    // Help leaves the sheet open; with no help callback the button does nothing.
    if (m_showHelp)
        m_showHelp(kHelpPage);
}

// Runs on every ending (Set Transparency, Cancel or a failed save); the bitmaps and the window
// stay for reuse, while the selection, the picture file and the buffers go.
void ImageTransparencyController::imageTransparencyDidEnd(int)
{
    m_pSelectedAnnotations.reset();
    RemoveFile(m_imageFilePath);
    m_imageFilePath.Empty();
    m_changeRegionColor.reset();
    m_randomBuffer.clear();
}
