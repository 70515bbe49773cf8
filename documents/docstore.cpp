#include "docstore.h"

#include <libpq-fe.h>
#include <wx/config.h>

#include <string>
#include <string_view>

#include "columngroups.h"
#include "dbconfig.h"
#include "dbtext.h"
#include "docbody.h"
#include "doclayout.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

wxString Amount(double value) { return DocNumberText(value, 2); }

// A date column as the server writes it (ISO); a text that does not parse leaves *date as it is.
void ReadDate(const wxString& text, wxDateTime* date) {
    wxDateTime parsed;
    if (parsed.ParseISODate(text)) *date = parsed;
}

// The record's values in the order of the insert's column list. A new document has no payments
// yet: it starts with nothing paid, whatever the record still holds.
wxString InsertStatement(const wxString& table, const KobPanelData& d) {
    wxString sql = wxS("insert into ") + table +
                   wxS(" (NCLIENTE,IVAINCL,CALCOLA,PAGATO,PRINTER,TERMINE,CATEGORIA,VALUTA,IVA,"
                       "ACCONTO,SCONTO,PORTO,TOTALE,DATA,DATAPRN,NIVA,INFO,CONCERNE,TIPOPAG,DEF,"
                       "CLIENTE,DEDICA,VIA,LOCALITA,CONTENUTO,COMUNICA,BIC,STATO,PAGCNT,PAGRIF,"
                       "PAGMOD,NAZIONE) values (");
    sql << d.NCLIENTE << wxS(",") << Bool(d.IVAINCL) << wxS(",") << Bool(d.CALCOLA) << wxS(",")
        << Bool(false) << wxS(",") << Bool(d.PRINTER) << wxS(",") << d.TERMINE << wxS(",")
        << d.CATEGORIA << wxS(",") << d.VALUTA << wxS(",") << Amount(d.IVA) << wxS(",")
        << Amount(0.0) << wxS(",") << Amount(d.SCONTO) << wxS(",") << Amount(d.PORTO) << wxS(",")
        << Amount(d.TOTALE) << wxS(",") << DateOrNull(d.DATA) << wxS(",") << DateOrNull(d.DATAPRN)
        << wxS(",");
    for (const wxString* text :
         {&d.NIVA, &d.INFO, &d.CONCERNE, &d.TIPOPAG, &d.DEF, &d.CLIENTE, &d.DEDICA, &d.VIA,
          &d.LOCALITA, &d.CONTENUTO, &d.COMUNICA, &d.BIC}) {
        sql << Literal(*text) << wxS(",");
    }
    sql << d.STATO << wxS(",") << Literal(d.PAGCNT) << wxS(",") << Literal(d.PAGRIF) << wxS(",")
        << d.PAGMOD << wxS(",") << d.NAZIONE << wxS(") returning (NKOB)");
    return sql;
}

// The 32 stored columns of a document, in the order ReadDocumentRow reads them.
const char kDocumentColumns[] =
    "NCLIENTE,IVAINCL,CALCOLA,PAGATO,PRINTER,TERMINE,CATEGORIA,VALUTA,IVA,ACCONTO,SCONTO,PORTO,"
    "TOTALE,DATA,DATAPRN,NIVA,INFO,CONCERNE,TIPOPAG,DEF,CLIENTE,DEDICA,VIA,LOCALITA,CONTENUTO,"
    "COMUNICA,PAGCNT,PAGRIF,BIC,PAGMOD,STATO,NAZIONE";

