// CPropertySample: the properties window's sample, in which the previewed
// object is drawn, right of the column of panels and above the buttons. A
// text object's sample shows its font's description as its text, laid out
// to fit inside the sample.
#pragma once

#include <QRect>

class CFontInfo;
class IAnnotation4Base;
class IPropertyDialog;
class QWidget;
class SampleView;

class CPropertySample
{
public:
    // Makes the sample in parent, a content of width by height, from x to
    // the content's right margin.
    void build(QWidget* parent, int x, int width, int height);
    // Draws object, of the window's kind, for window.
    void show(IAnnotation4Base* object, int kind, IPropertyDialog* window);
    // The text object's text becomes the description of its own font, or
    // of font; nothing happens without an object or a font.
    void fitText(IAnnotation4Base* object);
    void showFont(IAnnotation4Base* object, const CFontInfo* font);
    void update();

    // Null until built.
    SampleView* view() const { return m_view; }

private:
    SampleView* m_view = nullptr;
    // The sample's frame, y up.
    QRect m_frame;
};
