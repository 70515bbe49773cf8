/*
 * Runs a connector and a body on one worker thread. Run connects, then publishes the handle under
 * the mutex so that Cancel can reach the server. It runs the body, withdraws and closes the
 * handle, and marks the job finished, which wakes WaitFor. The ended callback runs last.
 */
#include "dbjob.h"

#include <libpq-fe.h>

#include <string>
#include <system_error>

#include "sqlvox.h"

CDbJob::CDbJob(Connector connect, Body body, Ended ended)
    : m_connect(std::move(connect)), m_body(std::move(body)), m_ended(std::move(ended)) {}

void* CDbJob::ConnectLike(void* handle) {
    PGconn* c = CSqlVox::Native(handle);
    if (!c) return nullptr;
    auto s = [](const char* v) { return v ? v : ""; };
    const char* port = PQport(c);
    void* h = CSqlVox::Connect(s(PQhost(c)), s(PQuser(c)), s(PQpass(c)), s(PQdb(c)),
                               port && *port ? static_cast<unsigned>(std::stoul(port)) : 0u);
    if (h) CSqlVox::SetClientEncoding(h, "UTF8");
    return h;
}

CDbJob::~CDbJob() {
    if (m_thread.joinable()) {
        Cancel();
        Join();
    }
}

bool CDbJob::Start() {
    if (m_thread.joinable()) return false;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CDbJob::Cancel() {
    // The flag is set before the lock is taken, so a Run that has not connected yet skips
    // connecting. The server is asked to cancel only while a handle is published.
    m_cancel = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_handle) return;
    if (PGcancel* pc = PQgetCancel(CSqlVox::Native(m_handle))) {
        char err[256];
        PQcancel(pc, err, sizeof err);
        PQfreeCancel(pc);
    }
}

bool CDbJob::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_endedSignal.wait_for(lock, timeout, [this] { return m_finished; });
}

void CDbJob::Join() {
    // A join from the job's own thread, such as from the ended callback, is skipped because a
    // thread cannot join itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void CDbJob::Run() {
    void* h = m_cancel ? nullptr : m_connect();
    if (!h) {
        // A cancel that came before connecting is not reported as a failed connection.
        m_connectFailed = !m_cancel;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = h;
        }
        m_body(h, m_cancel);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handle = nullptr;
        }
        CSqlVox::Close(h);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_endedSignal.notify_all();
    }
    if (m_ended) m_ended();
}