// The kDocumentColumns of the current row into the record; its type's fields stay. A date that
// is null or does not parse reads as today.
void ReadDocumentRow(const CSqlVox& q, KobPanelData* doc) {
    doc->NCLIENTE = q.GetRowLong(0);
    doc->IVAINCL = q.GetRowBool(1);
    doc->CALCOLA = q.GetRowBool(2);
    doc->PAGATO = q.GetRowBool(3);
    doc->PRINTER = q.GetRowBool(4);
    doc->TERMINE = q.GetRowLong(5);
    doc->CATEGORIA = q.GetRowLong(6);
    doc->VALUTA = q.GetRowLong(7);
    doc->IVA = q.GetRowDouble(8);
    doc->ACCONTO = q.GetRowDouble(9);
    doc->SCONTO = q.GetRowDouble(10);
    doc->PORTO = q.GetRowDouble(11);
    doc->TOTALE = q.GetRowDouble(12);
    doc->DATA = wxDateTime::Today();
    ReadDate(Text(q, 13), &doc->DATA);
    doc->DATAPRN = wxDateTime::Today();
    ReadDate(Text(q, 14), &doc->DATAPRN);
    doc->NIVA = Text(q, 15);
    doc->INFO = Text(q, 16);
    doc->CONCERNE = Text(q, 17);
    doc->TIPOPAG = Text(q, 18);
    doc->DEF = Text(q, 19);
    doc->CLIENTE = Text(q, 20);
    doc->DEDICA = Text(q, 21);
    doc->VIA = Text(q, 22);
    doc->LOCALITA = Text(q, 23);
    doc->CONTENUTO = Text(q, 24);
    doc->COMUNICA = Text(q, 25);
    doc->PAGCNT = Text(q, 26);
    doc->PAGRIF = Text(q, 27);
    doc->BIC = Text(q, 28);
    doc->PAGMOD = q.GetRowLong(29);
    doc->STATO = q.GetRowLong(30);
    doc->NAZIONE = q.GetRowLong(31);
}

bool SameCents(double a, double b) { return money::Cents(a) == money::Cents(b); }

// The groups of columns a saved document's update writes whole or leaves as stored: the
// addressee, the lines with their figures, the payment data. The total follows from the lines,
// discount, postage and VAT: it counts only as derived, since the editor recomputes it while
// showing.
const ColumnGroup<KobPanelData> kColumnGroups[] = {
    {L"Cliente",
     [](const KobPanelData& a, const KobPanelData& b, bool) {
         return a.NCLIENTE != b.NCLIENTE || a.NAZIONE != b.NAZIONE || a.DEF != b.DEF ||
                a.CLIENTE != b.CLIENTE || a.DEDICA != b.DEDICA || a.VIA != b.VIA ||
                a.LOCALITA != b.LOCALITA || a.NIVA != b.NIVA;
     },
     [](const KobPanelData& d, wxString* sql) {
         *sql << wxS("NCLIENTE=") << d.NCLIENTE << wxS(",NAZIONE=") << d.NAZIONE;
         AssignTexts({{L"DEF", &d.DEF},
                      {L"CLIENTE", &d.CLIENTE},
                      {L"DEDICA", &d.DEDICA},
                      {L"VIA", &d.VIA},
                      {L"LOCALITA", &d.LOCALITA},
                      {L"NIVA", &d.NIVA}},
                     sql);
     }},
    {L"Info", [](const KobPanelData& a, const KobPanelData& b, bool) { return a.INFO != b.INFO; },
     [](const KobPanelData& d, wxString* sql) {
         AssignTexts({{L"INFO", &d.INFO}}, sql);
     }},
    {L"Concerne",
     [](const KobPanelData& a, const KobPanelData& b, bool) { return a.CONCERNE != b.CONCERNE; },
     [](const KobPanelData& d, wxString* sql) {
         AssignTexts({{L"CONCERNE", &d.CONCERNE}}, sql);
     }},
    {L"Data",
     [](const KobPanelData& a, const KobPanelData& b, bool) { return !SameDate(a.DATA, b.DATA); },
     [](const KobPanelData& d, wxString* sql) { *sql << wxS("DATA=") << DateOrNull(d.DATA); }},
    {L"Righe e importi",
     [](const KobPanelData& a, const KobPanelData& b, bool derived) {
         return a.CONTENUTO != b.CONTENUTO || a.IVAINCL != b.IVAINCL || a.CALCOLA != b.CALCOLA ||
                a.CATEGORIA != b.CATEGORIA || a.VALUTA != b.VALUTA || !SameCents(a.IVA, b.IVA) ||
                !SameCents(a.SCONTO, b.SCONTO) || !SameCents(a.PORTO, b.PORTO) ||
                (derived && !SameCents(a.TOTALE, b.TOTALE));
     },
     [](const KobPanelData& d, wxString* sql) {
         *sql << wxS("IVAINCL=") << Bool(d.IVAINCL) << wxS(",CALCOLA=") << Bool(d.CALCOLA)
              << wxS(",CATEGORIA=") << d.CATEGORIA << wxS(",VALUTA=") << d.VALUTA << wxS(",IVA=")
              << Amount(d.IVA) << wxS(",SCONTO=") << Amount(d.SCONTO) << wxS(",PORTO=")
              << Amount(d.PORTO) << wxS(",TOTALE=") << Amount(d.TOTALE);
         AssignTexts({{L"CONTENUTO", &d.CONTENUTO}}, sql);
     }},
    {L"Evidenzia",
     [](const KobPanelData& a, const KobPanelData& b, bool) { return a.STATO != b.STATO; },
     [](const KobPanelData& d, wxString* sql) { *sql << wxS("STATO=") << d.STATO; }},
    {L"Comunicazione",
     [](const KobPanelData& a, const KobPanelData& b, bool) { return a.COMUNICA != b.COMUNICA; },
     [](const KobPanelData& d, wxString* sql) {
         AssignTexts({{L"COMUNICA", &d.COMUNICA}}, sql);
     }},
    // The print date means something only while the document counts as printed.
    {L"Stampato il",
     [](const KobPanelData& a, const KobPanelData& b, bool) {
         return a.PRINTER != b.PRINTER || (a.PRINTER && !SameDate(a.DATAPRN, b.DATAPRN));
     },
     [](const KobPanelData& d, wxString* sql) {
         *sql << wxS("PRINTER=") << Bool(d.PRINTER) << wxS(",DATAPRN=") << DateOrNull(d.DATAPRN);
     }},
    {L"Modalità di pagamento",
     [](const KobPanelData& a, const KobPanelData& b, bool) {
         return a.TERMINE != b.TERMINE || a.TIPOPAG != b.TIPOPAG;
     },
     [](const KobPanelData& d, wxString* sql) {
         *sql << wxS("TERMINE=") << d.TERMINE;
         AssignTexts({{L"TIPOPAG", &d.TIPOPAG}}, sql);
     }},
    {L"Numero di conto",
     [](const KobPanelData& a, const KobPanelData& b, bool) {
         return a.PAGMOD != b.PAGMOD || a.PAGCNT != b.PAGCNT || a.BIC != b.BIC;
     },
     [](const KobPanelData& d, wxString* sql) {
         *sql << wxS("PAGMOD=") << d.PAGMOD;
         AssignTexts({{L"PAGCNT", &d.PAGCNT}, {L"BIC", &d.BIC}}, sql);
     }},
    {L"Riferimento",
     [](const KobPanelData& a, const KobPanelData& b, bool) { return a.PAGRIF != b.PAGRIF; },
     [](const KobPanelData& d, wxString* sql) {
         AssignTexts({{L"PAGRIF", &d.PAGRIF}}, sql);
     }},
};

