// Process-wide time-outs and the discovery port of the messaging library.
// Each starts at the value the board protocol fixes; tests shorten the
// time-outs (and move discovery to a private port) so that they run quickly
// and never collide with a real service on the machine.
#pragma once

#include <cstdint>

namespace SocketLibSettings {
// Defaults fixed by the protocol.
constexpr uint32_t DEFAULT_HANDSHAKE_TIMEOUT_MS = 10000;
constexpr uint32_t DEFAULT_FIND_SERVER_TIMEOUT_MS = 2000;
constexpr uint32_t DEFAULT_BLOCKING_REQUEST_TIMEOUT_MS = 10000;
constexpr int FIND_SERVER_ATTEMPTS = 3;

uint32_t GetHandshakeTimeoutMs();
void SetHandshakeTimeoutMs(uint32_t ms);

uint32_t GetFindServerTimeoutMs();
void SetFindServerTimeoutMs(uint32_t ms);

uint32_t GetBlockingRequestTimeoutMs();
void SetBlockingRequestTimeoutMs(uint32_t ms);

// UDP port of the discovery group (35000 unless a test moved it).
uint16_t GetDiscoveryPort();
void SetDiscoveryPort(uint16_t port);

// Puts every setting back to its protocol value.
void ResetToDefaults();
} // namespace SocketLibSettings
