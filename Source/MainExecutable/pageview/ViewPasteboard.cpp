/*
 * Lets a drag of the view's own objects carry its own format at once and make every other format
 * only when asked. offerAllFormats stores a producer. formats, hasFormat and retrieveData then
 * call produceAllFormats, which runs the producer once into a separate QMimeData. Its formats are
 * merged behind the ones set directly on this object.
 */
#include "pageview/ViewPasteboard.h"

#include <QUrl>

CDragObjectsMimeData::~CDragObjectsMimeData() = default;

void CDragObjectsMimeData::offerAllFormats(Producer producer)
{
    // The first producer is kept; later offers are ignored.
    if (m_producer)
        return;
    m_producer = std::move(producer);
}

void CDragObjectsMimeData::produceAllFormats() const
{
    // Runs at most once: after success m_all is set, and during the run m_producing blocks
    // re-entry.
    if (!m_producer || m_all != nullptr || m_producing)
        return;
    // A reader the producer asks while it writes sees the own format alone.
    m_producing = true;
    auto all = std::make_unique<QMimeData>();
    m_producer(*all);
    m_producing = false;
    // m_all is set only after the producer returns, so a nested formats() call gets the directly
    // set formats alone.
    m_all = std::move(all);
    ++m_productions;
}

QStringList CDragObjectsMimeData::formats() const
{
    // Directly set formats come first, and produced ones are appended without duplicates.
    QStringList list = QMimeData::formats();
    produceAllFormats();
    if (m_all != nullptr) {
        for (const QString& format : m_all->formats())
            if (!list.contains(format))
                list.append(format);
    }
    return list;
}

bool CDragObjectsMimeData::hasFormat(const QString& mimeType) const
{
    // Asking for any format therefore also triggers production.
    return formats().contains(mimeType);
}

QVariant CDragObjectsMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // Directly set formats are answered without running the producer.
    if (QMimeData::formats().contains(mimeType))
        return QMimeData::retrieveData(mimeType, type);
    produceAllFormats();
    if (m_all == nullptr || !m_all->formats().contains(mimeType))
        return QVariant();
    // Text, URLs and pictures come back in the form they were set in.
    if (mimeType == QLatin1String("text/plain") && m_all->hasText())
        return m_all->text();
    if (mimeType == QLatin1String("text/uri-list") && m_all->hasUrls()) {
        QList<QVariant> urls;
        for (const QUrl& url : m_all->urls())
            urls.append(url);
        return urls;
    }
    // All other formats come back as raw bytes.
    return m_all->data(mimeType);
}