// Takes the stock of the record's not yet unloaded article lines off Magazzino and marks them in
// its body. False at the first failed statement.
bool UnloadStock(CSqlVox& q, KobPanelData* data, int* unloaded) {
    const DocLayout* layout = GetDocLayout(data->FORMATO);
    if (!layout) return true;
    std::vector<DocBodyLine> lines = DecodeDocBody(data->CONTENUTO, layout->columns);
    int count = 0;
    for (DocBodyLine& line : lines) {
        if (line.param == 0 || line.extra != 0) continue;
        const long quantity = DocLineQuantity(line.cells[layout->quantity].text);
        // The quantity stands in parentheses so that a negative one stays valid SQL.
        const std::string sql =
            Utf8(wxString::Format(wxS("update Magazzino set QTA=if(QTA>=(%ld),QTA-(%ld),0) "
                                      "where RIF=%ld"),
                                  quantity, quantity, line.param));
        if (!q.Query(sql)) return false;
        line.extra = 1;
        ++count;
    }
    if (count > 0) data->CONTENUTO = EncodeDocBody(lines, layout->columns);
    *unloaded = count;
    return true;
}

// The text of a save refused because another workstation changed the same data; the captions of
// the groups follow.
const wchar_t kDocumentChanged[] =
    L"Il documento è stato modificato su un'altra postazione dopo che è stato aperto qui: per "
    L"non scrivere sopra quelle modifiche, le vostre non sono state salvate.\nModificati su "
    L"entrambe le postazioni: ";

