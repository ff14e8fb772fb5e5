#pragma once
// Name resolution for the plain HTTP engine, off the main thread.
//
// getaddrinfo() blocks for as long as the DNS takes, so a lookup runs on a
// thread of its own and the wire looks at its result on each poll. A
// numeric host and localhost need no lookup at all. (libcurl has its own
// resolver thread for the requests it serves.)
#include <sys/socket.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Engine::HttpInternal {

struct Address {
    sockaddr_storage addr{};
    socklen_t length = 0;
};

// A name lookup on a thread of its own. The thread shares this with the
// transfer: a transfer that ends first just lets go, and the thread ends
// on its own when the resolver answers.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::vector<Address> addresses;
    std::string error;
};

// The addresses of a numeric host or of localhost, without a lookup.
bool addressesWithoutLookup(const std::string& host, int port, std::vector<Address>& out);

// Starts looking host up for port on a thread of its own; null when no
// thread can be started.
std::shared_ptr<Lookup> startLookup(const std::string& host, int port);

}  // namespace Engine::HttpInternal
