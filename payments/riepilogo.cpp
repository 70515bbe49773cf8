#include "riepilogo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "dbconfig.h"
#include "dbjob.h"
#include "dbtext.h"
#include "doclist.h"
#include "docstore.h"
#include "sqlvox.h"

namespace {

wxString Iso(const wxDateTime& d) { return d.Format(L"'%Y-%m-%d'"); }

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(); }

bool Run(CSqlVox& q, const wxString& sql) { return q.Query(Utf8(sql)) && q.StoreResult(); }

// A document type as the summary needs it.
struct RieType {
    long rif = 0, riflink = 0;
    wxString dicitura, tabella, tabcnt;
    bool creditor = false, noRiepilogo = false;
    long archivio = 0;
};

const char* const kTypesSql =
    "select RIF,RIFLINK,DICITURA,TABELLA,TABCNT,TMOV,NORIEPILOGO,ARCHIVIO from Documenti";
const char* const kAccountsSql = "select RIF,CONTO from Conti order by CONTO";

// The document types; false, with what the server said in *error (may be null), when they
// cannot be read.
bool ReadTypes(void* handle, std::vector<RieType>& types, std::string* error = nullptr) {
    CSqlVox q(handle);
    if (!q.Query(kTypesSql) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    while (q.FetchRow()) {
        RieType t;
        t.rif = q.GetRowLong(0);
        t.riflink = q.GetRowLong(1);
        t.dicitura = Text(q, 2);
        t.tabella = Text(q, 3);
        t.tabcnt = Text(q, 4);
        t.creditor = q.GetRowBool(5);
        t.noRiepilogo = q.GetRowBool(6);
        t.archivio = q.GetRowLong(7);
        types.push_back(std::move(t));
    }
    return true;
}

// x * 100 rounded half away from zero as a bigint, exactly as llround does it on the client:
// the whole part of |x * 100|, plus one when the rest is at least a half. An amount beyond what
// a bigint of cents holds stays at 9.2e18 cents, far beyond the bound of amounts (the client
// likewise keeps it at the edge of 64 bits), instead of failing the whole statement. Sums of
// these bigints are numeric on the server: exact, never wrapped, read with Total::OfDigits.
std::string CentsSql(const std::string& x) {
    const std::string p = "least(abs((" + x + ")*100::float8),9.2e18::float8)";
    return "(sign(" + x + ")*(floor(" + p + ")+(" + p + "-floor(" + p + ")>=0.5)::int))::bigint";
}

// A sum of whole cents the server sent; a missing sum (NULL) counts as 0.
money::Total SumOf(const CSqlVox& q, int col) {
    money::Total sum;
    money::Total::OfDigits(std::string_view(q.GetRow(col), q.GetRowLength(col)), &sum);
    return sum;
}

// The registrations of one table in the period: Dare and Avere over all of them and per account.
struct TableTotals {
    money::Total dare, avere;
    std::unordered_map<long, std::pair<money::Total, money::Total>> byAccount;  // RIFCNT: d, a
};

// Sum of the registrations of one table in the period per account and direction, in cents.
std::string TableTotalsSql(const std::string& tabcnt, long valuta, const std::string& period) {
    return "select RIFCNT,coalesce(TMOV,false),sum(" + CentsSql("IMPORTO") + ") from " + tabcnt +
           " where VALUTA=" + std::to_string(valuta) + " and " + period + " group by 1,2";
}

// Null, with what the server said in *error, when they cannot be read.
std::unique_ptr<TableTotals> ReadTableTotals(void* handle, const std::string& tabcnt, long valuta,
                                             const std::string& period, std::string* error) {
    CSqlVox q(handle);
    if (!q.Query(TableTotalsSql(tabcnt, valuta, period)) || !q.StoreResult()) {
        *error = q.GetError();
        return nullptr;
    }
    auto totals = std::make_unique<TableTotals>();
    while (q.FetchRow()) {
        const bool debit = q.GetRowBool(1);
        const money::Total cents = SumOf(q, 2);
        (debit ? totals->dare : totals->avere) += cents;
        if (q.IsNull(0)) continue;
        auto& account = totals->byAccount[q.GetRowLong(0)];
        (debit ? account.first : account.second) += cents;
    }
    return totals;
}

// The documents of a type dated up to the end that are still open then, in date order, each
// with its open amount (kind 0), and one closing row (kind 1) with the sum of the deductions:
// what is left unpaid on documents marked paid whose last payment falls on or after the start.
// Payments are the type's registrations in its own direction up to the end, whatever their
// currency, summed in whole cents. Columns: kind, NKOB, date as shown, day number, NIVA, CLIENTE,
// amount in cents (numeric: exact however large).
std::string OpenDocumentsSql(const RieType& t, long valuta, const std::string& from,
                             const std::string& to) {
    return "with p as (select NKOB,max(DATA) as LAST,sum(" + CentsSql("IMPORTO") +
           ") as PAID from " + Utf8(t.tabcnt) + " where TMOV=" + (t.creditor ? "true" : "false") +
           " and DATA <= " + to +
           " group by NKOB), "
           "d as (select x.NKOB,x.DATA,x.NIVA,x.CLIENTE,coalesce(x.PAGATO,false) as PAGATO," +
           CentsSql("coalesce(x.ACCONTO,0)") + " as ACC," + CentsSql("coalesce(x.TOTALE,0)") +
           " as TOT,coalesce(p.PAID,0) as PAID,coalesce(p.LAST >= " + from +
           ",false) as RECENT from " + Utf8(t.tabella) +
           " x left join p on p.NKOB=x.NKOB where x.VALUTA=" + std::to_string(valuta) +
           " and x.DATA <= " + to +
           ") "
           "select 0 as KIND,NKOB,to_char(DATA,'DD.MM.YYYY'),DATA-date '2000-01-01' as DAY,NIVA,"
           "CLIENTE,TOT-PAID from d where (ACC>PAID or not PAGATO) and TOT-PAID>0 "
           "union all select 1,null,null,null,null,null,coalesce(sum(TOT-PAID),0) from d "
           "where ACC<=PAID and PAGATO and RECENT order by KIND,DAY,NKOB";
}

}  // namespace