// The update of a saved document, on its row locked for the rest of the transaction. A group of
// columns is written only where the record differs from stored (the row as this editor read or
// last saved it; without stored, every group is written). Where the row differs from stored as
// well, another workstation changed the same data meanwhile: nothing is written and the save is
// refused as Conflict. What the editor did not change keeps the row's values. ACCONTO and PAGATO
// are never written: they follow the payments. The record then holds the whole stored row.
bool UpdateSaved(CSqlVox& q, const wxString& table, const KobPanelData* stored, KobPanelData* row,
                 DocSaveResult* result) {
    if (stored && (stored->RIF != row->RIF || stored->NKOB != row->NKOB)) stored = nullptr;
    wxString clashes;
    switch (UpdateChangedGroups(q, table, kDocumentColumns, kColumnGroups, ReadDocumentRow, stored,
                                row, &clashes)) {
        case GroupUpdate::Failed:
            result->error = wxString::FromUTF8(q.GetError());
            return false;
        case GroupUpdate::Gone:
            // Deleted or archived meanwhile: the save must not pass as done.
            result->error = kDocumentGone;
            return false;
        case GroupUpdate::Conflict:
            result->status = DocSaveResult::Conflict;
            result->error = kDocumentChanged + clashes + wxS(".");
            return false;
        case GroupUpdate::Written:
            break;
    }
    return true;
}

// The statements of one save; false at the first failure, with result->error telling why.
bool RunSave(void* handle, const wxString& table, const wxString& codifica, bool rifgen,
             bool creditor, const KobPanelData* stored, KobPanelData* row, DocSaveResult* result) {
    CSqlVox q(handle);
    auto failed = [&q, result] {
        result->error = wxString::FromUTF8(q.GetError());
        return false;
    };
    // Statements run on query objects of their own tell why through the connection.
    auto connectionFailed = [handle, result] {
        result->error = wxString::FromUTF8(PQerrorMessage(CSqlVox::Native(handle)));
        return false;
    };
    if (row->SCARICO && !UnloadStock(q, row, &result->unloaded)) return failed();
    if (row->NKOB != 0) {
        // The bill stays with the document, whatever payment data it is given since, so that the
        // bill is found again by it; a reading typed over leaves it. The table follows what this
        // save stores, from the payment data as they stood under the row's lock, never from the
        // bill this record was read with.
        DocBill before;
        if (creditor && ReadHeldBill(handle, table, row->NKOB, &before) == DbRead::Failed)
            return connectionFailed();
        const bool typed = row->BILL.typedOver;
        if (!UpdateSaved(q, table, stored, row, result)) return false;
        if (creditor &&
            !FollowBillRead(handle, row->RIF, row->NKOB, typed, before, HeldBill(*row), &row->BILL))
            return connectionFailed();
        return true;
    }

    if (!q.Query(Utf8(InsertStatement(table, *row)))) return failed();
    const long nkob = q.InsertID();
    if (nkob <= 0) return failed();
    row->NKOB = nkob;
    // A row left by a document that had this number in a table made anew belongs to no document
    // any more: it is replaced. Without the table (a role that could not make it) the document's
    // own payment data are all that tell its bill.
    if (creditor) {
        const DocBill kept = KeptBill(*row);
        if (!KeepBillRead(handle, row->RIF, nkob, kept)) return connectionFailed();
        // What the document is known by from now on: a later save starts from it.
        row->BILL = kept;
    }
    row->ACCONTO = 0.0;
    row->PAGATO = false;
    wxString reference;
    result->reference = MakeDocReference(*row, codifica, rifgen, handle, &reference);
    if (result->reference != DocRefResult::Made) return true;
    if (!q.Query(Utf8(wxString::Format(wxS("update %s set PAGRIF=%s where NKOB=%ld"), table,
                                       Literal(reference), nkob)))) {
        return failed();
    }
    row->PAGRIF = reference;
    return true;
}

// The settings of a document type, as every reader of Documenti selects them.
const char kDocTypeColumns[] =
    "DOCUMENTO,IVAINCL,CALCOLA,SCARICO,IVA,VALUTA,RIFLINK,FORMATO,COMUNICA,TMOV,NOARROTONDAFR,"
    "RIFCNT,RIFTIP";

// Reads the kDocTypeColumns of the current row, the first of them at column first.
void ReadDocTypeColumns(const CSqlVox& q, int first, DocTypeRow* r) {
    r->documento = Text(q, first);
    r->ivaincl = q.GetRowBool(first + 1);
    r->calcola = q.GetRowBool(first + 2);
    r->scarico = q.GetRowBool(first + 3);
    r->iva = q.GetRowDouble(first + 4);
    r->valuta = q.GetRowLong(first + 5);
    r->riflink = q.GetRowLong(first + 6);
    r->formato = q.GetRowLong(first + 7);
    r->comunica = Text(q, first + 8);
    r->tmov = q.GetRowBool(first + 9);
    r->noarrotondafr = q.GetRowBool(first + 10);
    r->rifcnt = q.GetRowLong(first + 11);
    r->riftip = q.GetRowLong(first + 12);
}

}  // namespace

