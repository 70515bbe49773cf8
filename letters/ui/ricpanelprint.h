// RicPanelPrint: the payment-reminder letters for the documents left in the tree of the reminders
// page RicPanel, one page per document, on the company letterhead, addressed to the customer,
// dated with the page's reminder date, with the text of the reminder level filled in.
//
// The letters are read from the database (ReadLetters) before the printer or the preview is
// reached, and laid out when the printing system prepares the run. Once the printer has reported
// the run successful, the print command calls RecordPrintedLetters: when the user confirms that
// the letters came out right, each letter whose page was actually printed is recorded in the
// type's reminders table; a page range left out, a failed or cancelled print and a preview record
// nothing. Settings are read at construction. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/print.h>

#include <memory>
#include <set>
#include <vector>

#include "docprint.h"
#include "reminders.h"
#include "utils_dc.h"

class RicPanel;

// One letter.
struct RicPanelPrintData {
    long NUMERO = 0;   // number of this reminder: the level's reminders so far + 1
    long NKOB = 0;     // the document
    long TERMINE = 0;  // days granted by this reminder: the level text's term
    wxString DEF;
    wxString CLIENTE;
    wxString DEDICA;
    wxString VIA;
    wxString LOCALITA;
    wxArrayString TESTO;  // the filled text in printed lines
};

class RicPanelPrint : public wxPrintout {
public:
    // Without a page or without page-setup data the printout has no pages.
    RicPanelPrint(const wchar_t* title, RicPanel* page, wxPageSetupDialogData* setup);
    ~RicPanelPrint() override;

    // Reads the letters of the documents left in the page's tree, as the database holds them now,
    // each with its customer and the text of its level. False when they cannot be read
    // (GetReadError says why): then there are no letters, none is ever printed without its text.
    // A letter whose document or customer is gone, or whose level has no text, is left out
    // (LeftOutText). Without a document type there are no letters.
    bool ReadLetters();
    const wxString& GetReadError() const { return m_readError; }
    // After ReadLetters: how many letters print, and the message naming those left out (empty
    // when none is).
    size_t LetterCount() const { return m_read.letters.size(); }
    wxString LeftOutText() const;

    // To be called only after a print that the printer reported successful: the printing system
    // ends its run before it knows whether the job came out. Asks (parent as parent, may be null)
    // whether the letters came out right; on Yes records one reminder, with the reminder date, for
    // each letter whose page was printed in this run. Letters that cannot be recorded (the
    // statement failed, or their document was deleted or archived meanwhile) are named in one
    // error box. Asks and records nothing for a preview or when no page was printed, and records
    // a run at most once.
    void RecordPrintedLetters(wxWindow* parent);
    // Lays out the letters ReadLetters read, one a page; without them there are no pages.
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;

    const std::vector<std::unique_ptr<RicPanelPrintData>>& Letters() const { return m_arrLetters; }
    const wxDateTime& ReminderDate() const { return m_dtRichiamo; }

private:
    void MapPage();

    long m_nFSFIA = 23;
    long m_nFSFIB = 28;
    int m_nMinPage = 0;
    int m_nMaxPage = 0;
    int m_nTBC = 1125;
    DocPrintSettings m_set;  // letterhead, origin, page size and company data
    PrintLogo m_bmpLogo;
    wxDateTime m_dtRichiamo;
    RicPanel* m_pPanel = nullptr;
    ReminderLetters m_read;  // by ReadLetters
    wxString m_readError;
    std::vector<std::unique_ptr<RicPanelPrintData>> m_arrLetters;
    wxPageSetupDialogData* m_pPageSetup = nullptr;
    std::set<int> m_printed;  // pages drawn on the printer in this run
};
