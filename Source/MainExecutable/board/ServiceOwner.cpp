/*
 * Decides whether a local TCP port may serve the board by asking the kernel who owns the sockets
 * listening on it. DumpListeners sends one sock_diag netlink dump request for one address family,
 * limited to TCP sockets in the listening state. It walks the reply batches and keeps the uid of
 * each listener on the port whose address takes connections to 127.0.0.1.
 * CKernelListenerOwnerLookup runs the IPv4 dump, then the IPv6 one, into a cleared list. IsTrusted
 * asks the lookup set by SetLookup, or the kernel one when none is set, and accepts only a
 * non-empty list of the effective user or root.
 */
#include "board/ServiceOwner.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// A socket descriptor closed when it goes out of scope.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        // A failed socket() leaves -1 here, which is not closed.
        if (m_fd >= 0)
            close(m_fd);
    }
    // Copying is removed so that one descriptor is never closed twice.
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Whether a listener bound to this address takes connections to 127.0.0.1.
bool TakesLoopbackConnections(const inet_diag_msg& socket)
{
    // idiag_src holds four 32-bit words in network order; an IPv4 address uses only the first.
    const uint32_t* address = socket.id.idiag_src;
    if (socket.idiag_family == AF_INET)
        return address[0] == htonl(INADDR_LOOPBACK) || address[0] == htonl(INADDR_ANY);
    if (socket.idiag_family == AF_INET6) {
        const bool any = address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
        const bool mappedLoopback =
            address[0] == 0 && address[1] == 0 && address[2] == htonl(0xFFFF) && address[3] == htonl(INADDR_LOOPBACK);
        return any || mappedLoopback;
    }
    return false;
}

// Appends the owners of one family's listeners on the port; false when the
// dump could not be read to its end.
bool DumpListeners(int family, uint16_t port, std::vector<uint32_t>* owners)
{
    // SOCK_CLOEXEC keeps the netlink socket out of any program the process executes.
    CDescriptor netlink(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (netlink.Get() < 0)
        return false;
    // The kernel answers at once; the time-out only bounds a kernel that
    // never ends its dump.
    timeval timeout{1, 0};
    // The result is not checked: without the time-out a receive only waits longer.
    setsockopt(netlink.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));

    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    // The request carries no attributes, so its length is just the header plus the request.
    query.header.nlmsg_len = sizeof(query);
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = static_cast<uint8_t>(family);
    query.request.sdiag_protocol = IPPROTO_TCP;
    // idiag_states is a bit mask of TCP states; only the LISTEN bit is set, so connected sockets
    // are left out of the dump.
    query.request.idiag_states = 1u << TCP_LISTEN;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(netlink.Get(), &query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) !=
        static_cast<ssize_t>(sizeof(query)))
        return false;

    // Larger than any batch the kernel sends; a batch that did not fit
    // would lose listeners, so it fails the dump.
    std::vector<uint64_t> storage(8192);
    // The uint64_t storage keeps the buffer aligned for the nlmsghdr and inet_diag_msg reads
    // below; 8192 words give 65536 bytes.
    char* buffer = reinterpret_cast<char*>(storage.data());
    const size_t size = storage.size() * sizeof(uint64_t);
    while (true) {
        // MSG_TRUNC makes recv return the datagram's full length even when it was cut, which the
        // size check then rejects; an error, a time-out or an empty read also fail the dump.
        ssize_t received = recv(netlink.Get(), buffer, size, MSG_TRUNC);
        if (received <= 0 || static_cast<size_t>(received) > size)
            return false;
        const size_t length = static_cast<size_t>(received);
        size_t offset = 0;
        // A batch can hold several messages; the outer loop reads the next batch until NLMSG_DONE
        // arrives.
        while (offset + sizeof(nlmsghdr) <= length) {
            const auto* message = reinterpret_cast<const nlmsghdr*>(buffer + offset);
            // A length shorter than a header would never move offset, and one past the batch would
            // read beyond it: both fail the dump.
            if (message->nlmsg_len < sizeof(nlmsghdr) || message->nlmsg_len > length - offset)
                return false;
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            if (message->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
                message->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                const auto* listener = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                if (ntohs(listener->id.idiag_sport) == port && TakesLoopbackConnections(*listener))
                    owners->push_back(listener->idiag_uid);
            }
            // NLMSG_ALIGN rounds up to a multiple of 4 bytes, so a message of length 150 moves
            // offset by 152.
            offset += NLMSG_ALIGN(message->nlmsg_len);
        }
    }
}

CKernelListenerOwnerLookup kernelLookup_G;
// Atomic so that SetLookup on one thread and IsTrusted on another read and write the pointer
// without a race; the object it points to is not guarded by it.
std::atomic<IListenerOwnerLookup*> lookup_G{nullptr};
} // namespace

bool CKernelListenerOwnerLookup::GetListenerOwners(uint16_t port, std::vector<uint32_t>* owners)
{
    owners->clear();
    // If the IPv4 dump fails the IPv6 one is not run and the list may hold some owners; the false
    // result tells the caller to ignore it.
    return DumpListeners(AF_INET, port, owners) && DumpListeners(AF_INET6, port, owners);
}

namespace BoardServiceOwner {
void SetLookup(IListenerOwnerLookup* lookup)
{
    lookup_G.store(lookup);
}

bool IsTrusted(uint16_t port)
{
    IListenerOwnerLookup* lookup = lookup_G.load();
    std::vector<uint32_t> owners;
    // An empty list means nothing listens where a loopback connection would land, so it is refused
    // too.
    if (!(lookup ? lookup : &kernelLookup_G)->GetListenerOwners(port, &owners) || owners.empty())
        return false;
    const uint32_t user = geteuid();
    // One foreign owner is enough to refuse: a listener of this user on IPv4 and one of uid 4242
    // on IPv6 give false.
    for (uint32_t owner : owners)
        if (owner != user && owner != 0)
            return false;
    return true;
}
} // namespace BoardServiceOwner
