/*
 * Places the sample's frame and creates its SampleView, hands the view the object to draw, and
 * rewrites a text object's text to fit the frame. build must run first: until then show and update
 * do nothing, and fitText and showFont lay text out in an empty frame.
 */
#include "dialogs/PropertySample.h"

#include "annotations/TextHelper.h"
#include "controls/ControlDrawing.h"
#include "dialogs/SampleView.h"
#include "foundation/Check.h"

namespace {

// The sample stands above the buttons' row and below the window's top,
// and keeps a margin at the right.
constexpr int kSampleBottom = 55;
constexpr int kSampleTopGap = 65;
constexpr int kSampleRightMargin = 10;
// What the text keeps free inside the sample.
constexpr float kFontSampleInset = 20.0f;

} // namespace

void CPropertySample::build(QWidget* parent, int x, int width, int height)
{
    // Kept y up. For example, x 170, width 500 and height 400 give a frame at 170, 55, 320 wide
    // and 335 high, so its top stands at 390, 10 below the content's top.
    m_frame = QRect(x, kSampleBottom, width - x - kSampleRightMargin, height - kSampleTopGap);
    // The view is placed through FrameFromBottomLeft with the content's height.
    m_view = new SampleView(
        ControlDrawing::FrameFromBottomLeft(m_frame.x(), m_frame.y(), m_frame.width(), m_frame.height(), height),
        parent);
}

void CPropertySample::show(IAnnotation4Base* object, int kind, IPropertyDialog* window)
{
    if (m_view != nullptr)
        m_view->setPreviewAnnotation(object, kind, window);
}

void CPropertySample::fitText(IAnnotation4Base* object)
{
    if (object == nullptr)
        return;
    // The text gets the frame less 20 each way, so a 320 by 335 frame lays text out in 300 by 315.
    IgnoreResult(CTextHelper::SetTextToFont(object, static_cast<float>(m_frame.width()) - kFontSampleInset,
                                            static_cast<float>(m_frame.height()) - kFontSampleInset),
                 "a text that cannot be laid out keeps its old text");
}

void CPropertySample::showFont(IAnnotation4Base* object, const CFontInfo* font)
{
    if (font == nullptr || object == nullptr)
        return;
    IgnoreResult(CTextHelper::SetTextToFont(object, *font, static_cast<float>(m_frame.width()) - kFontSampleInset,
                                            static_cast<float>(m_frame.height()) - kFontSampleInset),
                 "a text that cannot be laid out keeps its old text");
}

void CPropertySample::update()
{
    if (m_view != nullptr)
        m_view->update();
}