DbRead SelectRow(CSqlVox& q, const wxString& sql) { return SelectRow(q, Utf8(sql)); }

const wchar_t kDocumentGone[] =
    L"Il documento non si trova più nel database: forse è stato cancellato o archiviato da "
    L"un'altra postazione.";

bool ListDocTypes(void* handle, long filtro, std::vector<DocTypeRow>* rows) {
    rows->clear();
    wxString sql =
        wxString(wxS("select RIF,DICITURA,")) + kDocTypeColumns + wxS(" from Documenti ");
    sql << (filtro != 0 ? wxString::Format(wxS("where FILTRO=%ld"), filtro)
                        : wxString(wxS("where ARCHIVIO=0")))
        << wxS(" order by DICITURA");
    CSqlVox q(handle);
    if (!q.Query(Utf8(sql)) || !q.StoreResult()) return false;
    while (q.FetchRow()) {
        DocTypeRow r;
        r.rif = q.GetRowLong(0);
        r.dicitura = Text(q, 1);
        ReadDocTypeColumns(q, 2, &r);
        rows->push_back(r);
    }
    return true;
}

DbRead ReadFilterDefault(void* handle, long filtro, long* rifdef) {
    CSqlVox q(handle);
    const DbRead read =
        SelectRow(q, wxString::Format(wxS("select RIFDEF from Filtri where RIF=%ld"), filtro));
    if (read == DbRead::Found) *rifdef = q.GetRowLong(0);
    return read;
}

DbRead ResolveDocFilter(void* handle, long dfDoc, long* filtro, long* rif) {
    *rif = 0;
    const DbRead read = *filtro != 0 ? ReadFilterDefault(handle, *filtro, rif) : DbRead::Found;
    if (read == DbRead::NotFound) *filtro = 0;
    if (*filtro == 0) *rif = dfDoc;
    return read;
}

DbRead ReadDefaultDocType(void* handle, wxConfigBase& config, long* filtro, long* rif) {
    *filtro = config.ReadLong(L"/Settings/DF_FAT", 0L);
    const DbRead read =
        ResolveDocFilter(handle, config.ReadLong(L"/Settings/DF_DOC", 0L), filtro, rif);
    if (read == DbRead::NotFound) config.Write(L"/Settings/DF_FAT", 0L);
    return read;
}

DbRead ReadDocType(void* handle, long rif, DocTypeRow* row, std::string* error) {
    CSqlVox q(handle);
    const DbRead read =
        SelectRow(q, wxString(wxS("select ")) + kDocTypeColumns +
                         wxString::Format(wxS(" from Documenti where RIF=%ld"), rif));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read != DbRead::Found) return read;
    DocTypeRow r;
    r.rif = rif;
    ReadDocTypeColumns(q, 0, &r);
    *row = r;
    return read;
}

void CopyDocTypeFields(const DocTypeRow& type, KobPanelData* data) {
    data->DOCUMENTO = type.documento;
    data->IVAINCL = type.ivaincl;
    data->SCARICO = type.scarico;
    data->IVA = type.iva;
    data->VALUTA = type.valuta;
    data->RIFLINK = type.riflink;
    data->COMUNICA = type.comunica;
    data->TMOV = type.tmov;
    data->NOARROTONDAFR = type.noarrotondafr;
}

long PagModFromRifTip(long riftip) { return riftip <= 0 ? riftip : riftip + 1; }

DbRead ApplyDebtorAccount(void* handle, long rifcnt, KobPanelData* data, std::string* error) {
    CSqlVox q(handle);
    const DbRead read = SelectRow(
        q, wxString::Format(wxS("select TIPO,NSTD,IBAN,BIC from Conti where RIF=%ld"), rifcnt));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read != DbRead::Found) return read;
    if (data->PAGMOD == 0 && q.GetRowLong(0) == 1) {
        data->PAGCNT = Text(q, 1);
    } else {
        data->PAGCNT = Text(q, 2);
        data->BIC = Text(q, 3);
    }
    return read;
}

