#include "docwindow/GalleryDisplayArea.h"

#include "docwindow/GalleryWndSink.h"
#include "gallery/Gallery.h"
#include "shell/QtText.h"

CGalleryDisplayPlaceholder::CGalleryDisplayPlaceholder(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void CGalleryDisplayPlaceholder::display(CGalleryObject* object)
{
    // Counted on every call, a null object included, before anything else changes.
    ++m_displayCount;
    m_pCurrentObject = object;
    m_selected.RemoveAll();
    if (object == nullptr) {
        clear();
        return;
    }
    const CGalleryReadScope lock;
    setText(QStringFromAtl(object->GetDisplayTitle()));
}

void CGalleryDisplayPlaceholder::showWaitDisplay(const QString& title, const QString& subtitle)
{
    m_pCurrentObject = nullptr;
    setText(title + QLatin1Char('\n') + subtitle);
}

void CGalleryDisplayPlaceholder::select(const CAtlArray<CGalleryObject*>& items)
{
    m_selected.RemoveAll();
    for (UINT i = 0; i < items.GetCount(); ++i)
        m_selected.Add(items[i]);
}
