#include "cedpanelprint.h"

#include <wx/config.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/memconf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cedpanel.h"
#include "docprint.h"
#include "letterhead.h"
#include "msgbox.h"
#include "printjob.h"
#include "qrpaint.h"
#include "sqlvox.h"
#include "utils_dc.h"

namespace {

// A font of the layout: its user-readable description, else a 10-point Swiss font, printed at its
// size in points: pointScale is the toolkit's size of one printed point on the page
// (CedPanelPrint::PointScale). valid (may be null) tells whether the description gave a font; an
// empty one gives none.
wxFont LayoutFont(const wxString& description, double pointScale, bool* valid = nullptr) {
    wxFont font = FontFromDescription(description, PrintFont(10), valid);
    font.SetFractionalPointSize(font.GetFractionalPointSize() * pointScale);
    return font;
}

}  // namespace

QrSlipLayout QrSlipLayoutOf(const CedPanelData& l) {
    QrSlipLayout q;
    q.QR_L_O = l.QR_L_O;
    q.QR_L_V = l.QR_L_V;
    q.VER_P = l.VER_P;
    q.VER_PR_O = l.VER_PR_O;
    q.VER_PR_V = l.VER_PR_V;
    q.VER_PG_O = l.VER_PG_O;
    q.VER_PG_V = l.VER_PG_V;
    q.CC = l.CC;
    q.VER_D = l.VER_D;
    q.VER_DR_O = l.VER_DR_O;
    q.VER_DR_V = l.VER_DR_V;
    q.VER_DG_O = l.VER_DG_O;
    q.VER_DG_V = l.VER_DG_V;
    q.PVR_P = l.PVR_P;
    q.PVR_O = l.PVR_O;
    q.PVR_V = l.PVR_V;
    q.DIST_NUM = l.DIST_NUM;
    q.DIST_DEC = l.DIST_DEC;
    q.PVR_RO = l.PVR_RO;
    q.PVR_RV = l.PVR_RV;
    q.MOT = l.MOT;
    q.MOT_O = l.MOT_O;
    q.MOT_V = l.MOT_V;
    q.MOT_PRN = l.MOT_PRN;
    q.IMP = l.IMP;
    q.IMP_R_O = l.IMP_R_O;
    q.IMP_R_V = l.IMP_R_V;
    q.IMP_G_O = l.IMP_G_O;
    q.IMP_G_V = l.IMP_G_V;
    q.FT_TT = l.FT_TT;
    q.FT_RE = l.FT_RE;
    q.FT_RC = l.FT_RC;
    q.FT_GE = l.FT_GE;
    q.FT_GC = l.FT_GC;
    return q;
}

wxSize SlipPaperSize(int formato) {
    return wxSize(int(CedPaperWidth(formato)), int(CedPaperHeight(formato)));
}

namespace {

QrBillData QrDataOf(const CedPanelData& l, const SlipDocument& doc) {
    QrBillData d;
    d.account = doc.account;
    d.creditorName = l.TITOLARE;
    d.creditorStreet = l.VIA;
    d.creditorPlace = l.LOCALITA;
    d.debtorName = doc.customer;
    d.debtorStreet = doc.street;
    d.debtorPlace = doc.place;
    d.debtorCountry = doc.country;
    d.amount = doc.amount;
    d.withAmount = l.IMP;
    d.currency = doc.currency;
    d.paymentMode = doc.payMode;
    d.description = l.MOT_PRN;
    d.reference = doc.reference;
    d.documentNumber = doc.number;
    d.documentDate = doc.date;
    return d;
}

}  // namespace

CedPanelPrint::CedPanelPrint(const wchar_t* title, wxPanel* cedPanel, wxPanel* kobPanel,
                             wxPageSetupDialogData* pageSetup)
    : wxPrintout(title),
      m_nMinPage(1),
      m_nMaxPage(1),
      m_pCedPanel(static_cast<CedPanel*>(cedPanel)),
      m_pKobPanel(AsKobPanel(kobPanel)),
      m_pPageSetup(pageSetup) {
    m_bList = m_pCedPanel->IsListMode();
    wxConfigBase* config = wxConfigBase::Get();
    auto readLong = [config](const char* key, long def) {
        return config ? config->ReadLong(key, def) : def;
    };
    // Without a configuration store every setting has its default.
    m_letterhead = config ? ReadDocPrintSettings(*config, false)
                          : ReadDocPrintSettings(wxMemoryConfig(), false);
    m_nX = m_letterhead.x;
    m_nY = m_letterhead.y;
    if (m_pCedPanel->m_Data.FORMATO == CED_FORMAT_DL) {
        // The DL envelope itself, 220 x 110 mm, so that a unit is 0.1 mm on the paper.
        m_nPageW = 2200;
        m_nPageH = 1100;
    } else {
        m_nPageW = static_cast<int>(m_letterhead.pageW);
        m_nPageH = static_cast<int>(m_letterhead.pageH);
    }
    m_bmpLogo = LoadPrintLogo(m_letterhead.bmp);
    m_nFontSize = readLong("/Settings/FSFIA", 23);
}

