/*
 * Computes per-article statistics from stored document bodies. ListStatDocTypes and
 * ReadStatDocType read types from Documenti, and ProductStatsSql builds the body query.
 * ComputeProductStats streams each body into a ProductStatsTally, which splits the body's fields
 * in place and sums quantities in millionths and amounts in cents per article parameter. It then
 * fetches codes and descriptions from Magazzino, drops articles missing there and sorts the lines.
 * The anonymous-namespace helpers give plain decimal text a fast path and fall back to
 * StatQuantity or DocNumberValue for anything else.
 */
#include "stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dbconfig.h"
#include "dbtext.h"
#include "docbody.h"
#include "doclayout.h"
#include "doctotals.h"
#include "filereplace.h"
#include "listtext.h"
#include "money.h"

namespace {

// Reads three consecutive columns from first. A name failing the documents-table check is cleared,
// so ProductStatsSql later gives an empty statement for it. A NULL FORMATO becomes -1.
StatDocType TypeFromRow(const CSqlVox& q, int first) {
    StatDocType t;
    t.rif = q.GetRowLong(first);
    t.tabella = Text(q, first + 1);
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, t.tabella)) t.tabella.clear();
    t.formato = q.IsNull(first + 2) ? -1 : q.GetRowLong(first + 2);
    return t;
}

// Plain decimal text: an optional sign, digits with at most one point, at least one digit, and
// short enough that converting it can neither overflow nor underflow.
bool PlainDecimal(const char* s, size_t n) {
    if (n == 0 || n > 30) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digit = false, point = false;
    // A lone sign or a lone point fails because digit stays false. "-.5" passes; "1.2.3" fails at
    // the second point.
    for (; i < n; ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digit = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The value of plain decimal text, correctly rounded like the C library's conversion.
double PlainValue(const char* s, size_t n) {
    // std::from_chars does not accept a leading plus, so it is stripped first. Its result is not
    // checked because callers pass only text that PlainDecimal accepted.
    if (s[0] == '+') ++s, --n;
    double value = 0.0;
    std::from_chars(s, s + n, value);
    return value;
}

// A body's hexadecimal field as DecodeDocBody reads it (strtoull, base 16).
long FieldHex(const char* s, size_t n) {
    // Short fields are copied into the stack buffer only to NUL-terminate them for strtoull.
    // strtoull stops at the first non-hex character, so an empty field gives 0, which AddBody
    // treats as a line without article.
    char buffer[64];
    if (n < sizeof buffer) {
        std::memcpy(buffer, s, n);
        buffer[n] = 0;
        return static_cast<long>(std::strtoull(buffer, nullptr, 16));
    }
    return static_cast<long>(std::strtoull(std::string(s, n).c_str(), nullptr, 16));
}

// StatQuantity of a field's UTF-8 text: the same checks on the bytes (a byte of a non-ASCII
// character is never a digit, a sign, a point or a blank, as its character is not).
long long FieldQuantity(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    // Failing text of at most 30 bytes after the blanks gives 0 without building a wxString.
    // Longer text goes through StatQuantity, which skips the leading blanks itself.
    if (!PlainDecimal(s + i, n - i)) {
        if (n - i <= 30) return 0;  // not a decimal number
        return StatQuantity(wxString::FromUTF8(s, n));
    }
    const double value = PlainValue(s + i, n - i);
    // Uses the same limit as StatQuantity. For example, "1.5" becomes 1.5 * 1e6 = 1500000.
    if (std::fabs(value) > 9.0e12) return 0;
    return std::llround(value * 1e6);
}

// DocNumberValue of a field's UTF-8 text: plain decimals directly, anything else through it.
double FieldNumber(const char* s, size_t n) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    size_t b = 0, e = n;
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    // Empty or all-blank text gives 0.0 without calling DocNumberValue. The fallback is given the
    // untrimmed text.
    if (b == e) return 0.0;
    if (PlainDecimal(s + b, e - b)) return PlainValue(s + b, e - b);
    return DocNumberValue(wxString::FromUTF8(s, n));
}

}  // namespace