std::vector<std::string> RiepilogoStatements(void* handle, const RieInput& in) {
    std::vector<std::string> sql{kTypesSql};
    std::vector<RieType> types;
    if (!ReadTypes(handle, types)) return sql;
    const std::string from = Utf8(Iso(in.from)), to = Utf8(Iso(in.to));
    const std::string period = "DATA >= " + from + " and DATA <= " + to;
    std::vector<std::string> tables;
    for (const RieType& t : types) {
        if (t.noRiepilogo && t.archivio != 0) continue;
        if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t.tabcnt)) continue;
        const std::string name = Utf8(t.tabcnt);
        if (std::find(tables.begin(), tables.end(), name) != tables.end()) continue;
        tables.push_back(name);
        sql.push_back(TableTotalsSql(name, in.valuta, period));
    }
    sql.push_back(kAccountsSql);
    for (const RieType& t : types)
        if (!t.noRiepilogo && CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.tabella) &&
            CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t.tabcnt))
            sql.push_back(OpenDocumentsSql(t, in.valuta, from, to));
    return sql;
}

wxString RieVatNumber(const wxString& niva) {
    if (niva.length() != 12) return niva;
    return niva.Mid(0, 3) + L"-" + niva.Mid(3, 3) + L"." + niva.Mid(6, 3) + L"." + niva.Mid(9, 3);
}

size_t RieOrderByDate(const std::vector<RieDocLine>& lines, const wxDateTime& date, size_t start) {
    size_t i = start;
    for (; i < lines.size(); ++i) {
        if (lines[i].title) break;
        wxDateTime there;
        wxString::const_iterator end;
        if (there.ParseFormat(lines[i].data, L"%d.%m.%Y", &end) && date.IsValid() &&
            date.IsEarlierThan(there))
            break;
    }
    return i;
}