CedPanelPrint::~CedPanelPrint() = default;

void CedPanelPrint::OnPreparePrinting() {
    long typeRif;
    m_pageRefusal.clear();
    if (m_bList) {
        // The pages are the listed rows as they are now, but the documents the check left out.
        m_rows.clear();
        for (const UnpaidDocument& row : m_pCedPanel->GetListedDocuments())
            if (!std::binary_search(m_leftOut.begin(), m_leftOut.end(), row.nkob))
                m_rows.push_back(row);
        m_nMaxPage = static_cast<int>(m_rows.size());
        typeRif = m_pCedPanel->RIF;
    } else {
        m_nMaxPage = 1;
        typeRif = EditorDocumentType();
    }
    RefreshPayee(typeRif);
    // The device's paper is known now (the printer's, after its dialog): bills that do not lie
    // on it are refused as a whole, before the first page.
    m_paperRefusal.clear();
    if (PrintsQrBills()) {
        m_paperRefusal = QrPaperProblem(QrSlipLayoutOf(m_pCedPanel->m_Data), DevicePaperSize());
        if (!m_paperRefusal.empty() && m_job) CancelPrintJob(*m_job);
    }
}

void CedPanelPrint::SetPrintJob(const wxPrintData& job) {
    m_job = std::make_unique<wxPrintData>(job);
}

bool CedPanelPrint::PrintsQrBills() const {
    if (m_bList) return m_pCedPanel->m_Data.TIPO != CED_KIND_PVR;
    return EditorPayMode() > 1;
}

wxSize CedPanelPrint::DevicePaperSize() {
    const wxRect paper = GetPaperRectPixels();
    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX > 0 && ppiY > 0 && paper.width > 0 && paper.height > 0)
        return wxSize(int(std::lround(paper.width * 254.0 / ppiX)),
                      int(std::lround(paper.height * 254.0 / ppiY)));
    int mmW = 0, mmH = 0;
    GetPageSizeMM(&mmW, &mmH);
    return wxSize(mmW * 10, mmH * 10);
}

void CedPanelPrint::MapTenthsOfMillimetre() {
    wxDC* dc = GetDC();
    int ppiX = 0, ppiY = 0, pageW = 0, pageH = 0, w = 0, h = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&pageW, &pageH);
    dc->GetSize(&w, &h);
    if (ppiX <= 0 || ppiY <= 0 || pageW <= 0 || pageH <= 0) {
        FitThisSizeToPaper(DevicePaperSize());
        return;
    }
    // Printer pixels per 0.1 mm, times the context's pixels per printer pixel (a preview draws
    // the page smaller or larger than the printer would).
    dc->SetUserScale(ppiX / 254.0 * w / pageW, ppiY / 254.0 * h / pageH);
    dc->SetDeviceOrigin(0, 0);
    const wxRect paper = GetLogicalPaperRect();
    SetLogicalOrigin(paper.x, paper.y);
}

bool CedPanelPrint::HasPage(int page) { return page >= m_nMinPage && page <= m_nMaxPage; }

void CedPanelPrint::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = m_nMinPage;
    *maxPage = m_nMaxPage;
    *pageFrom = m_nMinPage;
    *pageTo = m_nMaxPage;
}

bool CedPanelPrint::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    m_drawn.clear();
    m_lastBill = QrBill();
    // Bills that do not lie on the paper are not printed at all, not even shrunk; a stopped job
    // draws nothing more.
    if (!m_paperRefusal.empty() || (m_job && !m_pageRefusal.empty())) return true;
    if (m_bList) {
        if (m_pCedPanel->m_Data.TIPO == CED_KIND_PVR)
            OnPrintPageLstCed(dc, page);
        else
            OnPrintPageLstQR(dc, page);
    } else {
        const long payMode = EditorPayMode();
        if (payMode == 0)
            OnPrintPageKobCed(dc);
        else if (payMode > 1)
            OnPrintPageKobQR(dc);
    }
    return true;
}

