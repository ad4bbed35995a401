// ImageTransparencyController: the picture transparency sheet. The first
// selected picture is shown fitted into the sheet's picture view on
// magenta; each click there makes the region of similar colour under the
// pointer transparent, or an earlier region opaque again; Apply gives the
// object a PNG of the result as one undo step.
#pragma once

#include "dialogs/KXChangeRegionColor.h"
#include "foundation/OrvelFilePath.h"
#include "pageview/ImageTransparencySheet.h"

#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CAnnotationArray;
class IViewPrompts;

// What the sheet needs of the page: its selection, and clearing it after
// Apply. The page view's page is adapted to it; tests hand their own.
class ITransparencyTargetPage
{
public:
    virtual ~ITransparencyTargetPage() = default;
    virtual void GetSelectedAnnotations(CAnnotationArray& objects) = 0;
    virtual void UnselectAll() = 0;
};

class ImageTransparencyController;
class KXBitmap;
class QPushButton;

// The sheet's picture view: shows the rendered picture centred and hands
// every press, in its own coordinates, to the controller.
class ImageTransparencyView : public QWidget
{
public:
    ImageTransparencyView(ImageTransparencyController* controller, QWidget* parent);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ImageTransparencyController* m_controller;
    QImage m_image;
};

class ImageTransparencyController : public QObject, public IImageTransparencySheet
{
public:
    // The picture view's size.
    static constexpr int kViewWidth = 400;
    static constexpr int kViewHeight = 300;
    // The help page of the sheet.
    static constexpr int kHelpPage = 6;

    ImageTransparencyController(IViewPrompts* prompts, std::function<void(int)> showHelp);
    ~ImageTransparencyController() override;
    ImageTransparencyController(const ImageTransparencyController&) = delete;
    ImageTransparencyController& operator=(const ImageTransparencyController&) = delete;

    void beginDialogForPage(IPageCommands* page, INotePageController* controller, QWidget* window) override;
    // The same over any page; page must outlive the sheet.
    void beginDialogForTarget(ITransparencyTargetPage* page, INotePageController* controller, QWidget* window);
    // Loads the picture at path and opens the sheet; false when the picture
    // is empty or unreadable.
    bool beginDialogForImage(const COrvelFilePath& path, QWidget* window);
    // One click at point, in the picture view's coordinates.
    void mouseDown(QPointF point);

    void onSetTransparency();
    void onCancel();
    void onHelp();

    QDialog* dialog() const { return m_window; }
    ImageTransparencyView* imageView() const { return m_imageView; }
    KXBitmap* outputImage() const { return m_outputImage.get(); }

private:
    void drawImage(KXBitmap* image);
    void imageTransparencyDidEnd(int returnCode);
    void EnsureWindow();

    IViewPrompts* m_pPrompts;
    std::function<void(int)> m_showHelp;
    ImageTransparencyView* m_imageView = nullptr;
    QPointer<QDialog> m_window;
    std::unique_ptr<KXBitmap> m_imageToProcess;
    std::unique_ptr<KXBitmap> m_outputImage;
    // The temporary copy of the object's picture file, removed when the sheet ends.
    COrvelFilePath m_imageFilePath;
    std::vector<RegionLabel> m_randomBuffer;
    std::unique_ptr<ITransparencyTargetPage> m_pageAdapter;
    ITransparencyTargetPage* m_pCurrentPage = nullptr;
    INotePageController* m_pCurrentPageController = nullptr;
    std::unique_ptr<KXChangeRegionColor> m_changeRegionColor;
    bool m_alreadySmoothed = false;
    double m_renderScale = 1;
    QSizeF m_renderSize;
    std::unique_ptr<CAnnotationArray> m_pSelectedAnnotations;
};