RieResult ComputeRiepilogo(void* handle, const RieInput& in, const std::atomic<bool>* cancel) {
    RieResult r;
    // The first statement that fails ends the computation: what it would have read must not
    // pass for nothing (a type without registrations, an account at 0, no open documents).
    auto fail = [&](const std::string& error) {
        if (Cancelled(cancel)) {
            r.cancelled = true;  // the server stopped the statement as the user asked
        } else {
            r.failed = true;
            r.error = wxString::FromUTF8(error);
        }
    };
    const std::string from = Utf8(Iso(in.from)), to = Utf8(Iso(in.to));
    const std::string period = "DATA >= " + from + " and DATA <= " + to;

    // The document types, read once.
    std::vector<RieType> types;
    std::unordered_map<long, size_t> typeByRif;
    std::string error;
    if (!ReadTypes(handle, types, &error)) {
        fail(error);
        return r;
    }
    for (size_t i = 0; i < types.size(); ++i) typeByRif.emplace(types[i].rif, i);

    // Registration totals of the period per registrations table, by account and direction: one
    // statement per table serves both the type lines and the account balances. Read for every
    // type that is listed or active.
    std::unordered_map<std::string, std::unique_ptr<TableTotals>> totals;
    for (const RieType& t : types) {
        if (t.noRiepilogo && t.archivio != 0) continue;
        if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t.tabcnt)) continue;
        const std::string name = Utf8(t.tabcnt);
        if (totals.count(name) != 0) continue;
        std::unique_ptr<TableTotals> read =
            ReadTableTotals(handle, name, in.valuta, period, &error);
        if (!read) {
            fail(error);
            return r;
        }
        totals.emplace(name, std::move(read));
    }
    auto totalsOf = [&](const wxString& tabcnt) -> const TableTotals* {
        if (!CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, tabcnt)) return nullptr;
        auto found = totals.find(Utf8(tabcnt));
        return found == totals.end() ? nullptr : found->second.get();
    };

    // Type lines of the types that take part in summaries, in ascending order of their
    // description without regard to case, equal ones in the order the server gave them.
    for (const RieType& t : types) {
        if (t.noRiepilogo) continue;
        RieGloLine line{t.rif, t.dicitura};
        if (const TableTotals* tt = totalsOf(t.tabcnt)) {
            line.dare = tt->dare;
            line.avere = tt->avere;
        }
        r.glo.push_back(std::move(line));
    }
    std::stable_sort(r.glo.begin(), r.glo.end(), [](const RieGloLine& a, const RieGloLine& b) {
        return a.text.CmpNoCase(b.text) < 0;
    });

    // Balances of the own accounts over all active types.
    {
        CSqlVox q(handle);
        if (!q.Query(kAccountsSql) || !q.StoreResult()) {
            fail(q.GetError());
            return r;
        }
        r.glo.push_back({-1, L"STATO DEI CONTI"});
        std::vector<const TableTotals*> active;
        for (const RieType& t : types)
            if (t.archivio == 0)
                if (const TableTotals* tt = totalsOf(t.tabcnt)) active.push_back(tt);
        while (q.FetchRow()) {
            const long account = q.GetRowLong(0);
            money::Total dare, avere;
            for (const TableTotals* tt : active) {
                auto a = tt->byAccount.find(account);
                if (a == tt->byAccount.end()) continue;
                dare += a->second.first;
                avere += a->second.second;
            }
            RieGloLine line{0, Text(q, 1)};
            const money::Total net = avere - dare;
            if (net.Cents() > 0)
                line.avere = net;
            else
                line.dare = dare - avere;
            r.glo.push_back(std::move(line));
        }
    }
    r.glo.push_back({-1, L"DEDUZIONI - SCOPERTI"});

    // Deductions and open amounts of the listed types, their documents up to the end.
    money::Total creOpen, debOpen, creDed, debDed;
    const wxString ownNiva = RieVatNumber(in.ownNiva);
    std::vector<std::pair<long, RieDocLine>> debtors;  // day number and line, in walk order
    size_t start = 0;
    const size_t typeLines = r.glo.size();
    for (size_t i = 0; i < typeLines; ++i) {
        if (Cancelled(cancel)) {
            r.cancelled = true;
            return r;
        }
        if (r.glo[i].param <= 0) continue;
        auto found = typeByRif.find(r.glo[i].param);
        if (found == typeByRif.end()) continue;
        const RieType& t = types[found->second];
        if (t.creditor) {
            RieDocLine title;
            title.title = true;
            title.data = t.dicitura;
            r.cre.push_back(title);
            start = r.cre.size();
        } else {
            start = 0;
        }
        money::Total open, deductions;
        CSqlVox q(handle);
        if (CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.tabella) &&
            CDBConfig::IsDocTableName(CDBConfig::CNT_TABLE, t.tabcnt)) {
            if (!Run(q, wxString::FromUTF8(OpenDocumentsSql(t, in.valuta, from, to)))) {
                fail(q.GetError());
                return r;
            }
            while (q.FetchRow()) {
                if (Cancelled(cancel)) {
                    r.cancelled = true;
                    return r;
                }
                const money::Total amount = SumOf(q, 6);
                if (q.GetRowLong(0) == 1) {
                    deductions += amount;
                    continue;
                }
                open += amount;
                RieDocLine line;
                line.data = Text(q, 2);
                line.numero = DocumentNumberText(t.riflink, q.GetRowLong(1));
                line.niva = t.creditor ? RieVatNumber(Text(q, 4)) : ownNiva;
                line.cliente = Text(q, 5);
                line.importo = amount;
                // The statement returns them in date order.
                if (t.creditor)
                    r.cre.push_back(std::move(line));
                else
                    debtors.emplace_back(q.GetRowLong(3), std::move(line));
            }
        }
        if (t.creditor) {
            creOpen += open;
            creDed += deductions;
            // The previous creditor type's title with no document under it goes.
            if (start >= 2 && r.cre[start - 2].title) r.cre.erase(r.cre.begin() + (start - 2));
        } else {
            debOpen += open;
            debDed += deductions;
        }
    }
    if (Cancelled(cancel)) {
        r.cancelled = true;
        return r;
    }
    // The debtor types merge in one date order; on equal dates the earlier type comes first.
    std::stable_sort(debtors.begin(), debtors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    r.deb.reserve(debtors.size());
    for (auto& d : debtors) r.deb.push_back(std::move(d.second));
    if (r.cre.size() > 1 && r.cre.back().title) r.cre.pop_back();
    r.glo.push_back({0, L"Deduzioni", creDed, debDed});
    r.glo.push_back({0, L"Scoperti", creOpen, debOpen});
    return r;
}

