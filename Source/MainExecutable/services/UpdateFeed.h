// The update feed: a small XML document whose element "linux" (at any
// depth, the last one counting) offers a version ("versionId"), the address
// of its package ("uri"), the package's SHA-256 digest ("sha256",
// hexadecimal) and, optionally, its length in bytes ("size"). Everything
// else in the feed is ignored. Also when an offer is an update, and when the
// automatic check is due.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// A feed larger than this is refused unread.
constexpr int64_t kMaxUpdateFeedBytes = 64 * 1024;
// A package is read to this length at most, far above any real one, unless
// the feed gives its size; a longer one is refused. Within a 32-bit signed
// number, as the progress bar counts.
constexpr int64_t kMaxUpdatePackageBytes = 2'000'000'000;

// The offer's values as UTF-8.
struct CUpdateOffer
{
    std::string versionId;
    std::string uri;
    // Empty when the feed names no digest.
    std::string sha256;
    // The package's length, -1 when the feed gives none.
    int64_t size = -1;
};

// The offer of the feed's last "linux" element; nothing when the feed is
// too large or not well-formed XML, has no such element, or the last one
// lacks the version or the address or gives a size that is no decimal
// number. The reader fetches nothing the feed names (no external entities
// or DTDs).
std::optional<CUpdateOffer> ParseUpdateFeed(std::string_view feed);

// The automatic check is due when today's day of the year (0 for 1 January,
// UTC) is at least 14 days after the stored one, counted as an unsigned
// 32-bit difference, so the first check of a new year is always due. A due
// check stores today.
bool IsAutomaticCheckDue(int32_t& lastCheckDay, int32_t today);

// Versions are not ordered: any difference but letter case (Unicode case
// folding) is an update, so that the service can also roll a version back.
bool IsUpdateOffered(std::u16string_view installedVersion, std::u16string_view offeredVersion);

// The day of the year in UTC of a time (seconds since 1970), 0 for 1 January.
int32_t UtcDayOfYear(std::time_t time);
// Today's.
int32_t UtcDayOfYear();
