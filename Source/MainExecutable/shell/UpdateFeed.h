// The update feed's offer as the shell compares it (the feed itself is read
// without Qt, in services/UpdateFeed.h), and today's day for the check's
// schedule.
#pragma once

#include "services/UpdateFeed.h"

#include <QString>

#include <cstdint>

// Versions are not ordered: any difference but letter case is an update,
// so that the service can also roll a version back.
bool IsUpdateOffered(const QString& installedVersion, const QString& offeredVersion);

// Today's day of the year in UTC, 0 for 1 January.
int32_t UtcDayOfYear();
