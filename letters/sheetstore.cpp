#include "sheetstore.h"

#include "dbtext.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

// The date as an ISO literal; the "C" digits whatever the locale.
wxString DateLiteral(const wxDateTime& d) {
    const wxDateTime day = d.IsValid() ? d : wxDateTime::Today();
    return wxString::Format(wxS("'%04d-%02d-%02d'"), day.GetYear(),
                            static_cast<int>(day.GetMonth()) + 1, static_cast<int>(day.GetDay()));
}

void Cut(wxString* text, size_t width) {
    if (text->length() > width) text->Truncate(width);
}

}  // namespace

const wchar_t kSheetGone[] =
    L"Il foglio non si trova più nel database: forse è stato cancellato da un'altra postazione.";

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

bool SheetRead(long nkob, FogPanelData* data, void* handle) {
    if (!data) return false;
    CSqlVox q(handle);
    const wxString sql = wxString::Format(
        wxS("select NCLIENTE,DATA,INFO,NOTE,DEF,CLIENTE,DEDICA,VIA,LOCALITA,CONTENUTO from Fogli "
            "where NKOB=%ld"),
        nkob);
    if (!q.Query(Utf8(sql)) || !q.StoreResult() || !q.FetchRow()) return false;
    data->NKOB = nkob;
    data->NCLIENTE = q.GetRowLong(0);
    wxDateTime date;
    const wxString day = Text(q, 1);
    if (date.ParseISODate(day) || date.ParseDate(day)) data->DATA = date.GetDateOnly();
    data->INFO = Text(q, 2);
    data->NOTE = Text(q, 3);
    data->DEF = Text(q, 4);
    data->CLIENTE = Text(q, 5);
    data->DEDICA = Text(q, 6);
    data->VIA = Text(q, 7);
    data->LOCALITA = Text(q, 8);
    data->CONTENUTO = Text(q, 9);
    return true;
}

bool SheetWrite(FogPanelData* data, void* handle, wxString* error) {
    if (error) error->clear();
    if (!data || data->NCLIENTE == 0) return false;
    // Addressee lines copied from a customer may be longer than the sheet's columns: cut them
    // rather than fail the save.
    Cut(&data->INFO, kSheetInfo);
    Cut(&data->NOTE, kSheetNote);
    Cut(&data->DEF, kSheetDef);
    Cut(&data->CLIENTE, kSheetCliente);
    Cut(&data->DEDICA, kSheetDedica);
    Cut(&data->VIA, kSheetVia);
    Cut(&data->LOCALITA, kSheetLocalita);

    const FogPanelData& d = *data;
    CSqlVox q(handle);
    auto failed = [&q, error] {
        if (error) {
            *error = wxString::FromUTF8(q.GetError());
            error->Trim();
        }
        return false;
    };
    if (d.NKOB == 0) {
        const wxString sql =
            wxString::Format(wxS("insert into Fogli (NCLIENTE,DATA,INFO,NOTE,DEF,CLIENTE,DEDICA,"
                                 "VIA,LOCALITA,CONTENUTO) values(%ld,"),
                             d.NCLIENTE) +
            DateLiteral(d.DATA) + wxS(",") + Literal(d.INFO) + wxS(",") + Literal(d.NOTE) +
            wxS(",") + Literal(d.DEF) + wxS(",") + Literal(d.CLIENTE) + wxS(",") +
            Literal(d.DEDICA) + wxS(",") + Literal(d.VIA) + wxS(",") + Literal(d.LOCALITA) +
            wxS(",") + Literal(d.CONTENUTO) + wxS(") returning (NKOB)");
        if (!q.Query(Utf8(sql))) return failed();
        const long nkob = q.InsertID();
        if (nkob <= 0) return failed();
        data->NKOB = nkob;
        return true;
    }
    const wxString sql = wxString::Format(wxS("update Fogli set NCLIENTE=%ld,DATA="), d.NCLIENTE) +
                         DateLiteral(d.DATA) + wxS(",INFO=") + Literal(d.INFO) + wxS(",NOTE=") +
                         Literal(d.NOTE) + wxS(",DEF=") + Literal(d.DEF) + wxS(",CLIENTE=") +
                         Literal(d.CLIENTE) + wxS(",DEDICA=") + Literal(d.DEDICA) + wxS(",VIA=") +
                         Literal(d.VIA) + wxS(",LOCALITA=") + Literal(d.LOCALITA) +
                         wxS(",CONTENUTO=") + Literal(d.CONTENUTO) +
                         wxString::Format(wxS(" where NKOB=%ld returning NKOB"), d.NKOB);
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) return failed();
    if (!q.FetchRow()) {
        // Deleted by another workstation since it was opened: nothing holds the text.
        if (error) *error = kSheetGone;
        return false;
    }
    return true;
}

wxString SheetListStatement(const SheetSearch& s) {
    wxArrayString conditions;
    if (s.byCustomer) conditions.Add(wxString::Format(wxS("NCLIENTE=%ld"), s.ncliente));
    if (s.byDate) {
        conditions.Add(wxS("DATA >= ") + DateLiteral(s.from) + wxS(" and DATA <= ") +
                       DateLiteral(s.to));
    }
    if (s.byText && !s.text.empty()) {
        conditions.Add(wxString(s.inContent ? wxS("lower(CONTENUTO)") : wxS("lower(INFO)")) +
                       wxS(" like E'%") + SQLString(s.text.Lower()) + wxS("%'"));
    }
    wxString sql = wxS("select NKOB,to_char(DATA,'DD.MM.YYYY'),CLIENTE,INFO from Fogli");
    for (size_t i = 0; i < conditions.size(); ++i) {
        sql += (i == 0 ? wxS(" where ") : wxS(" and ")) + conditions[i];
    }
    sql += wxS(" order by DATA,NKOB");
    return sql;
}

bool SheetList(const SheetSearch& search, std::vector<SheetListRow>* rows, void* handle) {
    if (!rows) return false;
    rows->clear();
    CSqlVox q(handle);
    if (!q.Query(Utf8(SheetListStatement(search))) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        SheetListRow row;
        row.nkob = q.GetRowLong(0);
        row.data = Text(q, 1);
        row.cliente = Text(q, 2);
        row.info = Text(q, 3);
        rows->push_back(row);
    }
    return true;
}