wxString CedPanelPrint::GetLCItemText(long item, int column) {
    auto* list = wxDynamicCast(m_pCedPanel->FindWindow(ID_CED_LIST), wxListCtrl);
    if (!list || item < 0 || item >= list->GetItemCount() || column < 0 ||
        column >= list->GetColumnCount())
        return wxString();
    return list->GetItemText(item, column);
}

wxRect CedPanelPrint::PageFrame(wxDC* dc) {
    dc->SetBackgroundMode(wxTRANSPARENT);
    if (m_pPageSetup)
        FitThisSizeToPageMargins(wxSize(m_nPageW, m_nPageH), *m_pPageSetup);
    else
        FitThisSizeToPaper(wxSize(m_nPageW, m_nPageH));
    const wxRect r = GetLogicalPaperRect();
    OffsetLogicalOrigin((r.width - m_nPageW) / 2, (r.height - m_nPageH) / 2);
    return r;
}

size_t CedPanelPrint::ListedPages() const {
    return m_pCedPanel->GetListedDocuments().size() - m_leftOut.size();
}

void CedPanelPrint::StopJob(const wxString& why) {
    if (!m_pageRefusal.empty()) return;
    m_pageRefusal = why;
    if (m_job) CancelPrintJob(*m_job);
}

bool CedPanelPrint::ListDocument(int page, SlipDocument* doc) {
    if (page < 1 || static_cast<size_t>(page) > m_rows.size()) return false;
    const UnpaidDocument& row = m_rows[static_cast<size_t>(page - 1)];
    doc->number = row.number;
    std::string error;
    switch (ReadSlipDocument(m_pSQL, m_pCedPanel->TABELLA, row.nkob, doc, &error)) {
        case DbRead::Found:
            if (!doc->paid) return true;
            // Paid since the check: a slip would ask for money already paid.
            StopJob(PaidDocumentsMessage({row.number}) + L"\n\nOperazione di stampa annullata.");
            return false;
        case DbRead::NotFound:
            // Gone since the check: its page would come out blank.
            StopJob(GoneDocumentsMessage({row.number}) + L"\n\nOperazione di stampa annullata.");
            return false;
        case DbRead::Failed:
            StopJob(KobDbErrorText(wxString::FromUTF8(error)));
            return false;
    }
    return false;
}

bool CedPanelPrint::RefreshPayee(long typeRif, std::string* error) {
    bool failed = false;
    LoadSlipPayee(m_pSQL, typeRif, m_pCedPanel->m_Data, &failed, error);
    return !failed;
}

bool CedPanelPrint::RefreshPagePayee(long typeRif) {
    std::string error;
    if (RefreshPayee(typeRif, &error)) return true;
    StopJob(KobDbErrorText(wxString::FromUTF8(error)));
    return false;
}

void CedPanelPrint::DrawText(wxDC* dc, const wxString& text, long x, long y) {
    dc->DrawText(text, x, y);
    wxCoord w = 0, h = 0;
    dc->GetTextExtent(text, &w, &h);
    const wxPoint at = dc->LogicalToDevice(x, y);
    m_drawn.push_back(
        SlipDrawnText{text, wxRect(x, y, w, h),
                      wxRect(at.x, at.y, dc->LogicalToDeviceXRel(w), dc->LogicalToDeviceYRel(h))});
}

double CedPanelPrint::PointScale(wxDC* dc) {
    // Logical units per millimetre of paper: 10 on A4 and DL, other on a P4X x P4Y page.
    int mmW = 0, mmH = 0;
    GetPageSizeMM(&mmW, &mmH);
    const wxRect paper = GetLogicalPaperRect();
    const double perMm = mmW > 0 && paper.width > 0 ? double(paper.width) / mmW : 10.0;
    return QrPointScale(kPrintFontPpi) * perMm / 10.0 * DeviceFontScale(*dc);
}

