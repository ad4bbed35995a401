/*
 * Keeps each setting in its own atomic, so any thread may read or change one at any time without a
 * lock. Values are stored as given, with no range check, so a zero time-out or port is kept like
 * any other.
 */
#include "SocketLib/SocketLibSettings.h"

#include "SocketLib/MessageConstants.h"

#include <atomic>

namespace SocketLibSettings {
namespace {
std::atomic<uint32_t> handshakeTimeout_G{DEFAULT_HANDSHAKE_TIMEOUT_MS};
std::atomic<uint32_t> findServerTimeout_G{DEFAULT_FIND_SERVER_TIMEOUT_MS};
std::atomic<uint32_t> blockingTimeout_G{DEFAULT_BLOCKING_REQUEST_TIMEOUT_MS};
std::atomic<uint16_t> discoveryPort_G{CServerPublisherSocketConstants::PUBLISHER_PORT};
} // namespace

uint32_t GetHandshakeTimeoutMs()
{
    return handshakeTimeout_G.load();
}
void SetHandshakeTimeoutMs(uint32_t ms)
{
    handshakeTimeout_G.store(ms);
}
uint32_t GetFindServerTimeoutMs()
{
    return findServerTimeout_G.load();
}
void SetFindServerTimeoutMs(uint32_t ms)
{
    findServerTimeout_G.store(ms);
}
uint32_t GetBlockingRequestTimeoutMs()
{
    return blockingTimeout_G.load();
}
void SetBlockingRequestTimeoutMs(uint32_t ms)
{
    blockingTimeout_G.store(ms);
}
uint16_t GetDiscoveryPort()
{
    return discoveryPort_G.load();
}
void SetDiscoveryPort(uint16_t port)
{
    discoveryPort_G.store(port);
}

// Each setting is restored on its own, so a reader running alongside may briefly see some values
// reset and others not yet.
void ResetToDefaults()
{
    handshakeTimeout_G.store(DEFAULT_HANDSHAKE_TIMEOUT_MS);
    findServerTimeout_G.store(DEFAULT_FIND_SERVER_TIMEOUT_MS);
    blockingTimeout_G.store(DEFAULT_BLOCKING_REQUEST_TIMEOUT_MS);
    discoveryPort_G.store(CServerPublisherSocketConstants::PUBLISHER_PORT);
}
} // namespace SocketLibSettings
