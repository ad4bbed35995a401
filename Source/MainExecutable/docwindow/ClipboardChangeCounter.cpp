/*
 * Counts changes of the system clipboard only (the selection mode is not counted) through a
 * watcher object that owns the connection. Deleting the watcher in the destructor drops the
 * connection before the lambda's this can dangle. Without a QGuiApplication, no watcher is made.
 */
#include "docwindow/ClipboardChangeCounter.h"

#include <QClipboard>
#include <QGuiApplication>

CClipboardChangeCounter::CClipboardChangeCounter()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    m_watch = new QObject();
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, m_watch, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_iChangeCount;
    });
}

CClipboardChangeCounter::~CClipboardChangeCounter()
{
    delete m_watch;
}
