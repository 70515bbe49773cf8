/*
 * Composes SQL text for Magazzino, Gruppi and CliGrp from typed values and runs it through CSqlVox
 * on the handle passed in, turning query failure into each function's result value. Numbers enter
 * statements parenthesised by Num, prices rounded by Money or kept as stored by StoredMoney, text
 * through Literal. Article reads, inserts, updates and exports all follow the column order of
 * kArticleColumns. UpdateArticle and RenameGroup compare the row as read with the edited one
 * through UpdateChangedColumns. The settings functions and the price-list pagination touch no
 * database.
 */
#include "warehouse.h"

#include <wx/config.h>

#include <unordered_map>

#include "dbtext.h"
#include "filereplace.h"
#include "listtext.h"
#include "money.h"
#include "utils.h"

namespace {

// Signed numbers stand in parentheses, so a minus never joins the operator before it.
wxString Num(long value) { return wxString::Format("(%ld)", value); }

// A typed amount rounded once to two decimals in the "C" format (TypedAmountText), parenthesised
// like Num.
wxString Money(double value) { return "(" + TypedAmountText(value) + ")"; }

// A price or margin as read from the row: the very double it is (the shortest text that reads back
// to it), parenthesised like Num. One stored with more decimals than a typed one is compared with
// the row, and given back, as it is.
wxString StoredMoney(double value) { return wxString::FromUTF8(ExactNumberLiteral(value)); }

// Runs a statement and keeps no result; true only when the query succeeds. DeleteGroup uses it for
// the steps after the group row.
bool Run(void* handle, const wxString& sql) {
    CSqlVox q(handle);
    return q.Query(Utf8(sql));
}

// The group an article is written with: none (0) when the group is no longer there, as the
// deletion of a group leaves its articles. The group's row stays locked against its deletion
// until the write ends, so a deletion that comes meanwhile waits and then takes this article's
// link along too; one that came first is waited for and leaves no link behind.
wxString GroupWritten(long group) {
    if (group == 0) return Num(group);
    // For group 7 the text is "coalesce((select RIF from Gruppi where RIF=(7) for key share),0)":
    // the RIF when the row is there, 0 when the subquery finds none.
    return "coalesce((select RIF from Gruppi where RIF=" + Num(group) + " for key share),0)";
}

// This order fixes the indexes ReadArticle reads (GRUPPO at 0 up to CAT_3 at 16), the value order
// InsertArticle writes and the 17 fields ExportArticles writes after RIF; changing it means
// changing all three.
const char kArticleColumns[] =
    "GRUPPO,NFORNITORE,CODICE,ARTICOLO,UM,QTA,AVVISO,LISTINO,PREZZO,DTVAL,NASCOSTO,SELCAL,"
    "CALCOLO,CAT_0,CAT_1,CAT_2,CAT_3";

}  // namespace

std::string ArticleListSql(const ArticleFilter& f) {
    // The column indexes 0 to 11 here are the ones ListArticles reads; the two dates come already
    // formatted as text.
    wxString sql =
        "select RIF,CODICE,ARTICOLO,UM,SELCAL,CALCOLO,LISTINO,QTA,AVVISO,"
        "to_char(DTVAL,'DD.MM.YYYY'),to_char(DTMOD,'DD.MM.YYYY'),NASCOSTO from Magazzino";
    wxArrayString cond;
    if (!f.nascosti) cond.Add("NASCOSTO=false");
    if (f.soloMinima) cond.Add("QTA<AVVISO");
    if (f.gruppo > 0) cond.Add(wxString::Format("GRUPPO=%ld", f.gruppo));
    // The column and the search text are both lowercased and a "%" follows the text, so the test
    // matches a prefix regardless of letter case.
    if (!f.cerca.empty()) {
        cond.Add(wxString(f.perDescrizione ? "lower(ARTICOLO) like E'" : "lower(CODICE) like E'") +
                 SQLString(LikePattern(f.cerca)).Lower() + "%'");
    }
    // The first condition opens with " where ", the others with " and "; nascosti false and gruppo
    // 4 give " where NASCOSTO=false and GRUPPO=4".
    for (size_t i = 0; i < cond.size(); ++i) sql += (i ? " and " : " where ") + cond[i];
    sql += f.perDescrizione ? " order by ARTICOLO" : " order by CODICE";
    return Utf8(sql);
}

