/*
 * Prices a document line from an article code. PriceArticle finds the Magazzino row with
 * FindArticle, then PriceFoundArticle lets the customer's CliGrp rule replace the article's own
 * rule, has ComputeLinePrice turn base, margin and currency factor into whole cents, and lists the
 * cells to write. ComputeLinePrice holds every value as whole units of money::kScale and divides
 * once. The price is therefore rounded only at the end, and an overflow becomes TooLarge rather
 * than a wrong price.
 */
#include "docpricing.h"

#include <wx/config.h>

#include <cmath>

#include "doclayout.h"
#include "doctotals.h"
#include "listtext.h"
#include "money.h"
#include "sqlvox.h"
#include "utils.h"

namespace {

using money::Wide;

// n / d rounded half away from zero to whole cents within the bound; false on overflow.
bool Quotient(Wide n, Wide d, Wide* cents) {
    // A zero divisor is refused like an overflow: there is no price.
    if (d == 0) return false;
    const Wide q = money::detail::DivRound(n, d);
    if (q > money::kMaxCents || q < -money::kMaxCents) return false;
    *cents = q;
    return true;
}

bool Product(Wide a, Wide b, Wide* out) { return !__builtin_mul_overflow(a, b, out); }

}  // namespace

LinePrice ComputeLinePrice(double prezzo, double listino, const ArticleRule& rule, double factor,
                           bool roundFrancs, long formato) {
    LinePrice result;
    const bool fromList = rule.selcal == 1;
    const bool percent = rule.calcolo == 1;
    money::Exact base, margin, f;
    // An input that does not convert, or a factor not above 0, gives no price; the caller sees it
    // as tooLarge.
    if (!money::FromDouble(fromList ? listino : prezzo, &base) ||
        !money::FromDouble(rule.margine, &margin) || !money::FromDouble(factor, &f) ||
        f.units <= 0) {
        result.tooLarge = true;
        return result;
    }
    // All values are whole numbers of units of 10^-9 (S): the price in cents is one fraction,
    // rounded once.
    const Wide S = money::kScale;
    const Wide b = base.units, m = margin.units;
    Wide n = 0, d = 0, cents = 0;
    bool fiveCentimes = roundFrancs;
    bool ok = true;
    // The scale cancels between numerator and divisor, so the factor 100 yields cents. Amount
    // margin, purchase 12.50 plus 2.00, factor 1: (12.5e9 + 2e9) x 100 / 1e9 = 1450 cents.
    // Percentage, purchase 10.00 with 15, factor 1: 10e9 x 115e9 / (1e9 x 1e9) = 1150 cents.
    if (!percent) {
        // (base +- margin) / factor
        ok = Product(fromList ? b - m : b + m, 100, &n);
        d = f.units;
    } else if (!fromList) {
        // base x (100 + margin) / 100 / factor
        ok = Product(b, 100 * S + m, &n) && Product(S, f.units, &d);
    } else {
        fiveCentimes = false;
        const DocLayout* layout = GetDocLayout(formato);
        // T1 and T4 have a discount column; T2, T3 and an unknown FORMATO take the reduction into
        // the price instead.
        if (layout && layout->discount >= 0) {
            // base / factor; the margin becomes the line's discount
            result.toDiscount = true;
            result.discount = rule.margine;
            ok = Product(b, 100, &n);
            d = f.units;
        } else {
            // base / factor x (100 - margin) / 100
            ok = Product(b, 100 * S - m, &n) && Product(S, f.units, &d);
        }
    }
    if (!ok || !Quotient(n, d, &cents)) {
        // Reset, so that a failed result carries no toDiscount or discount from the branches
        // above.
        result = LinePrice();
        result.tooLarge = true;
        return result;
    }
    result.cents = static_cast<long long>(cents);
    // The 5-centime rounding works on the cents already rounded.
    if (fiveCentimes) result.cents = money::FiveCentimes(result.cents);
    result.price = money::AmountOfCents(result.cents);
    return result;
}

