// The update feed: a small XML document whose element "linux" (at any
// depth, the last one counting) offers a version ("versionId"), the address
// of its package ("uri") and the package's SHA-256 digest ("sha256",
// hexadecimal). Everything else in the feed is ignored. Also the rules for
// when the automatic check is due and when an offer is an update.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// A feed larger than this is refused unread.
constexpr qsizetype kMaxUpdateFeedBytes = 64 * 1024;

struct CUpdateOffer {
    QString versionId;
    QString uri;
    // Empty when the feed names no digest.
    QString sha256;
};

// The offer of the feed's last "linux" element; nothing when the feed is
// too large or malformed, has no such element, or the last one lacks the
// version or the address.
std::optional<CUpdateOffer> ParseUpdateFeed(const QByteArray& feed);

// Versions are not ordered: any difference but letter case is an update,
// so that the service can also roll a version back.
bool IsUpdateOffered(const QString& installedVersion, const QString& offeredVersion);

// The automatic check is due when today's day of the year (0 for 1 January,
// UTC) is at least 14 days after the stored one, counted as an unsigned
// 32-bit difference, so the first check of a new year is always due. A due
// check stores today.
bool IsAutomaticCheckDue(int32_t& lastCheckDay, int32_t today);
// Today's day of the year in UTC, 0 for 1 January.
int32_t UtcDayOfYear();