bool ListArticles(const ArticleFilter& filter, std::vector<ArticleListRow>& rows, void* handle) {
    // Cleared before the query, so a failed statement leaves rows empty.
    rows.clear();
    CSqlVox q(handle);
    if (!q.Query(ArticleListSql(filter)) || !q.StoreResult()) return false;
    rows.reserve(static_cast<size_t>(q.NumRows()));
    while (q.FetchRow()) {
        ArticleListRow r;
        r.rif = q.GetRowLong(0);
        r.codice = Text(q, 1);
        r.articolo = Text(q, 2);
        r.um = Text(q, 3);
        r.selcal = q.GetRowLong(4);
        r.calcolo = q.GetRowLong(5);
        r.listino = q.GetRowDouble(6);
        r.qta = q.GetRowLong(7);
        r.avviso = q.GetRowLong(8);
        r.dtval = Text(q, 9);
        r.dtmod = Text(q, 10);
        r.nascosto = q.GetRowBool(11);
        rows.push_back(std::move(r));
    }
    return true;
}

ArticleRead ReadArticle(long rif, Articolo* a, void* handle) {
    CSqlVox q(handle);
    // The query runs before *a is touched, so Failed and NotFound leave it as it was.
    if (!q.Query(Utf8(wxString("select ") + kArticleColumns +
                      " from Magazzino where RIF=" + Num(rif))) ||
        !q.StoreResult())
        return ArticleRead::Failed;
    if (!q.FetchRow()) return ArticleRead::NotFound;
    a->RIF = rif;
    a->GRUPPO = q.GetRowLong(0);
    a->NFORNITORE = q.GetRowLong(1);
    a->CODICE = Text(q, 2);
    a->ARTICOLO = Text(q, 3);
    a->UM = Text(q, 4);
    a->QTA = q.GetRowLong(5);
    a->AVVISO = q.GetRowLong(6);
    a->LISTINO = q.GetRowDouble(7);
    a->PREZZO = q.GetRowDouble(8);
    wxDateTime d;
    if (d.ParseISODate(Text(q, 9))) a->DTVAL = d;
    a->NASCOSTO = q.GetRowBool(10);
    a->SELCAL = q.GetRowLong(11);
    a->CALCOLO = q.GetRowLong(12);
    // The four margins sit at indexes 13 to 16, right after CALCOLO.
    for (int i = 0; i < 4; ++i) a->CAT[i] = q.GetRowDouble(13 + i);
    return ArticleRead::Found;
}

// The group text is built first so that the group's row is looked up inside the same insert
// statement.
long InsertArticle(const Articolo& a, void* handle) {
    const wxString group = GroupWritten(a.GRUPPO);
    const wxString sql =
        wxString("insert into Magazzino (") + kArticleColumns + ",DTMOD) values (" + group + "," +
        Num(a.NFORNITORE) + "," + Literal(a.CODICE) + "," + Literal(a.ARTICOLO) + "," +
        Literal(a.UM) + "," + Num(a.QTA) + "," + Num(a.AVVISO) + "," + Money(a.LISTINO) + "," +
        Money(a.PREZZO) + "," + DateOrNull(a.DTVAL) + "," + Bool(a.NASCOSTO) + "," + Num(a.SELCAL) +
        "," + Num(a.CALCOLO) + "," + Money(a.CAT[0]) + "," + Money(a.CAT[1]) + "," +
        Money(a.CAT[2]) + "," + Money(a.CAT[3]) + ",now()) returning (RIF)";
    CSqlVox q(handle);
    // A failed insert gives 0; otherwise InsertID gives the RIF from "returning (RIF)".
    if (!q.Query(Utf8(sql))) return 0;
    return q.InsertID();
}

