// A grid whose painting is locked is filled from a worker thread: its line and cell operations
// must change only the data and make no window-system call; UnlockPaint on the GUI thread then
// brings the scroll bars up to date. Two witnesses: the X server sees no request from the
// worker, and the library's own GUI-thread checks (wx assertions) never fire.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/utils.h>

#include <atomic>
#include <thread>

#include "gridtestutil.h"
#include "testwx.h"
#include "xrequests.h"

namespace {

std::atomic<int> g_asserts{0};

void CountAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    ++g_asserts;
}

TEST(GridThread, LockedGridIsFilledFromAWorkerWithoutWindowSystemCalls) {
    ASSERT_EQ(wxGetDisplayInfo().type, wxDisplayX11) << "the test display is X11";
    gridtest::Owner owner(true);
    OVGrid* g = owner.grid;
    g->InsertColumn(-1, "Documento", 33, 120);
    g->InsertColumn(-1, "Importo", 84, 80);
    g->InsertColumn(-1, "Data", 98, 80);
    kobtest::Yield();
    g->LockPaint();

    wxAssertHandler_t old = wxSetAssertHandler(CountAssert);
    g_asserts = 0;
    const int lines = 5000;
    int lastPos = 0;
    unsigned long before = gridtest::XRequests();
    std::thread worker([&] {
        for (int i = 0; i < lines; ++i) {
            int pos = g->GetPosOrder(0, wxString::Format("doc%05d", i), 0);
            int line = g->InsertLine(pos);
            g->SetValue(0, line, wxString::Format("doc%05d", i));
            g->SetValue(1, line, wxString::Format("%d.5", i));
            g->SetValue(2, line, "31.12.2025");
            g->SetLineParam(line, i);
            g->SetLineExtra(line, -i);
            if (i % 2) g->SetColor(1, line, wxColour(200, 0, 0));
            if (i % 7 == 0) g->SetColorLine(line, wxColour(0, 0, 200));
            lastPos = pos;
        }
        g->InsertLine(-1);
        g->DeleteLine(g->GetLine() - 1);
        g->GetValue(0, g->GetLine() - 1);
        g->GetLineParam(0);
    });
    worker.join();
    unsigned long after = gridtest::XRequests();
    wxSetAssertHandler(old);

    EXPECT_EQ(after, before) << "the worker made X requests";
    EXPECT_EQ(g_asserts.load(), 0);
    EXPECT_EQ(lastPos, lines - 1);
    ASSERT_EQ(g->GetLine(), lines);
    EXPECT_EQ(g->GetValue(0, 123), "doc00123");
    EXPECT_EQ(g->GetValue(1, 123), "123.50");
    EXPECT_EQ(g->GetValue(1, 0), "0.50");
    EXPECT_EQ(g->GetLineParam(4999), 4999);
    EXPECT_EQ(g->GetLineExtra(4999), -4999);
    EXPECT_EQ(g->Data().GetColor(1, 7), wxColour(0, 0, 200));
    EXPECT_EQ(g->Data().GetColor(1, 3), wxColour(200, 0, 0));

    g->UnlockPaint();
    EXPECT_FALSE(g->IsPaintLocked());
    EXPECT_EQ(g->GetScrollRange(wxVERTICAL), g->RowHeight() * (lines + 1));
    EXPECT_EQ(g->GetScrollThumb(wxVERTICAL), g->GetClientSize().y);
    kobtest::Yield();
}

}  // namespace
