/*
 * A background thread started by the constructor polls a loopback listener and every relayed pair,
 * copying bytes between each client and its own fresh connection to the test server. Each
 * direction holds at most one pending read: a side is read only when the buffer toward the other
 * side is empty, so a stalled writer stops its reader. The first accepted connection is marked
 * first; while m_held is set its client side is not read. State shared with the test thread is
 * kept in atomics.
 */
#include "tcprelay.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sqlvox.h"
#include "testdb.h"

namespace kobtest {

namespace {

// The few kilobytes the sockets of the held connection buffer.
constexpr int kBuffer = 8 * 1024;
// The most read at once from either side; a buffer is grown to this size before each read.
constexpr size_t kChunk = 64 * 1024;
// After this long Run clears the hold itself, so a test whose program waits on the link ends.
constexpr auto kLongestHold = std::chrono::minutes(2);

// A relay that cannot be set up ends the whole test program with exit code 2 and the system's
// error text.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "relay: %s: %s\n", what.c_str(), std::strerror(errno));
    std::fflush(stderr);
    std::_Exit(2);
}

// A connection to the test server, non-blocking; -1 on failure.
int ConnectServer() {
    const ServerParams& s = Server();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(s.host.c_str(), std::to_string(s.port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // Tries each address the name resolves to until one connects; the connect blocks, and only
    // then is the socket made non-blocking for the poll loop.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// One relayed connection: what was read from one side and is still to be written to the other.
struct Pair {
    int client = -1;
    int server = -1;
    // Set only on the connection accepted first; only it can be held, and only its bytes count in
    // m_passed.
    bool first = false;
    // A side is read only into an empty buffer, so each holds at most one read's bytes.
    std::vector<char> toServer, toClient;
    // Set when either side fails; the pair is closed at once and removed after the round's loop.
    bool ended = false;
};

// Reads what from can give into an empty buffer; false at its end or on an error.
bool ReadInto(int from, std::vector<char>* buffer) {
    // Grown to a full chunk for the read, then cut to what was read; a read that would block or
    // was interrupted leaves it empty and keeps the pair open.
    buffer->resize(kChunk);
    const ssize_t got = read(from, buffer->data(), buffer->size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        buffer->clear();
        return true;
    }
    // A result of 0 is the peer's end of stream, below 0 another error: both empty the buffer and
    // end the pair.
    buffer->resize(got > 0 ? static_cast<size_t>(got) : 0);
    return got > 0;
}

// Writes what it can of buffer to to; how many bytes, or -1 on an error.
ssize_t WriteFrom(int to, std::vector<char>* buffer) {
    const ssize_t put = write(to, buffer->data(), buffer->size());
    if (put < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    // Written bytes leave the front, so the rest goes out in later rounds: with 10,000 pending and
    // 8,192 put, 1,808 remain.
    buffer->erase(buffer->begin(), buffer->begin() + put);
    return put;
}

}  // namespace

HeldRelay::HeldRelay() {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) Die("socket");
    // Set before listening, so that the accepted connections take it from the start.
    const int size = kBuffer;
    setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    // The port is left 0, so the system picks a free one; getsockname reads back which, for
    // m_port.
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &length) != 0)
        Die("listen");
    fcntl(m_listen, F_SETFL, fcntl(m_listen, F_GETFL) | O_NONBLOCK);
    m_port = ntohs(at.sin_port);
    // Started last, once m_listen and m_port are set, since Run uses both from its thread.
    m_thread = std::thread([this] { Run(); });
}

HeldRelay::~HeldRelay() {
    // Run sees m_stop within one 5 ms poll; the join comes before closing the listener that Run
    // polls.
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

void* HeldRelay::Connect(const std::string& database) const {
    const ServerParams& s = Server();
    void* h =
        CSqlVox::Connect("127.0.0.1", s.user.c_str(), s.password.c_str(), database.c_str(), m_port);
    if (!h) return nullptr;
    const int size = kBuffer;
    // With the small receive buffer the accepted socket took from m_listen, this keeps the bytes
    // in flight while held to a few kilobytes.
    setsockopt(PQsocket(CSqlVox::Native(h)), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    return h;
}

void HeldRelay::Hold() {
    m_held = true;
    // The hold counts from the first round of the relay begun after it.
    const unsigned round = m_round;
    while (m_round < round + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HeldRelay::Release() { m_held = false; }

void HeldRelay::Run() {
    using Clock = std::chrono::steady_clock;
    std::vector<Pair> pairs;
    Clock::time_point heldSince;
    bool wasHeld = false;
    while (!m_stop) {
        // Counted first, so Hold can tell a round begun after its flag was set; waiting for two
        // counts means one whole such round has run.
        ++m_round;
        // Read once, so the poll set and the reads below agree on whether this round is held.
        const bool held = m_held;
        if (held && !wasHeld) heldSince = Clock::now();
        wasHeld = held;
        // Once the time is up the flag is cleared, but this round still runs held; the next reads
        // it afresh.
        if (held && Clock::now() - heldSince > kLongestHold) m_held = false;

        // Index 0 is the listener; pair i takes 1+2i for its client and 2+2i for its server.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (const Pair& p : pairs) {
            const bool readClient = p.toServer.empty() && !(p.first && held);
            fds.push_back(
                {p.client,
                 static_cast<short>((readClient ? POLLIN : 0) | (p.toClient.empty() ? 0 : POLLOUT)),
                 0});
            fds.push_back({p.server,
                           static_cast<short>((p.toClient.empty() ? POLLIN : 0) |
                                              (p.toServer.empty() ? 0 : POLLOUT)),
                           0});
        }
        // The hold is looked at again every few milliseconds.
        if (poll(fds.data(), fds.size(), 5) < 0) continue;

        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = pairs[i];
            // A pair accepted this round is added only after this loop, so each index matches its
            // fds entries.
            const short client = fds[1 + 2 * i].revents;
            const short server = fds[2 + 2 * i].revents;
            bool ok = true;
            // Hang-up and error also lead to a read, whose 0 or -1 result ends the pair.
            if (client & (POLLIN | POLLHUP | POLLERR) && p.toServer.empty() && !(p.first && held))
                ok = ReadInto(p.client, &p.toServer);
            if (ok && server & (POLLIN | POLLHUP | POLLERR) && p.toClient.empty())
                ok = ReadInto(p.server, &p.toClient);
            if (ok && !p.toServer.empty()) {
                const ssize_t put = WriteFrom(p.server, &p.toServer);
                ok = put >= 0;
                // Only bytes actually written to the server count as passed.
                if (ok && p.first) m_passed += static_cast<size_t>(put);
            }
            if (ok && !p.toClient.empty()) ok = WriteFrom(p.client, &p.toClient) >= 0;
            if (!ok) {
                close(p.client);
                close(p.server);
                p.ended = true;
                ++m_ended;
            }
        }
        // Ended pairs go only after the loop, keeping indices into fds valid during it.
        std::vector<Pair> open;
        for (Pair& p : pairs)
            if (!p.ended) open.push_back(std::move(p));
        pairs = std::move(open);

        if (fds[0].revents & POLLIN) {
            const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) continue;
            Pair p;
            p.client = client;
            p.server = ConnectServer();
            // Only the connection accepted first is ever first, even after it has ended.
            p.first = m_accepted == 0;
            ++m_accepted;
            // A client whose server connection fails is closed at once, counted both accepted and
            // ended.
            if (p.server < 0) {
                close(p.client);
                ++m_ended;
                continue;
            }
            pairs.push_back(std::move(p));
        }
    }
    // On stop the thread closes every open pair; the destructor closes the listener.
    for (Pair& p : pairs) {
        close(p.client);
        close(p.server);
    }
}

}  // namespace kobtest
