#include "sheetstore.h"

#include "columngroups.h"
#include "dbtext.h"
#include "docstore.h"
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

// The stored columns of a sheet, in the order ReadSheetRow reads them.
const char kSheetColumns[] = "NCLIENTE,DATA,INFO,NOTE,DEF,CLIENTE,DEDICA,VIA,LOCALITA,CONTENUTO";

// The kSheetColumns of the current row into the record; NKOB stays. A date that cannot be parsed
// leaves DATA as it was.
void ReadSheetRow(const CSqlVox& q, FogPanelData* data) {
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
}

// What a sheet's update writes whole or leaves as stored. The addressee is copied from one
// customer at a time: its lines are never mixed with another's.
const ColumnGroup<FogPanelData> kSheetGroups[] = {
    {L"Cliente",
     [](const FogPanelData& a, const FogPanelData& b, bool) {
         return a.NCLIENTE != b.NCLIENTE || a.DEF != b.DEF || a.CLIENTE != b.CLIENTE ||
                a.DEDICA != b.DEDICA || a.VIA != b.VIA || a.LOCALITA != b.LOCALITA;
     },
     [](const FogPanelData& d, wxString* sql) {
         *sql << wxS("NCLIENTE=") << d.NCLIENTE;
         AssignTexts({{L"DEF", &d.DEF},
                      {L"CLIENTE", &d.CLIENTE},
                      {L"DEDICA", &d.DEDICA},
                      {L"VIA", &d.VIA},
                      {L"LOCALITA", &d.LOCALITA}},
                     sql);
     }},
    {L"Descrizione",
     [](const FogPanelData& a, const FogPanelData& b, bool) { return a.INFO != b.INFO; },
     [](const FogPanelData& d, wxString* sql) {
         AssignTexts({{L"INFO", &d.INFO}}, sql);
     }},
    {L"Data",
     [](const FogPanelData& a, const FogPanelData& b, bool) { return !SameDate(a.DATA, b.DATA); },
     [](const FogPanelData& d, wxString* sql) {
         if (!sql->empty()) *sql << wxS(",");
         *sql << wxS("DATA=") << DateLiteral(d.DATA);
     }},
    {L"Testo della lettera",
     [](const FogPanelData& a, const FogPanelData& b, bool) { return a.CONTENUTO != b.CONTENUTO; },
     [](const FogPanelData& d, wxString* sql) {
         AssignTexts({{L"CONTENUTO", &d.CONTENUTO}}, sql);
     }},
    {L"Note a fine documento",
     [](const FogPanelData& a, const FogPanelData& b, bool) { return a.NOTE != b.NOTE; },
     [](const FogPanelData& d, wxString* sql) {
         AssignTexts({{L"NOTE", &d.NOTE}}, sql);
     }},
};

// The text of a save refused because another workstation changed the same data; the captions of
// the groups follow.
const wchar_t kSheetChanged[] =
    L"Il foglio è stato modificato su un'altra postazione dopo che è stato aperto qui: per non "
    L"scrivere sopra quelle modifiche, le vostre non sono state salvate.\nModificati su entrambe "
    L"le postazioni: ";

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
    DBSTAMP.Clear();
}

bool SheetRead(long nkob, FogPanelData* data, void* handle) {
    if (!data) return false;
    CSqlVox q(handle);
    const wxString sql =
        wxString::Format(wxS("select %s from Fogli where NKOB=%ld"), kSheetColumns, nkob);
    if (!q.Query(Utf8(sql)) || !q.StoreResult() || !q.FetchRow()) return false;
    data->NKOB = nkob;
    ReadSheetRow(q, data);
    data->DBSTAMP.Stamp(handle);
    return true;
}

bool SheetWrite(FogPanelData* data, void* handle, wxString* error, const FogPanelData* stored,
                bool* conflict) {
    if (error) error->clear();
    if (conflict) *conflict = false;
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
            wxString::Format(wxS("insert into Fogli (%s) values(%ld,"), kSheetColumns, d.NCLIENTE) +
            DateLiteral(d.DATA) + wxS(",") + Literal(d.INFO) + wxS(",") + Literal(d.NOTE) +
            wxS(",") + Literal(d.DEF) + wxS(",") + Literal(d.CLIENTE) + wxS(",") +
            Literal(d.DEDICA) + wxS(",") + Literal(d.VIA) + wxS(",") + Literal(d.LOCALITA) +
            wxS(",") + Literal(d.CONTENUTO) + wxS(") returning (NKOB)");
        if (!q.Query(Utf8(sql))) return failed();
        const long nkob = q.InsertID();
        if (nkob <= 0) return failed();
        data->NKOB = nkob;
        data->DBSTAMP.Stamp(handle);
        return true;
    }

    // A saved sheet: its row is locked, and only what this record changed against stored is
    // written (a stored copy of another sheet counts as none).
    if (stored && stored->NKOB != d.NKOB) stored = nullptr;
    FogPanelData row = d;
    GroupUpdate updated = GroupUpdate::Failed;
    wxString clashes;
    const bool done = RunInTransaction(handle, [&] {
        updated = UpdateChangedGroups(q, wxS("Fogli"), kSheetColumns, kSheetGroups, ReadSheetRow,
                                      stored, &row, &clashes);
        return updated == GroupUpdate::Written;
    });
    switch (updated) {
        case GroupUpdate::Written:
            if (!done) return failed();
            *data = row;
            data->DBSTAMP.Stamp(handle);
            return true;
        case GroupUpdate::Gone:
            // Deleted by another workstation since it was opened: nothing holds the text.
            if (error) *error = kSheetGone;
            return false;
        case GroupUpdate::Conflict:
            if (conflict) *conflict = true;
            if (error) *error = kSheetChanged + clashes + wxS(".");
            return false;
        case GroupUpdate::Failed:
            break;
    }
    return failed();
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
                       wxS(" like E'%") + SQLString(LikePattern(s.text.Lower())) + wxS("%'"));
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
