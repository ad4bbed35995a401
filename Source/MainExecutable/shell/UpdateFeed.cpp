#include "shell/UpdateFeed.h"

#include <QDateTime>
#include <QXmlStreamReader>

std::optional<CUpdateOffer> ParseUpdateFeed(const QByteArray& feed)
{
    if (feed.size() > kMaxUpdateFeedBytes)
        return std::nullopt;
    QXmlStreamReader reader(feed);
    std::optional<CUpdateOffer> offer;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("linux"))
            continue;
        // A later element replaces an earlier one entirely; a missing
        // attribute reads as empty and fails the feed.
        const QXmlStreamAttributes attributes = reader.attributes();
        offer = CUpdateOffer{attributes.value(QLatin1String("versionId")).toString(), attributes.value(QLatin1String("uri")).toString(),
                             attributes.value(QLatin1String("sha256")).toString()};
    }
    if (reader.hasError() || !offer || offer->versionId.isEmpty() || offer->uri.isEmpty())
        return std::nullopt;
    return offer;
}

bool IsUpdateOffered(const QString& installedVersion, const QString& offeredVersion)
{
    return installedVersion.compare(offeredVersion, Qt::CaseInsensitive) != 0;
}

bool IsAutomaticCheckDue(int32_t& lastCheckDay, int32_t today)
{
    if (static_cast<uint32_t>(today) - static_cast<uint32_t>(lastCheckDay) <= 13)
        return false;
    lastCheckDay = today;
    return true;
}

int32_t UtcDayOfYear()
{
    return QDateTime::currentDateTimeUtc().date().dayOfYear() - 1;
}