void CedPanelPrint::PaintInfoBlock(wxDC* dc, const SlipDocument& doc) {
    const CedPanelData& l = m_pCedPanel->m_Data;
    if (l.FORMATO == CED_FORMAT_DL) return;
    if (l.INF_TES) {
        // The letterhead as the documents print it; the information lines start below it.
        const LetterheadFonts fonts = MakeLetterheadFonts(m_letterhead, m_nFontSize, *dc);
        PaintLetterhead(
            dc, m_letterhead, m_bmpLogo, fonts,
            [&](const wxString& s, int x, int y) { DrawText(dc, s, x, y); }, nullptr,
            static_cast<int>(m_nY) + 1000);
    }
    dc->SetFont(LayoutFont(l.FT_PV, PointScale(dc)));
    const auto width = [dc](const wxString& s) { return dc->GetTextExtent(s).GetWidth(); };
    for (const SlipText& t : SlipInfoTexts(l, doc, m_nX, m_nY, width))
        DrawText(dc, t.text, t.x, t.y);
}

void CedPanelPrint::PaintPvr(wxDC* dc, const wxRect& r, const SlipDocument& doc) {
    const CedPanelData& l = m_pCedPanel->m_Data;
    const double points = PointScale(dc);
    const wxFont amount = LayoutFont(l.FT_TT, points);
    const wxFont name = LayoutFont(l.FT_RE, points);
    const wxFont nameBold = name.Bold();
    const wxFont account = LayoutFont(l.FT_RC, points);
    const wxFont motive = LayoutFont(l.FT_GE, points);
    const wxFont info = LayoutFont(l.FT_PV, points);
    bool codingValid = false;
    const wxFont coding = LayoutFont(l.FT_GC, points, &codingValid);

    PaintInfoBlock(dc, doc);
    bool motiveSet = false;
    for (const SlipText& t : PvrSlipTexts(l, doc)) {
        switch (t.font) {
            case SlipTextFont::Amount:
                dc->SetFont(amount);
                break;
            case SlipTextFont::Name:
                dc->SetFont(name);
                break;
            case SlipTextFont::NameBold:
                dc->SetFont(nameBold);
                break;
            case SlipTextFont::Account:
                dc->SetFont(account);
                break;
            case SlipTextFont::Motive:
                dc->SetFont(motive);
                motiveSet = true;
                break;
            case SlipTextFont::Coding:
                // Without a valid coding-line font the slip's text font stays: the purpose font
                // when the purpose is the reference, else the payer and payee font.
                dc->SetFont(codingValid ? coding : motiveSet ? motive : name);
                break;
            case SlipTextFont::Info:
                dc->SetFont(info);
                break;
        }
        long x = r.x + t.x;
        if (t.alignRight) x -= dc->GetTextExtent(t.text).GetWidth();
        DrawText(dc, t.text, x, r.y + t.y);
    }
}

void CedPanelPrint::PaintQr(wxDC* dc, const wxRect&, const SlipDocument& doc) {
    const CedPanelData& l = m_pCedPanel->m_Data;
    const QrSlipLayout layout = QrSlipLayoutOf(l);
    const QrBillData data = QrDataOf(l, doc);
    // A bill the rules refuse would come out without its code: the page is not drawn and the job
    // stops, whatever the check before the print saw (the document may have changed since).
    const QrBill bill = MakeQrSlipBill(layout, data);
    if (!bill.valid) {
        m_lastBill = bill;
        StopJob(RefusedBillsMessage({{doc.number, bill.error}}));
        return;
    }
    PaintInfoBlock(dc, doc);
    // The information block follows the print scale of the page; the bill is millimetres of the
    // paper whatever that scale and whatever paper the printer was given, never shrunk to it, so
    // that it meets the perforation and its code measures 46 mm.
    const wxSize paper = SlipPaperSize(l.FORMATO);
    MapTenthsOfMillimetre();
    // Fonts sized for kPrintFontPpi, which DeviceFontScale makes good on this context: the
    // bill's text is as large on the preview as on paper, whatever the desktop's text scale.
    QrBillDrawn drawn;
    m_lastBill = PaintQrBill(*dc, wxRect(wxPoint(0, 0), paper), layout, data,
                             QrPointScale(kPrintFontPpi) * DeviceFontScale(*dc), &drawn);
    for (const QrBillDrawn::Text& t : drawn.texts) {
        const wxPoint at = dc->LogicalToDevice(t.area.GetPosition());
        m_drawn.push_back(SlipDrawnText{t.text, t.area,
                                        wxRect(at.x, at.y, dc->LogicalToDeviceXRel(t.area.width),
                                               dc->LogicalToDeviceYRel(t.area.height))});
    }
}

