// A relay on loopback between the connections of a test and the test server, whose first
// connection can be held: the relay then stops reading what that connection sends, so that the
// server gets nothing more of it and, once the few kilobytes the sockets buffer are full, the
// client's send cannot go on, as over a link that does not move. What the server sends, and the
// other connections (a cancel request), pass as usual.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace kobtest {

class HeldRelay {
public:
    // Listens on a free port of 127.0.0.1 and relays every connection to the test server.
    HeldRelay();
    ~HeldRelay();
    HeldRelay(const HeldRelay&) = delete;
    HeldRelay& operator=(const HeldRelay&) = delete;

    unsigned int Port() const { return m_port; }
    // Opens a connection to database through the relay (the caller closes it); the client's
    // send buffer is made small, so that a held relay soon stops a long send. Null on failure.
    void* Connect(const std::string& database) const;

    // Holds, or releases, what the first connection sends; nothing more of it passes once Hold
    // returns. Should a hold never be released, the
    // relay releases it after two minutes on its own, so that a test of a program that waits for
    // the link ends, and fails, instead of hanging.
    void Hold();
    void Release();
    bool Held() const { return m_held; }
    // Bytes of the first connection passed on to the server so far.
    size_t Passed() const { return m_passed; }
    // Connections accepted so far, and those of them that have ended.
    int Accepted() const { return m_accepted; }
    int Ended() const { return m_ended; }

private:
    void Run();

    int m_listen = -1;
    unsigned int m_port = 0;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_passed{0};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_ended{0};
    std::atomic<unsigned> m_round{0};  // rounds of the relay begun
    std::thread m_thread;
};

}  // namespace kobtest
