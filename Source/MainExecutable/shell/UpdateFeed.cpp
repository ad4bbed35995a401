/*
 * Compares versions by text, and gives today's UTC day index for the update check.
 */
#include "shell/UpdateFeed.h"

#include <QDateTime>

bool IsUpdateOffered(const QString& installedVersion, const QString& offeredVersion)
{
    return installedVersion.compare(offeredVersion, Qt::CaseInsensitive) != 0;
}

int32_t UtcDayOfYear()
{
    // dayOfYear starts at 1, so subtracting 1 makes 1 January day 0.
    return QDateTime::currentDateTimeUtc().date().dayOfYear() - 1;
}