namespace {

// The columns of the article a, its group written as group. A price or margin a holds as the
// article read holds it is written as read (StoredMoney), a new one as typed (Money).
RowColumns ArticleColumns(const Articolo& a, const wxString& group, const Articolo& read) {
    // A value equal to the one read keeps its stored text, so an untouched price stored with more
    // than two decimals compares equal to the read column and is not rewritten; a changed one is
    // rounded as typed.
    auto money = [](double value, double readValue) {
        return value == readValue ? StoredMoney(value) : Money(value);
    };
    auto col = [](const char* column, const char* label, const wxString& literal,
                  RowColumn::Kind kind) {
        return RowColumn{column, label, Utf8(literal), kind};
    };
    const auto text = RowColumn::Text;
    const auto number = RowColumn::Number;
    // The labels are what a clash reports in *clashes.
    return {
        col("GRUPPO", "Gruppo", group, number),
        col("NFORNITORE", "Fornitore", Num(a.NFORNITORE), number),
        col("CODICE", "Codice", Literal(a.CODICE), text),
        col("ARTICOLO", "Descrizione articolo", Literal(a.ARTICOLO), text),
        col("UM", "Unità di misura", Literal(a.UM), text),
        col("QTA", "Quantità in magazzino", Num(a.QTA), number),
        col("AVVISO", "Avviso quantità minima", Num(a.AVVISO), number),
        col("LISTINO", "Prezzo di listino", money(a.LISTINO, read.LISTINO), number),
        col("PREZZO", "Prezzo di acquisto", money(a.PREZZO, read.PREZZO), number),
        col("DTVAL", "Data di validità", DateOrNull(a.DTVAL), RowColumn::Date),
        col("NASCOSTO", "Nascondi l'articolo", Bool(a.NASCOSTO), RowColumn::Bool),
        col("SELCAL", "Prezzo di riferimento", Num(a.SELCAL), number),
        col("CALCOLO", "Modalità di calcolo del margine", Num(a.CALCOLO), number),
        col("CAT_0", "Categoria 1", money(a.CAT[0], read.CAT[0]), number),
        col("CAT_1", "Categoria 2", money(a.CAT[1], read.CAT[1]), number),
        col("CAT_2", "Categoria 3", money(a.CAT[2], read.CAT[2]), number),
        col("CAT_3", "Categoria 4", money(a.CAT[3], read.CAT[3]), number),
    };
}

}  // namespace

DbWrite UpdateArticle(const Articolo& read, const Articolo& a, std::vector<std::string>* clashes,
                      void* handle) {
    // A group the user kept is not written; one chosen anew only while it is there.
    const wxString group = a.GRUPPO == read.GRUPPO ? Num(a.GRUPPO) : GroupWritten(a.GRUPPO);
    // The reference set is built from read with read as its own comparison, so every money column
    // there is StoredMoney; UpdateChangedColumns writes only the columns whose text differs and
    // then adds "DTMOD=now()".
    return UpdateChangedColumns(handle, "Magazzino", Utf8(" where RIF=" + Num(a.RIF)),
                                ArticleColumns(read, Num(read.GRUPPO), read),
                                ArticleColumns(a, group, read), clashes, "DTMOD=now()");
}

DbWrite DeleteArticle(long rif, void* handle) {
    // WriteRows turns the outcome of the single delete into DbWrite.
    return WriteRows(handle, Utf8("delete from Magazzino where RIF=" + Num(rif)));
}

CodeCheck CheckArticleCode(const wxString& code, long rif, void* handle) {
    CSqlVox q(handle);
    if (!q.Query(Utf8("select RIF from Magazzino where CODICE=" + Literal(code) +
                      " and RIF!=" + Num(rif))) ||
        !q.StoreResult())
        return CodeCheck::Failed;
    // Any matching row makes the code Taken; the rows themselves are not read.
    return q.NumRows() > 0 ? CodeCheck::Taken : CodeCheck::Free;
}

