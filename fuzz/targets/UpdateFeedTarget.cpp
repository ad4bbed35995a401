// The update feed the update check fetches from the update service: any
// bytes, as the server may send them, through the feed's parser and the
// checks of the offer it yields.
#include "targets/FuzzTargets.h"

#include "shell/AutoUpdateController.h"
#include "shell/UpdateFeed.h"

#include <QByteArray>
#include <QUrl>

FuzzOutcome FuzzUpdateFeed(const uint8_t* data, size_t size)
{
    const QByteArray feed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<CUpdateOffer> offer = ParseUpdateFeed(feed);
    if (!offer)
        return FuzzOutcome::Rejected;
    FuzzCheck(feed.size() <= kMaxUpdateFeedBytes, "an offer from a feed over the limit");
    FuzzCheck(!offer->versionId.isEmpty() && !offer->uri.isEmpty(), "an offer without a version or an address");
    FuzzCheck(!IsUpdateOffered(offer->versionId, offer->versionId.toUpper()), "a version that differs from itself");
    (void)IsAllowedServiceAddress(QUrl(offer->uri));
    return FuzzOutcome::Accepted;
}
