/*
 * Keeps the letterhead-sheet page's open record in m_Data, with m_bModified marking unsaved
 * changes. NewDocument and ReadDocument both replace the record, clear the flag and then set the
 * top-level window's title from GetDocumentName. NewDocument first asks KobSaveChangesFirst and
 * passes it a save step that writes the sheet and retitles the window. ReadDocument loads a single
 * Fogli row through CSqlVox.
 */
#include "fogpanel.h"

#include <wx/toplevel.h>

#include <string>

#include "msgbox.h"
#include "sqlvox.h"

namespace {

// Nothing happens when the page's top-level parent is not a wxTopLevelWindow, for example while
// the page has no such parent.
void ShowTitle(FogPanel* page) {
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(page), wxTopLevelWindow)) {
        top->SetTitle(page->GetDocumentName());
    }
}

}  // namespace

void FogPanelData::Empty() {
    NKOB = 0;
    NCLIENTE = 0;
    INFO.clear();
    NOTE.clear();
    DEF.clear();
    CLIENTE.clear();
    DEDICA.clear();
    VIA.clear();
    LOCALITA.clear();
    CONTENUTO.clear();
    DATA = wxDateTime::Today();
}

FogPanel::FogPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolled<wxPanel>(parent, id, pos, size, style) {}

FogPanel::~FogPanel() = default;

void FogPanel::NewDocument() {
    // A false answer means Cancel or a failed save, and the open sheet stays exactly as it was.
    const bool goOn = KobSaveChangesFirst(this, m_bModified, [this] {
        if (!WriteDocument()) return false;
        ShowTitle(this);
        return true;
    });
    if (!goOn) return;
    m_Data.Empty();
    m_bModified = false;
    ShowTitle(this);
}

bool FogPanel::ReadDocument(long nkob) {
    FogPanelData sheet;
    CSqlVox q(m_pSQL);
    // The steps short-circuit: a null connection skips the query, and any failed query, store or
    // fetch leaves read false.
    const bool read =
        m_pSQL &&
        q.Query(
            "select NCLIENTE,DATA,INFO,NOTE,DEF,CLIENTE,DEDICA,VIA,LOCALITA,CONTENUTO "
            "from Fogli where NKOB=" +
            std::to_string(nkob)) &&
        q.StoreResult() && q.FetchRow();
    if (read) {
        sheet.NKOB = nkob;
        sheet.NCLIENTE = q.GetRowLong(0);
        // A missing or unparsable date falls back to today, so DATA always holds a valid date.
        if (!sheet.DATA.ParseISODate(wxString::FromUTF8(q.GetRow(1))))
            sheet.DATA = wxDateTime::Today();
        sheet.INFO = wxString::FromUTF8(q.GetRow(2));
        sheet.NOTE = wxString::FromUTF8(q.GetRow(3));
        sheet.DEF = wxString::FromUTF8(q.GetRow(4));
        sheet.CLIENTE = wxString::FromUTF8(q.GetRow(5));
        sheet.DEDICA = wxString::FromUTF8(q.GetRow(6));
        sheet.VIA = wxString::FromUTF8(q.GetRow(7));
        sheet.LOCALITA = wxString::FromUTF8(q.GetRow(8));
        sheet.CONTENUTO = wxString::FromUTF8(q.GetRow(9));
    }
    // A sheet that cannot be read leaves a new one, never a part of the old.
    m_Data = sheet;
    m_bModified = false;
    ShowTitle(this);
    return read;
}

bool FogPanel::WriteDocument() { return false; }

wxString FogPanel::GetDocumentName() const {
    if (m_Data.NKOB == 0) return L"Brenvik - Foglio non salvato";
    // Example: NKOB 42 formats as "    2A", and the replace below turns it into "00002A".
    wxString number = wxString::Format("%6lX", m_Data.NKOB);
    number.Replace(" ", "0");
    return L"Brenvik - Foglio N\u00b0 " + number;
}