std::vector<RefusedBill> CedPanelPrint::CheckQrBills(const ProgressFunc& keepGoing, bool* stopped) {
    if (stopped) *stopped = false;
    m_readFailed = false;
    m_readError.clear();
    m_leftOut.clear();
    m_goneNumbers.clear();
    m_paidNumbers.clear();
    std::vector<RefusedBill> refused;
    const bool qr = PrintsQrBills();
    const CedPanelData& l = m_pCedPanel->m_Data;
    std::vector<SlipDocument> docs;
    long typeRif = 0;
    std::string error;
    if (m_bList) {
        // A document gone or paid since the list was filled is left out of the pages, as the list
        // would leave it out now; a list that cannot be read is not taken for one whose documents
        // are all there, nor for an empty one.
        const std::vector<UnpaidDocument>& rows = m_pCedPanel->GetListedDocuments();
        std::vector<size_t> missing, paid;
        if (!ReadSlipDocuments(m_pSQL, m_pCedPanel->TABELLA, rows, &docs, &missing, &paid,
                               &error)) {
            m_readFailed = true;
            m_readError = wxString::FromUTF8(error);
            return refused;
        }
        for (size_t row : missing) {
            m_leftOut.push_back(rows[row].nkob);
            m_goneNumbers.push_back(rows[row].number);
        }
        for (size_t row : paid) {
            m_leftOut.push_back(rows[row].nkob);
            m_paidNumbers.push_back(rows[row].number);
        }
        std::sort(m_leftOut.begin(), m_leftOut.end());
        typeRif = m_pCedPanel->RIF;
    } else if (qr) {
        SlipDocument doc;
        EditorDocument(&doc);
        docs.push_back(doc);
        typeRif = EditorDocumentType();
    }
    if (!qr || docs.empty()) return refused;
    if (!RefreshPayee(typeRif, &error)) {
        m_readFailed = true;
        m_readError = wxString::FromUTF8(error);
        return refused;
    }
    const QrSlipLayout layout = QrSlipLayoutOf(l);
    const wxSize paper = SlipPaperSize(l.FORMATO);
    const wxString layoutProblem = QrLayoutProblem(layout, paper);
    std::unique_ptr<QrBillFitCheck> fit;
    if (layoutProblem.empty()) fit = std::make_unique<QrBillFitCheck>(layout, paper);
    // The document's own fault first, then the layout's, then whether its texts fit the layout.
    for (size_t i = 0; i < docs.size(); ++i) {
        if (keepGoing && !keepGoing(i, docs.size())) {
            if (stopped) *stopped = true;
            return refused;
        }
        const SlipDocument& doc = docs[i];
        const QrBillData data = QrDataOf(l, doc);
        const QrBill bill = MakeQrSlipBill(layout, data);
        if (!bill.valid) {
            refused.push_back({doc.number, bill.error});
            continue;
        }
        if (!layoutProblem.empty()) {
            refused.push_back({doc.number, layoutProblem});
            continue;
        }
        const wxString misfit = fit->Misfit(bill, data);
        if (!misfit.empty()) refused.push_back({doc.number, misfit});
    }
    if (keepGoing) keepGoing(docs.size(), docs.size());
    return refused;
}

void CedPanelPrint::OnPrintPageLstCed(wxDC* dc, int page) {
    const wxRect r = PageFrame(dc);
    SlipDocument doc;
    if (!ListDocument(page, &doc) || !RefreshPagePayee(m_pCedPanel->RIF)) return;
    PaintPvr(dc, r, doc);
}

void CedPanelPrint::OnPrintPageKobCed(wxDC* dc) {
    const wxRect r = PageFrame(dc);
    SlipDocument doc;
    EditorDocument(&doc);
    if (!RefreshPagePayee(EditorDocumentType())) return;
    PaintPvr(dc, r, doc);
}

void CedPanelPrint::OnPrintPageLstQR(wxDC* dc, int page) {
    const wxRect r = PageFrame(dc);
    SlipDocument doc;
    if (!ListDocument(page, &doc) || !RefreshPagePayee(m_pCedPanel->RIF)) return;
    PaintQr(dc, r, doc);
}

void CedPanelPrint::OnPrintPageKobQR(wxDC* dc) {
    const wxRect r = PageFrame(dc);
    SlipDocument doc;
    EditorDocument(&doc);
    if (!RefreshPagePayee(EditorDocumentType())) return;
    PaintQr(dc, r, doc);
}