DbRead ApplySupplierAccount(void* handle, KobPanelData* data, std::string* error) {
    CSqlVox q(handle);
    const DbRead read = SelectRow(
        q, wxString::Format(
               wxS("select PVRCONTO,BIC,IBAN,PAGMOD,QRIBAN from Clienti where NCLIENTE=%ld"),
               data->NCLIENTE));
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read != DbRead::Found) return read;
    data->PAGMOD = q.GetRowLong(3);
    switch (data->PAGMOD) {
        case 0: {
            data->PAGCNT = Text(q, 0);
            const wxString prefix = data->PAGCNT.Left(2);
            if ((data->VALUTA == 0 && prefix != wxS("01")) ||
                (data->VALUTA == 1 && prefix != wxS("03"))) {
                data->PAGCNT.clear();
            }
            break;
        }
        case 1:
            data->PAGCNT = Text(q, 2);
            data->BIC = Text(q, 1);
            break;
        case 2:
        case 3:
            data->PAGCNT = Text(q, 4);
            break;
        default:
            break;
    }
    return read;
}

bool ListPaymentTerms(void* handle, std::vector<PaymentTermRow>* rows) {
    rows->clear();
    CSqlVox q(handle);
    if (!q.Query("select DICITURA,TERMINE,RIF from TipoPag order by DICITURA") || !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        PaymentTermRow r;
        r.dicitura = Text(q, 0);
        r.termine = q.GetRowLong(1);
        r.rif = q.GetRowLong(2);
        rows->push_back(r);
    }
    return true;
}

wxString DocumentNumberText(long riflink, long nkob) {
    char buf[40];
    const std::string_view text = ListNumberText(riflink, nkob, buf);
    return wxString::FromAscii(text.data(), text.size());
}

wxString DocumentTitle(const KobPanelData& data) {
    wxString title = wxS("Brenvik - ");
    if (data.NKOB != 0) {
        return title + data.DOCUMENTO + L" N° " + DocumentNumberText(data.RIFLINK, data.NKOB);
    }
    if (!data.DOCUMENTO.empty()) title << data.DOCUMENTO << wxS(" ");
    return title + wxS("non salvato");
}

bool LoadDocument(void* handle, long rif, long nkob, KobPanelData* data, wxString* dicitura) {
    return ReadStoredDocument(handle, rif, nkob, data, dicitura) == DbRead::Found;
}

DbRead ReadStoredDocument(void* handle, long rif, long nkob, KobPanelData* data, wxString* dicitura,
                          std::string* error) {
    KobPanelData doc;
    wxString table;
    wxString name;
    {
        CSqlVox q(handle);
        const DbRead type =
            SelectRow(q, wxString::Format(wxS("select RIFLINK,DICITURA,DOCUMENTO,TABELLA,SCARICO,"
                                              "FORMATO,TMOV,NOARROTONDAFR from Documenti where "
                                              "RIF=%ld"),
                                          rif));
        if (type != DbRead::Found) {
            if (type == DbRead::Failed && error) *error = q.GetError();
            return type;
        }
        doc.RIFLINK = q.GetRowLong(0);
        name = Text(q, 1);
        doc.DOCUMENTO = Text(q, 2);
        table = Text(q, 3);
        doc.SCARICO = q.GetRowBool(4);
        doc.FORMATO = q.GetRowLong(5);
        doc.TMOV = q.GetRowBool(6);
        doc.NOARROTONDAFR = q.GetRowBool(7);
        doc.RIF = rif;
    }
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbRead::NotFound;

    CSqlVox q(handle);
    const DbRead row = SelectRow(q, wxString(wxS("select ")) + kDocumentColumns + wxS(" from ") +
                                        table + wxString::Format(wxS(" where NKOB=%ld"), nkob));
    if (row != DbRead::Found) {
        if (row == DbRead::Failed && error) *error = q.GetError();
        return row;
    }
    doc.NKOB = nkob;
    ReadDocumentRow(q, &doc);
    if (doc.TMOV) {
        if (ReadKeptBill(handle, rif, nkob, &doc.BILL) == DbRead::Failed) {
            if (error) *error = PQerrorMessage(CSqlVox::Native(handle));
            return DbRead::Failed;
        }
    }
    doc.DBSTAMP.Stamp(handle);
    *data = doc;
    if (dicitura) *dicitura = name;
    return DbRead::Found;
}