bool SupplierName(long ncliente, wxString* name, bool* failed, void* handle) {
    CSqlVox q(handle);
    const bool ok = q.Query(Utf8("select CLIENTE from Clienti where NCLIENTE=" + Num(ncliente))) &&
                    q.StoreResult();
    // failed is set before FetchRow, so "no such customer" gives false with *failed false.
    if (failed) *failed = !ok;
    if (!ok || !q.FetchRow()) return false;
    *name = Text(q, 0);
    return true;
}

ArticleExport ExportArticles(int fd, const std::vector<long>& rifs, void* handle) {
    // One statement for all lines; each line still carries the values stored now.
    std::unordered_map<long, std::string> lines;
    // With no rifs no statement runs, and only the header line is written.
    if (!rifs.empty()) {
        // For rifs {3, 8} the statement ends "where RIF=any('{3,8}'::integer[])".
        std::string sql =
            std::string("select RIF,") + kArticleColumns + " from Magazzino where RIF=any('{";
        for (size_t i = 0; i < rifs.size(); ++i) {
            if (i) sql += ',';
            sql += std::to_string(rifs[i]);
        }
        sql += "}'::integer[])";
        CSqlVox q(handle);
        if (!q.Query(sql) || !q.StoreResult()) return ArticleExport::DbFailed;
        // Rows come back in any order, so each line is stored under its RIF and placed later by
        // the order of rifs.
        while (q.FetchRow()) {
            std::string line = std::to_string(q.GetRowLong(0));
            // Fields 1 to 17 are the kArticleColumns columns; the count follows that list.
            for (int c = 1; c <= 17; ++c) line += "\t" + ExportFieldText(q.GetRow(c));
            lines[q.GetRowLong(0)] = line + "\r\n";
        }
    }

    std::string out = Utf8(wxString::FromUTF8(
        "Riferimento\tGruppo\tFornitore\tCodice\tDescrizione\tu.m.\tQuantita\tAvviso\tListino\t"
        "Acquisto\tData\tNascosto\tCalcolo\t\xC2\xB1%\tCat. 1\tCat. 2\tCat. 3\tCat. 4\r\n"));
    // Output follows rifs: a RIF with no row is skipped, and one listed twice prints its line
    // twice.
    for (long rif : rifs) {
        auto it = lines.find(rif);
        if (it != lines.end()) out += it->second;
    }
    return WriteWholeFile(fd, out) ? ArticleExport::Ok : ArticleExport::FileFailed;
}

// With names {"Viti", "Dadi"}, renaming index 0 to "Viti" passes the exact test; renaming it to
// "viti" fails, since the case-blind loop also meets index 0 itself; a new "DADI" (current -1) is
// refused.
bool GroupNameAccepted(const std::vector<wxString>& names, const wxString& name, int current) {
    if (name.empty()) return false;
    if (current >= 0 && current < static_cast<int>(names.size()) && names[current] == name)
        return true;
    for (const wxString& n : names)
        if (n.CmpNoCase(name) == 0) return false;
    return true;
}

long InsertGroup(const wxString& name, void* handle) {
    CSqlVox q(handle);
    if (!q.Query(
            Utf8("insert into Gruppi (CATEGORIA) values (" + Literal(name) + ") returning (RIF)")))
        return 0;
    return q.InsertID();
}

DbRead ReadGroup(long rif, wxString* name, void* handle) {
    CSqlVox q(handle);
    const DbRead read = SelectRow(q, Utf8("select CATEGORIA from Gruppi where RIF=" + Num(rif)));
    // The name is read only on Found; NotFound and Failed leave *name as it was.
    if (read == DbRead::Found) *name = wxString::FromUTF8(q.GetRow(0));
    return read;
}