namespace {

// header, then a line for each document, with its reason when it has one: the first 15, then
// how many more (more: the format of that last line).
wxString DocumentLines(const wxString& header, const std::vector<RefusedBill>& items,
                       const wchar_t* more) {
    wxString text = header;
    constexpr size_t kShown = 15;
    for (size_t i = 0; i < items.size() && i < kShown; ++i) {
        text += L"\nDocumento " + items[i].document;
        if (!items[i].reason.empty()) text += L": " + items[i].reason;
    }
    if (items.size() > kShown) text += wxString::Format(more, int(items.size() - kShown));
    return text;
}

}  // namespace

wxString RefusedBillsMessage(const std::vector<RefusedBill>& refused) {
    if (refused.empty()) return wxString();
    return DocumentLines(refused.size() == 1
                             ? wxString(L"La QR-fattura non può essere stampata:\n")
                             : wxString(L"Le QR-fatture seguenti non possono essere stampate:\n"),
                         refused, L"\n... e altre %d.");
}

namespace {

// header (one: for one document, else many), then the numbers, one a line.
wxString DocumentNumbersMessage(const std::vector<wxString>& numbers, const wchar_t* one,
                                const wchar_t* many) {
    if (numbers.empty()) return wxString();
    std::vector<RefusedBill> items;
    items.reserve(numbers.size());
    for (const wxString& number : numbers) items.push_back({number, wxString()});
    return DocumentLines(numbers.size() == 1 ? one : many, items, L"\n... e altri %d.");
}

}  // namespace

wxString GoneDocumentsMessage(const std::vector<wxString>& numbers) {
    return DocumentNumbersMessage(
        numbers,
        L"Il documento seguente non si trova pi\u00f9 nel database (forse \u00e8 stato cancellato "
        L"da un'altra postazione) e non viene stampato:\n",
        L"I documenti seguenti non si trovano pi\u00f9 nel database (forse sono stati cancellati "
        L"da un'altra postazione) e non vengono stampati:\n");
}

wxString PaidDocumentsMessage(const std::vector<wxString>& numbers) {
    return DocumentNumbersMessage(
        numbers,
        L"Il documento seguente risulta ormai pagato (forse da un'altra postazione) e non viene "
        L"stampato:\n",
        L"I documenti seguenti risultano ormai pagati (forse da un'altra postazione) e non vengono "
        L"stampati:\n");
}

wxString RefusedPaperMessage(const wxString& reason, int bills) {
    return (bills == 1 ? wxString(L"La QR-fattura non può essere stampata:\n\n")
                       : wxString(L"Le QR-fatture non possono essere stampate:\n\n")) +
           reason;
}

SlipPrintProblem SlipPrintCheck(long layoutRif, int layoutKind, bool listMode, long listRows,
                                long nkob, bool modified, long payMode, const wxString& account,
                                bool printing) {
    if (layoutRif == 0) return SlipPrintProblem::NoLayout;
    if (listMode) return listRows > 0 ? SlipPrintProblem::None : SlipPrintProblem::EmptyList;
    if (modified || nkob == 0) return SlipPrintProblem::NotSaved;
    const bool fits = (payMode == 0 && layoutKind == CED_KIND_PVR) ||
                      ((payMode == 2 || payMode == 3) && layoutKind == CED_KIND_QR);
    if (!fits) return SlipPrintProblem::NotCompatible;
    if (printing && account.empty()) return SlipPrintProblem::NoAccount;
    return SlipPrintProblem::None;
}

wxString SlipPrintMessage(SlipPrintProblem problem) {
    switch (problem) {
        case SlipPrintProblem::None:
            return wxString();
        case SlipPrintProblem::NoLayout:
            return L"Selezionare un cedola di versamento!";
        case SlipPrintProblem::NotSaved:
            return L"Salvare prima il documento presente nell'editor!";
        case SlipPrintProblem::NotCompatible:
            return L"Cedola di versamento non compatibile con il documento!";
        case SlipPrintProblem::NoAccount:
            return L"Attenzione! Nel documento non \u00e9 stato inserito il numero di conto.\n"
                   L"Continuare comunque?";
        case SlipPrintProblem::EmptyList:
            return L"Nessuna cedola da stampare!";
    }
    return wxString();
}

void SetSlipPaper(wxPrintData& data, int formato) {
    if (formato == CED_FORMAT_DL) {
        data.SetPaperId(wxPAPER_ENV_DL);
        data.SetOrientation(wxLANDSCAPE);
    } else {
        data.SetPaperId(wxPAPER_A4);
        data.SetOrientation(wxPORTRAIT);
    }
}