wxString RieTxt(int list, const std::vector<RieTxtLine>& lines) {
    wxString out;
    switch (list) {
        case 1:
            out = L"Descrizione\tDare\tAvere\r\n";
            break;
        case 2:
            out = L"Data\tN° Documento\tN° IVA\tNome Creditore\tImporto\r\n";
            break;
        default:
            out = L"Data\tN° Documento\tN° IVA\tNome Debitore\tImporto\r\n";
            break;
    }
    for (const RieTxtLine& line : lines) {
        if (line.cells.empty() || line.cells[0].empty()) continue;
        if (line.title) {
            out += L"\r\n" + ExportFieldText(line.cells[0]) + L"\r\n";
            continue;
        }
        wxString row;
        for (size_t c = list == 1 ? 1 : 0; c < line.cells.size(); ++c)
            row += (row.empty() && c == (list == 1 ? 1u : 0u) ? L"" : L"\t") +
                   ExportFieldText(line.cells[c]);
        out += row + L"\r\n";
    }
    return out;
}

void* RieConnectLike(void* handle) { return CDbJob::ConnectLike(handle); }

RieWorker::RieWorker(Connector connect, RieInput input, Done done)
    : m_input(std::move(input)),
      m_done(std::move(done)),
      m_job(
          [this, connect = std::move(connect)] {
              void* handle = connect ? connect() : nullptr;
              if (!handle) {
                  // Runs on the worker's thread, where the client library keeps its reason.
                  m_result.failed = true;
                  m_result.error = wxString::FromUTF8(CSqlVox::LastConnectError());
              }
              return handle;
          },
          [this](void* handle, const std::atomic<bool>& cancel) {
              if (beforeCompute && !cancel) beforeCompute(handle);
              m_result = ComputeRiepilogo(handle, m_input, &cancel);
          },
          [this] {
              if (m_job.CancelRequested()) m_result.cancelled = true;
              if (m_done) m_done();
          }) {}