double CurrencyFactor(long valuta, wxConfigBase* config) {
    const wchar_t* key = nullptr;
    switch (valuta) {
        case 0:
            key = L"/Settings/VL_FRA";
            break;
        case 1:
            key = L"/Settings/VL_EUR";
            break;
        case 2:
            key = L"/Settings/VL_DOL";
            break;
        default:
            return 1.0;
    }
    double factor = 1.0;
    // A missing config or key gives 1.0, and so does a stored value that is NaN, infinite, 0 or
    // negative.
    if (!config || !config->Read(key, &factor, 1.0)) return 1.0;
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

ArticleLookup FindArticle(void* handle, const wxString& code, long categoria, ArticleRow* row,
                          std::string* error) {
    // categoria goes into the column name CAT_%ld, so only 0..3 name an existing column.
    if (categoria < 0 || categoria > 3) return ArticleLookup::Failed;
    // Using lower on both sides ignores letter case. When codes differ only in case, order by RIF
    // limit 1 takes the lowest RIF.
    const wxString sql = wxString::Format(
        wxS("select RIF,CODICE,ARTICOLO,PREZZO,CALCOLO,CAT_%ld,UM,GRUPPO,LISTINO,SELCAL "
            "from Magazzino where lower(CODICE)=lower(E'%s') order by RIF limit 1"),
        categoria, SQLString(code));
    CSqlVox q(handle);
    switch (SelectRow(q, std::string(sql.utf8_str()))) {
        case DbRead::Found:
            break;
        case DbRead::NotFound:
            return ArticleLookup::NotFound;
        case DbRead::Failed:
            if (error) *error = q.GetError();
            return ArticleLookup::Failed;
    }
    row->rif = q.GetRowLong(0);
    row->codice = wxString::FromUTF8(q.GetRow(1));
    row->articolo = wxString::FromUTF8(q.GetRow(2));
    row->prezzo = q.GetRowDouble(3);
    row->rule.calcolo = q.GetRowLong(4);
    row->rule.margine = q.GetRowDouble(5);
    row->um = wxString::FromUTF8(q.GetRow(6));
    row->gruppo = q.GetRowLong(7);
    row->listino = q.GetRowDouble(8);
    row->rule.selcal = q.GetRowLong(9);
    return ArticleLookup::Found;
}

DbRead FindCustomerGroupRule(void* handle, long ncliente, long gruppo, ArticleRule* rule,
                             std::string* error) {
    // A document without a customer has no customer's rule to read.
    if (ncliente == 0) return DbRead::NotFound;
    const wxString sql = wxString::Format(
        wxS("select SELCAL,CALCOLO,MARGINE from CliGrp where NCLIENTE=(%ld) and NGRUPPO=(%ld) "
            "order by RIF limit 1"),
        ncliente, gruppo);
    CSqlVox q(handle);
    const DbRead read = SelectRow(q, std::string(sql.utf8_str()));
    // error is set only for Failed and rule only for Found, so NotFound keeps the article's own
    // rule.
    if (read == DbRead::Failed && error) *error = q.GetError();
    if (read != DbRead::Found) return read;
    rule->selcal = q.GetRowLong(0);
    rule->calcolo = q.GetRowLong(1);
    rule->margine = q.GetRowDouble(2);
    return read;
}

ArticleLookup PriceArticle(void* handle, const wxString& code, const KobPanelData& data,
                           double factor, PricedArticle* out, std::string* error) {
    *out = PricedArticle();
    ArticleRow article;
    const ArticleLookup found = FindArticle(handle, code, data.CATEGORIA, &article, error);
    if (found != ArticleLookup::Found) return found;
    return PriceFoundArticle(handle, article, data, factor, out, error);
}

ArticleLookup PriceFoundArticle(void* handle, const ArticleRow& article, const KobPanelData& data,
                                double factor, PricedArticle* out, std::string* error) {
    *out = PricedArticle();
    // A failed CliGrp read stops here before any pricing; VALUTA 0 turns on 5-centime rounding in
    // the call below.
    ArticleRule rule = article.rule;
    if (FindCustomerGroupRule(handle, data.NCLIENTE, article.gruppo, &rule, error) ==
        DbRead::Failed)
        return ArticleLookup::Failed;
    const LinePrice price = ComputeLinePrice(article.prezzo, article.listino, rule, factor,
                                             data.VALUTA == 0, data.FORMATO);
    if (price.tooLarge) return ArticleLookup::TooLarge;

    out->rif = article.rif;
    // Cells go in this order: code 1, description 2, discount 4 only when the margin became a
    // discount, then unit 3 and price 5 in T2, or price 3 elsewhere. T2 has no discount column, so
    // it never gets cell 4.
    out->cells.push_back({1, article.codice});
    out->cells.push_back({2, article.articolo});
    if (price.toDiscount) out->cells.push_back({4, DocNumberText(price.discount, 6)});
    const wxString priceText = TextOfCents(price.cents);
    if (data.FORMATO == 1) {
        out->cells.push_back({3, article.um});
        out->cells.push_back({5, priceText});
    } else {
        out->cells.push_back({3, priceText});
    }
    return ArticleLookup::Found;
}
