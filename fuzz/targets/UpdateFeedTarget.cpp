// The update feed the update check fetches from the update service: any
// bytes, as the server may send them, through the feed's parser and the
// checks of the offer it yields.
#include "targets/FuzzTargets.h"

#include "services/UpdateFeed.h"

#include <string_view>

FuzzOutcome FuzzUpdateFeed(const uint8_t* data, size_t size)
{
    const std::string_view feed(reinterpret_cast<const char*>(data), size);
    const std::optional<CUpdateOffer> offer = ParseUpdateFeed(feed);
    if (!offer)
        return FuzzOutcome::Rejected;
    FuzzCheck(static_cast<int64_t>(feed.size()) <= kMaxUpdateFeedBytes, "an offer from a feed over the limit");
    FuzzCheck(!offer->versionId.empty() && !offer->uri.empty(), "an offer without a version or an address");
    // The same feed reads the same way again.
    const std::optional<CUpdateOffer> again = ParseUpdateFeed(feed);
    FuzzCheck(again && again->versionId == offer->versionId && again->uri == offer->uri &&
                  again->sha256 == offer->sha256,
              "a feed read twice gives two offers");
    return FuzzOutcome::Accepted;
}
