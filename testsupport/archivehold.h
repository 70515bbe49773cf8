// Test support: a write that comes in while another workstation archives the documents it
// belongs to. Header only: the test program links the documents library (ArchivePaidDocuments).
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "archive.h"
#include "testdb.h"

namespace kobtest {

// Runs the archiving of the paid documents of type rif dated from..to on the connection other
// and holds it once the payments, reminders and attachments have moved, before the documents
// themselves go. Then runs write (which works on the connection whose backend is writerPid) on
// a thread of its own and waits, by condition and not by time, until it waits on a lock (seen
// through the connection watcher) or has finished; then lets the run end. Returns the run's
// result and write's.
template <class Write>
auto WriteWhileArchiving(void* other, void* watcher, const std::string& writerPid, long rif,
                         const wxDateTime& from, const wxDateTime& to, Write write)
    -> std::pair<CArchiveResult, decltype(write())> {
    std::promise<void> moved, resume;
    std::future<void> resumed = resume.get_future();
    int steps = 0;
    auto progress = [&](long, long) {
        if (++steps == 3) {
            moved.set_value();
            resumed.wait();
        }
    };
    std::future<CArchiveResult> run = std::async(std::launch::async, [&] {
        CArchiveResult r = ArchivePaidDocuments(other, rif, 0, from, to, progress);
        if (steps < 3) moved.set_value();  // it ended early: nothing to wait for
        return r;
    });
    moved.get_future().wait();
    auto written = std::async(std::launch::async, write);
    auto waiting = [&] {
        return Scalar(watcher, "select count(*) from pg_stat_activity where pid=" + writerPid +
                                   " and wait_event_type='Lock'") == "1";
    };
    while (written.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           !waiting())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    resume.set_value();
    CArchiveResult result = run.get();
    return {result, written.get()};
}

}  // namespace kobtest
