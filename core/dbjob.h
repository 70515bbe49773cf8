// Database work away from the GUI thread: a job runs on a thread of its own with a connection of
// its own, can be cancelled through the server (PQcancel interrupts the running statement) and
// is waited for when the job object goes. The body sees the cancel flag and should stop at its
// next step, rolling back what it started. No window code here.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CDbJob {
public:
    using Connector = std::function<void*()>;
    using Body = std::function<void(void* handle, const std::atomic<bool>& cancel)>;
    using Ended = std::function<void()>;

    // ended (may be empty) runs on the job's thread when everything is over: after the body and
    // the closing of the connection, or when no connection could be made.
    CDbJob(Connector connect, Body body, Ended ended = {});
    // Opens a further connection with the settings of handle (host, port, user, password,
    // database) and client encoding UTF-8. Null when it cannot be made.
    static void* ConnectLike(void* handle);
    // Cancels a job that still runs and waits for it.
    ~CDbJob();
    CDbJob(const CDbJob&) = delete;
    CDbJob& operator=(const CDbJob&) = delete;

    // Starts the thread; false (with nothing running) when it cannot be started.
    bool Start();
    // Asks the body to stop and the server to stop the running statement.
    void Cancel();
    bool CancelRequested() const { return m_cancel; }
    // Waits up to timeout for the body to end; true once it has ended.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Waits for the thread.
    void Join();
    // True from Start until Join.
    bool Started() const { return m_thread.joinable(); }
    // True when no connection could be made (the body did not run).
    bool ConnectFailed() const { return m_connectFailed; }

private:
    void Run();

    Connector m_connect;
    Body m_body;
    Ended m_ended;
    std::atomic<bool> m_cancel{false};
    bool m_connectFailed = false;
    std::mutex m_mutex;  // guards m_handle and m_finished
    std::condition_variable m_endedSignal;
    bool m_finished = false;
    void* m_handle = nullptr;  // the job's connection while it is open
    std::thread m_thread;
};