// With a filter, ARCHIVIO is not looked at. rows is cleared first, so it stays empty when the
// statement fails.
bool ListStatDocTypes(void* handle, long filtro, std::vector<StatDocType>* rows,
                      std::string* error) {
    rows->clear();
    CSqlVox q(handle);
    const std::string sql =
        filtro != 0 ? "select RIF,TABELLA,FORMATO,DICITURA from Documenti where FILTRO=" +
                          std::to_string(filtro) + " order by DICITURA"
                    : std::string(
                          "select RIF,TABELLA,FORMATO,DICITURA from Documenti where "
                          "ARCHIVIO=0 order by DICITURA");
    if (!q.Query(sql) || !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    while (q.FetchRow()) {
        StatDocType t = TypeFromRow(q, 0);
        t.dicitura = Text(q, 3);
        rows->push_back(t);
    }
    return true;
}

DbRead ReadStatDocType(void* handle, long rif, StatDocType* row, std::string* error) {
    CSqlVox q(handle);
    if (!q.Query("select RIF,TABELLA,FORMATO from Documenti where RIF=" + std::to_string(rif)) ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return DbRead::Failed;
    }
    // Only the first row is read. When there is no row, *row is left untouched.
    if (!q.FetchRow()) return DbRead::NotFound;
    *row = TypeFromRow(q, 0);
    return DbRead::Found;
}

std::string ProductStatsSql(const wxString& table, const ProductStatsFilter& filter) {
    // The table name is checked before it is pasted into the statement. The filter adds only
    // digits and formatted dates. For example, byCustomer with ncliente 5 alone gives "select
    // CONTENUTO from DOC_001 where NCLIENTE=5".
    if (!CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, table)) return std::string();
    std::string sql = "select CONTENUTO from " + Utf8(table);
    if (filter.byCustomer || filter.byDate) sql += " where ";
    if (filter.byCustomer) {
        sql += "NCLIENTE=" + std::to_string(filter.ncliente);
        if (filter.byDate) sql += " and ";
    }
    if (filter.byDate) {
        // An invalid bound falls back to today.
        const wxDateTime from = filter.from.IsValid() ? filter.from : wxDateTime::Today();
        const wxDateTime to = filter.to.IsValid() ? filter.to : wxDateTime::Today();
        sql += "DATA >= '" + Utf8(from.Format("%Y-%m-%d")) + "' and DATA <= '" +
               Utf8(to.Format("%Y-%m-%d")) + "'";
    }
    return sql;
}

long long StatQuantity(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // start is taken after the blanks but before the sign, so ToCDouble sees the sign. Trailing
    // blanks or a comma ("1,5") give 0.
    const size_t start = i;
    if (i < text.length() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return 0;
        }
    }
    double value = 0.0;
    if (digits == 0 || !text.Mid(start).ToCDouble(&value) || !std::isfinite(value)) return 0;
    // Beyond this a quantity cannot be carried in millionths.
    if (std::fabs(value) > 9.0e12) return 0;
    return std::llround(value * 1e6);
}

wxString StatQuantityText(long long quantity) {
    if (quantity == 0) return wxString();
    const bool negative = quantity < 0;
    // The negation goes through unsigned, so even the most negative value has a magnitude.
    const unsigned long long q =
        negative ? 0ULL - static_cast<unsigned long long>(quantity) : quantity;
    // For example, 3500000 gives "3" and then frac 500000 gives ".5"; -2000000 gives "-2" with no
    // fraction.
    wxString text = wxString::Format("%s%llu", negative ? "-" : "", q / 1000000ULL);
    unsigned long long frac = q % 1000000ULL;
    if (frac != 0) {
        wxString digits = wxString::Format("%06llu", frac);
        while (digits.EndsWith("0")) digits.RemoveLast();
        text << "." << digits;
    }
    return text;
}

ProductStatsTally::ProductStatsTally(long formato) : m_formato(formato) {}

void ProductStatsTally::AddBody(const wxString& body) {
    // Converts to UTF-8 once and reuses the byte parser.
    const wxScopedCharBuffer utf8 = body.utf8_str();
    AddBody(utf8.data(), utf8.length());
}