DbWrite RenameGroup(long rif, const wxString& read, const wxString& name,
                    std::vector<std::string>* clashes, void* handle) {
    // The group has a single column to compare, so a clash can only name "Nome".
    auto columns = [](const wxString& n) {
        return RowColumns{{"CATEGORIA", "Nome", Utf8(Literal(n)), RowColumn::Text}};
    };
    return UpdateChangedColumns(handle, "Gruppi", Utf8(" where RIF=" + Num(rif)), columns(read),
                                columns(name), clashes);
}

DbWrite DeleteGroup(long rif, void* handle) {
    CSqlTransaction tr(handle);
    if (!tr.Begin()) return DbWrite::Failed;
    // The group row goes first: when it is gone or the delete fails, CliGrp and Magazzino are
    // never touched.
    const DbWrite group = WriteRows(handle, Utf8("delete from Gruppi where RIF=" + Num(rif)));
    if (group != DbWrite::Done) return group;
    // Any failing step, or a failing commit, gives Failed.
    if (!Run(handle, "delete from CliGrp where NGRUPPO=" + Num(rif)) ||
        !Run(handle, "update Magazzino set GRUPPO=0 where GRUPPO=" + Num(rif)) || !tr.Commit())
        return DbWrite::Failed;
    return DbWrite::Done;
}

WarehouseOptions ReadWarehouseOptions(wxConfigBase* config) {
    WarehouseOptions o;
    // Missing keys give the defaults: 0 for the four choices, 1.0 for the factors.
    o.MG_ORD = static_cast<int>(config->ReadLong("/Settings/MG_ORD", 0));
    o.MG_VAL = static_cast<int>(config->ReadLong("/Settings/MG_VAL", 0));
    o.MG_CAL = static_cast<int>(config->ReadLong("/Settings/MG_CAL", 0));
    o.MG_MAR = static_cast<int>(config->ReadLong("/Settings/MG_MAR", 0));
    o.VL_FRA = config->ReadDouble("/Settings/VL_FRA", 1.0);
    o.VL_EUR = config->ReadDouble("/Settings/VL_EUR", 1.0);
    o.VL_DOL = config->ReadDouble("/Settings/VL_DOL", 1.0);
    return o;
}

void WriteWarehouseOptions(wxConfigBase* config, const WarehouseOptions& o) {
    config->Write("/Settings/MG_ORD", static_cast<long>(o.MG_ORD));
    config->Write("/Settings/MG_VAL", static_cast<long>(o.MG_VAL));
    config->Write("/Settings/MG_CAL", static_cast<long>(o.MG_CAL));
    config->Write("/Settings/MG_MAR", static_cast<long>(o.MG_MAR));
    using money::TypedValue;
    config->Write("/Settings/VL_FRA", TypedValue(o.VL_FRA, kFactorDecimals));
    config->Write("/Settings/VL_EUR", TypedValue(o.VL_EUR, kFactorDecimals));
    config->Write("/Settings/VL_DOL", TypedValue(o.VL_DOL, kFactorDecimals));
    // Flush pushes the written values to the store at once.
    config->Flush();
}

// Three pieces give 50 + 35 * 2 = 120; zero or one piece give 50.
int PriceListLineHeight(int pieces) { return 50 + 35 * (pieces > 1 ? pieces - 1 : 0); }

std::vector<int> PriceListPageStarts(const std::vector<int>& lineHeights, int pageHeight) {
    std::vector<int> starts{0};
    int used = 0;
    for (size_t i = 0; i < lineHeights.size(); ++i) {
        used += lineHeights[i];
        // A line that alone exceeds a page stays on the page it starts, never leaving an empty one.
        if (used > pageHeight && static_cast<int>(i) > starts.back()) {
            starts.push_back(static_cast<int>(i));
            used = lineHeights[i];
        }
    }
    starts.push_back(static_cast<int>(lineHeights.size()));
    return starts;
}
