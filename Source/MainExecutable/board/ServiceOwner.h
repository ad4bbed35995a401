// Who may be the board's service. Discovery takes replies from this machine
// only, yet any local account can answer it and then feed strokes and page
// objects into a lesson. Before the board client connects to a port, it
// asks the kernel who owns the socket listening there: this user or root
// may serve the board, nobody else.
#pragma once

#include <cstdint>
#include <vector>

// The user ids owning the TCP sockets that listen where a connection to
// 127.0.0.1 at a port can land (127.0.0.1 itself, the wildcard addresses of
// both families, the IPv4-mapped loopback address). False when the kernel
// could not be asked.
class IListenerOwnerLookup
{
public:
    virtual ~IListenerOwnerLookup() = default;
    virtual bool GetListenerOwners(uint16_t port, std::vector<uint32_t>* owners) = 0;
};

// The kernel's socket diagnostics (a netlink dump of the listening TCP
// sockets).
class CKernelListenerOwnerLookup : public IListenerOwnerLookup
{
public:
    bool GetListenerOwners(uint16_t port, std::vector<uint32_t>* owners) override;
};

namespace BoardServiceOwner {
// Replaces the lookup the board client asks; null puts back the kernel's.
// Tests answer with their own. The lookup must outlive its use.
void SetLookup(IListenerOwnerLookup* lookup);

// True when something listens on the port and every listener belongs to the
// effective user or to root. A lookup that fails trusts nobody.
bool IsTrusted(uint16_t port);
} // namespace BoardServiceOwner
