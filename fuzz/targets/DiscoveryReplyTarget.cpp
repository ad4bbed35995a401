// A datagram from the board service's discovery group, as the board
// client's finder reads it: a reply that names the service's TCP port.
//
// Input: the datagram (the finder reads at most its receive buffer's worth
// of one). Accepted when it names a port; then it must be a reply exactly:
// its size, its id, the board service's identifier, and the port its last
// two bytes (little-endian).
//
// Its seeds are replies typed by hand in hex from the datagram's layout
// (xxd -r -p), not made by the program's own code; the regressions beside
// them are near misses that must be refused: the finder's own query, a
// byte too many, another identifier or id, port 0.
#include "targets/FuzzTargets.h"

#include "board/KDSDKInternal.h"

#include "SocketLib/ServerFinder.h"

#include <cstring>

FuzzOutcome FuzzDiscoveryReply(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(CServerFinder::RECEIVE_BUFFER_SIZE))
        return FuzzOutcome::Rejected;
    const unsigned short port = CServerFinder::ParseReply(reinterpret_cast<const char*>(data), size, KDSDKGUID);
    if (port == 0)
        return FuzzOutcome::Rejected;
    FuzzCheck(size == static_cast<size_t>(CServerFinder::SERVER_QUERY_RESPONSE_MESSAGE_SIZE),
              "a datagram of another size named a port");
    FuzzCheck(data[0] == CServerFinder::SERVER_QUERY_RESPONSE_MESSAGE_ID && data[1] == 0 && data[2] == 0 && data[3] == 0,
              "a datagram with another id named a port");
    FuzzCheck(std::memcmp(data + 4, KDSDKGUID, CServerFinder::IDENTIFIER_SIZE) == 0,
              "a datagram with another identifier named a port");
    FuzzCheck(port == (data[20] | (data[21] << 8)), "the port is not the datagram's last two bytes");
    return FuzzOutcome::Accepted;
}