long DocLineQuantity(const wxString& text) {
    const size_t start = text.StartsWith(wxS("-")) ? 1 : 0;
    if (text.length() == start || text.length() - start > 9) return 1;
    for (size_t i = start; i < text.length(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 1;
    }
    long value = 1;
    text.ToCLong(&value);
    return value;
}

bool SameDate(const wxDateTime& a, const wxDateTime& b) {
    if (a.IsValid() != b.IsValid()) return false;
    return !a.IsValid() || a.IsSameDate(b);
}

DocSaveResult SaveDocument(void* handle, KobPanelData* data, const KobPanelData* stored,
                           const StoredBillCheck& checkBill) {
    DocSaveResult result;
    if (data->RIF == 0 || data->NCLIENTE == 0) return result;
    result.status = DocSaveResult::Failed;
    PGconn* conn = CSqlVox::Native(handle);
    // Where a statement left no text of its own, the connection's last error tells why.
    auto connectionError = [conn, &result] {
        if (result.error.empty() && conn) result.error = wxString::FromUTF8(PQerrorMessage(conn));
        result.error.Trim();
    };

    wxString table;
    wxString codifica;
    bool rifgen = false;
    bool creditor = false;
    {
        CSqlVox q(handle);
        if (SelectRow(q, wxString::Format(wxS("select TABELLA,CODIFICA,RIFGEN,TMOV from Documenti "
                                              "where RIF=%ld"),
                                          data->RIF)) != DbRead::Found) {
            result.error = wxString::FromUTF8(q.GetError());
            connectionError();
            return result;
        }
        table = Text(q, 0);
        codifica = Text(q, 1);
        rifgen = q.GetRowBool(2);
        creditor = q.GetRowBool(3);
    }
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return result;

    // Texts made up of several fields may be longer than their columns; they are cut to fit.
    KobPanelData row = *data;
    row.INFO.Truncate(30);
    row.LOCALITA.Truncate(40);

    // Inside the caller's transaction, when one is open, which commits or rolls back the whole.
    if (!RunInTransaction(handle, [&] {
            // A bill the save gives a creditor document is looked up here, under its lock,
            // because another workstation may have stored it since the document was made or
            // opened. What the document held as stored is no news: it is not asked about again.
            if (creditor && checkBill) {
                const KobPanelData* before = nullptr;
                KobPanelData read;
                DbRead asStored = DbRead::Found;
                if (row.NKOB != 0) {
                    if (stored && stored->RIF == row.RIF && stored->NKOB == row.NKOB) {
                        before = stored;
                    } else {
                        asStored = ReadStoredDocument(handle, row.RIF, row.NKOB, &read, nullptr);
                        if (asStored == DbRead::Failed) return false;
                        before = &read;
                    }
                }
                // A document gone meanwhile is not looked up: its update fails the save.
                const std::vector<DocBill> given =
                    asStored == DbRead::Found ? BillsGiven(row, before) : std::vector<DocBill>();
                if (!given.empty()) {
                    switch (checkBill(handle, given, DocKey{row.RIF, row.NKOB})) {
                        case BillCheck::Go:
                            break;
                        case BillCheck::Declined:
                            result.status = DocSaveResult::Declined;
                            return false;
                        case BillCheck::Failed:
                            return false;
                    }
                }
            }
            return RunSave(handle, table, codifica, rifgen, creditor, stored, &row, &result);
        })) {
        if (result.status == DocSaveResult::Declined) return result;
        connectionError();
        result.reference = DocRefResult::None;
        result.unloaded = 0;
        return result;
    }
    result.error.clear();
    row.DBSTAMP.Stamp(handle);
    *data = row;
    result.status = DocSaveResult::Saved;
    return result;
}

DbWrite MarkDocumentPrinted(void* handle, KobPanelData* data) {
    if (data->RIF == 0 || data->NCLIENTE == 0) return DbWrite::Failed;
    wxString table;
    {
        CSqlVox q(handle);
        if (SelectRow(q, wxString::Format(wxS("select TABELLA from Documenti where RIF=%ld"),
                                          data->RIF)) != DbRead::Found) {
            return DbWrite::Failed;
        }
        table = Text(q, 0);
    }
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return DbWrite::Failed;
    data->PRINTER = true;
    data->DATAPRN = wxDateTime::Today();
    return WriteRows(
        handle, Utf8(wxString::Format(wxS("update %s set PRINTER=true,DATAPRN=%s where NKOB=%ld"),
                                      table, DateOrNull(data->DATAPRN), data->NKOB)));
}