void ProductStatsTally::AddBody(const char* body, size_t size) {
    const DocLayout* layout = GetDocLayout(m_formato);
    // Without a layout, or with no columns, the body adds nothing.
    if (!layout || layout->columns <= 0) return;
    // The body's fields in place, as DecodeDocBody reads them: each up to the next line feed,
    // missing ones empty; only the article, quantity and amount fields are looked at.
    const char* p = body;
    const char* const end = body + size;
    auto next = [&](const char** field) -> size_t {
        *field = p;
        if (p >= end) return 0;
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = lf ? lf : end;
        p = lf ? lf + 1 : end;
        return size_t(stop - *field);
    };
    // Each line is a hex parameter, an extra field, then two fields per column, with the text as
    // the second of each pair. For example, quantity column 1 is field 3 of the column fields.
    const int quantityField = 2 * layout->quantity + 1, amountField = 2 * layout->amount + 1;
    const int fields = 2 * layout->columns;
    while (p < end) {
        const char* f;
        size_t n = next(&f);
        const long param = FieldHex(f, n);
        next(&f);  // extra
        const char *quantityText = nullptr, *amountText = nullptr;
        size_t quantityLength = 0, amountLength = 0;
        for (int i = 0; i < fields; ++i) {
            n = next(&f);
            if (i == quantityField) {
                quantityText = f;
                quantityLength = n;
            }
            if (i == amountField) {
                amountText = f;
                amountLength = n;
            }
        }
        // Lines without an article are skipped only after all their fields are consumed, so the
        // next line starts at its parameter.
        if (param == 0) continue;
        long long quantity = FieldQuantity(quantityText, quantityLength);
        // A zero or unreadable quantity counts as one piece, 1000000 millionths.
        if (quantity == 0) quantity = 1000000;
        const long long cents = money::Cents(FieldNumber(amountText, amountLength));
        // m_index maps the article to its position in m_lines: lookup is hashed while the lines
        // keep the order of first appearance.
        auto found = m_index.find(param);
        if (found == m_index.end()) {
            found = m_index.emplace(param, m_lines.size()).first;
            ProductStatLine added;
            added.rif = param;
            m_lines.push_back(added);
        }
        ProductStatLine& total = m_lines[found->second];
        total.quantity += quantity;
        total.cents += cents;
    }
}

StatsResult ComputeProductStats(void* handle, const wxString& table, long formato,
                                const ProductStatsFilter& filter, bool byDescription,
                                std::vector<ProductStatLine>* lines) {
    lines->clear();
    const std::string select = ProductStatsSql(table, filter);
    // The layout is checked before any statement is sent.
    if (select.empty() || !GetDocLayout(formato)) return StatsResult::NoType;

    ProductStatsTally tally(formato);
    {
        // The rows one at a time as they arrive: the memory stays flat however many documents
        // the type holds.
        CSqlVox q(handle);
        if (!q.QueryEachRow(select, [&] {
                // The raw CONTENUTO bytes go straight to the tally without a wxString.
                tally.AddBody(q.GetRow(0), q.GetRowLength(0));
                return true;
            }))
            return StatsResult::Failed;
    }

    // The tally's lines are taken by mutable reference so codes and descriptions are filled in
    // place.
    std::vector<ProductStatLine>& found = tally.Lines();
    // When no article was found, no lookup is sent and lines stays empty.
    if (!found.empty()) {
        std::string sql = "select RIF,CODICE,ARTICOLO from Magazzino where RIF in (";
        for (size_t i = 0; i < found.size(); ++i) {
            if (i) sql += ',';
            sql += std::to_string(found[i].rif);
        }
        sql += ")";
        CSqlVox q(handle);
        if (!q.Query(sql) || !q.StoreResult()) return StatsResult::Failed;
        std::unordered_map<long, std::pair<wxString, wxString>> articles;
        while (q.FetchRow()) articles[q.GetRowLong(0)] = {Text(q, 1), Text(q, 2)};
        for (ProductStatLine& line : found) {
            auto a = articles.find(line.rif);
            // Articles missing from Magazzino are dropped. The rest enter lines in order of first
            // appearance, which the stable sort then relies on.
            if (a == articles.end()) continue;
            line.codice = a->second.first;
            line.articolo = a->second.second;
            lines->push_back(line);
        }
    }
    // Upper-case keys: a lower-case code sorts among upper-case ones as if it were upper case.
    std::vector<std::pair<wxString, size_t>> keys;
    keys.reserve(lines->size());
    // The member pointer picks articolo or codice. For example, "a11" keys as "A11" and sorts
    // before "B10".
    for (size_t i = 0; i < lines->size(); ++i)
        keys.emplace_back(
            ((*lines)[i].*(byDescription ? &ProductStatLine::articolo : &ProductStatLine::codice))
                .Upper(),
            i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.Cmp(b.first) < 0; });
    // The lines are copied in key order into a new vector, which then replaces lines.
    std::vector<ProductStatLine> sorted;
    sorted.reserve(lines->size());
    for (const auto& k : keys) sorted.push_back((*lines)[k.second]);
    lines->swap(sorted);
    return StatsResult::Ok;
}

bool WriteProductStatsFile(int fd, const std::vector<std::vector<wxString>>& rows) {
    // The whole export is built in memory and written with one call, so the header is written only
    // together with the rows.
    std::string text = Utf8(L"Codice\tArticolo\tQuantit\u00e0\r\n");
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) text += '\t';
            // Each row writes as many fields as it holds; ExportFieldText is applied to every one.
            text += ExportFieldText(Utf8(row[i]));
        }
        text += "\r\n";
    }
    return WriteWholeFile(fd, text);
}
