// SampleView: the "Sample" area of the properties window, which draws the
// window's preview object so that each change in a panel shows at once.
// Page objects are drawn scaled down to fit and centred, and put back where
// they were; a tool's prototype is first given a typical stroke (pens) or
// extent (every other kind) across the view, which reshapes the window's
// copy of the tool variant, never anything else.
#pragma once

#include <QWidget>

class IAnnotation4Base;
class IPropertyDialog;
class KXGraphicsContext;

class SampleView : public QWidget
{
    Q_OBJECT

public:
    // The kind of window: one that edits a tool; any other value edits page
    // objects.
    static constexpr int kToolKind = 1;

    explicit SampleView(const QRect& frame, QWidget* parent = nullptr);

    // The object stays the window's, which keeps it alive while the view
    // can draw; sent on creation and whenever the window previews another
    // tool.
    void setPreviewAnnotation(IAnnotation4Base* object, int kind, IPropertyDialog* window);
    IAnnotation4Base* previewAnnotation() const { return m_pPreviewAnnotation; }
    int kind() const { return m_type; }

    // Draws the preview over white into a context of the view's size.
    void drawSample(KXGraphicsContext& context, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTool(KXGraphicsContext& context, int width, int height);
    void drawObject(KXGraphicsContext& context, int width, int height);

    IPropertyDialog* m_pWindow = nullptr;
    int m_type = 0;
    IAnnotation4Base* m_pPreviewAnnotation = nullptr;
};
