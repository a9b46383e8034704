// Turning off the send delay of connections made by a layer that keeps its sockets to itself.
//
// Qt's HTTP layer gives no access to its sockets and leaves Nagle's algorithm on. It writes a
// request as its head with the first 16 KiB of the body, then the rest in further pieces; with
// the algorithm on, each later piece is held until the server has acknowledged the earlier ones,
// and a server that delays its acknowledgements (most do, hoping to send them with an answer)
// does so tens of milliseconds later: every request with a larger body waits that long.
#pragma once

#include <string>

namespace qv {

// Sets TCP_NODELAY on each of this process's connected TCP sockets whose peer is `host` (an
// address, or a name resolved once and kept) on `port`, and that does not have it yet (the
// process's descriptors are read from /proc/self/fd): connections to other hosts on the same port
// keep theirs. A socket the option cannot be set on is left as it is: its requests still go, only
// later. Returns how many sockets were changed.
int sendWithoutDelayTo(const std::string& host, int port);

} // namespace qv
