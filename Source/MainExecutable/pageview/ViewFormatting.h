// CViewFormatting: the formatting commands of a page view: outline and fill
// colour, bold, italic and underline, line width, dash style and ends,
// transparency, and the page's background colour. Each works on the
// selected objects when there are any, else on the current tool, so that
// the next object drawn takes the look. The choices come from the colour
// and line pop-ups, of which the view keeps one open at a time, and from a
// menu of six transparency steps. It also sets the toolbar items of these
// commands.
#pragma once

#include "foundation/WinTypes.h"
#include "pageview/ViewPart.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class CAnnProp;
class CColorChoice;
class IViewToolbar;
class LineStylePopupSelection;
class QAction;
class QMenu;

class CViewFormatting : private CViewPart
{
public:
    using CViewPart::CViewPart;

    // Where the pop-ups open: the mouse position on the screen.
    using MouseLocationSource = std::function<QPoint()>;
    void setMouseLocationSource(MouseLocationSource source) { m_mouseLocation = std::move(source); }
    // Closes the open colour or line pop-up, if any.
    void removePopupWindow();
    QWidget* customPopup() const { return m_pCustomPopup.get(); }

    void DoToolbarFormatCurrentColor();
    void OnColorSelection(const CColorChoice& choice);
    void DoFormatBold();
    void DoFormatItalic();
    void DoFormatUnderline();
    // Reads a property of the selection or of the current tool;
    // E_NOTIMPL, the record untouched, for a selection locked in place.
    HRESULT CheckProperty(CAnnProp* property);
    void DoLinePropertiesMenu();
    void OnLinePropertiesSelection(const LineStylePopupSelection& selection);
    // The menu of the six transparency steps, made apart from showing it;
    // owned by the caller.
    QMenu* CreateTransparencyMenu();
    void CreateTransparencyMenuItem(QAction* item, int index);
    void DoTransparencyMenu();
    void OnSetTransparency(QAction* item);
    void DoSetBackgroundColor();
    void OnBackgroundColorSelection(const CColorChoice& choice);

    // The toolbar's colour button and its line-style and transparency
    // items.
    void updateColorPropertiesButton(IViewToolbar* toolbar);
    void updateLinePropertiesMenu(IViewToolbar* toolbar);
    void updateTransparencyMenu(IViewToolbar* toolbar);

private:
    void ToggleFontStyle(UINT mask);
    HRESULT ReadProperty(CAnnProp* property);
    void PutProperty(const CAnnProp& property);
    QPoint MouseLocation() const;

    // The one colour or line pop-up the view keeps open.
    std::unique_ptr<QWidget> m_pCustomPopup;
    MouseLocationSource m_mouseLocation;
};
