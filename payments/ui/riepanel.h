// RiePanel: the page "Riepilogo pagamenti" (window id 8) of the main window's book: the payments
// summary of a period and a currency in three lists on a notebook (global, creditors, debtors),
// computed only on the page's own button by a worker with a connection of its own while an
// application-modal progress dialog pulses; its cancel button stops the worker through the
// server. The printout (RiePanelPrint) and the save command's text export read the list on show.
// A computation that failed (a statement, or the worker's connection) is told with the usual
// database message and leaves the three lists empty: ListFailed then holds until a computation
// succeeds, and the print, preview and save commands refuse the lists (KobRefuseUnreadList). A
// computation the user cancelled leaves them empty too, and they are refused alike (ListRefused,
// saying that it was cancelled) until a computation succeeds; so are the empty lists of a page
// whose summary was not computed yet (or was stopped), saying to press "Aggiorna". The printout
// names the period the lists were computed for (Period), whatever the date fields show since.
#pragma once

#include <wx/datetime.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <atomic>
#include <functional>
#include <memory>

#include "listread.h"

enum class TxtWrite;

class OVGrid;
class RieWorker;
class wxProgressDialog;

class RiePanel : public wxScrolled<wxPanel>, public ListReadState {
public:
    RiePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    // Writes the column widths; a running computation is cancelled and waited for first.
    ~RiePanel() override;

    // The text export of the list on show (the main window's save command).
    void WriteTXT();
    // Writes the list on show to the file chosen (".txt" appended when missing). False when the
    // file cannot be written (the user has been told) or the user declined to overwrite.
    bool WriteTXTFile(const wxString& path);

    // The grid of notebook page 1, 2 or 3, and the window id of the page on show.
    OVGrid* Grid(int list) const;
    int CurrentList() const;
    bool IsComputing() const { return m_pProgress != nullptr; }
    // Stops a running computation through the server and waits for its worker, without a
    // message; its lists stay empty and are no summary (ListRefused). Nothing when none runs.
    void StopComputing();
    // The connection reaches another database now: a running computation is stopped and the
    // three lists are emptied (the summary is computed again only on the page's button).
    void DatabaseChanged();
    wxProgressDialog* Progress() const { return m_pProgress; }
    // The first and last day of the summary the lists show, as "Aggiorna" took them; invalid
    // dates before a summary was computed.
    struct Days {
        wxDateTime from, to;
    };
    const Days& Period() const { return m_period; }

    long VALUTA = 0;  // currency of the summary: 0 francs, 1 euro, 2 dollars

    // Opens the worker's connection; by default one with the settings of m_pSQL.
    std::function<void*()> m_connector;
    // Runs on the worker's connection before the computation (tests: a slow statement).
    std::function<void(void*)> m_beforeCompute;

private:
    // Writes the list into the open file fd of the export.
    TxtWrite WriteTXTTo(int fd) const;
    void OnAggiorna(wxCommandEvent& event);
    void OnThreadEvent(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnRadioButton(wxCommandEvent& event);
    void ClearGrids();
    void UnlockGrids();
    void FillGrids();

    wxTimer m_Timer;
    std::atomic<bool> m_bCancel{false};
    wxProgressDialog* m_pProgress = nullptr;
    std::unique_ptr<RieWorker> m_pWorker;
    Days m_computing;  // the period of the computation running
    Days m_period;     // the period of the lists shown

    wxDECLARE_EVENT_TABLE();
};
