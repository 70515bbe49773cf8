#include "docpricing.h"

#include <wx/config.h>

#include <cmath>

#include "doclayout.h"
#include "doctotals.h"
#include "sqlvox.h"
#include "utils.h"

LinePrice ComputeLinePrice(double prezzo, double listino, const ArticleRule& rule, double factor,
                           bool roundFrancs, long formato) {
    LinePrice result;
    const bool fromList = rule.selcal == 1;
    const bool percent = rule.calcolo == 1;
    const double base = fromList ? listino : prezzo;
    const double m = rule.margine;
    auto rounded = [roundFrancs](double v) { return roundFrancs ? CorrectMoney(v) : v; };

    if (!fromList) {
        result.price = rounded((percent ? base + base / 100.0 * m : base + m) / factor);
    } else if (!percent) {
        result.price = rounded((base - m) / factor);
    } else {
        result.price = base / factor;
        const DocLayout* layout = GetDocLayout(formato);
        if (layout && layout->discount >= 0) {
            result.toDiscount = true;
            result.discount = m;
        } else {
            result.price = result.price - result.price / 100.0 * m;
        }
    }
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
    if (!config || !config->Read(key, &factor, 1.0)) return 1.0;
    return std::isfinite(factor) && factor > 0.0 ? factor : 1.0;
}

ArticleLookup FindArticle(void* handle, const wxString& code, long categoria, ArticleRow* row) {
    if (categoria < 0 || categoria > 3) return ArticleLookup::Failed;
    const wxString sql = wxString::Format(
        wxS("select RIF,CODICE,ARTICOLO,PREZZO,CALCOLO,CAT_%ld,UM,GRUPPO,LISTINO,SELCAL "
            "from Magazzino where lower(CODICE)=lower(E'%s') order by RIF limit 1"),
        categoria, SQLString(code));
    CSqlVox q(handle);
    if (!q.Query(std::string(sql.utf8_str())) || !q.StoreResult()) return ArticleLookup::Failed;
    if (!q.FetchRow()) return ArticleLookup::NotFound;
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

bool FindCustomerGroupRule(void* handle, long ncliente, long gruppo, ArticleRule* rule) {
    const wxString sql = wxString::Format(
        wxS("select SELCAL,CALCOLO,MARGINE from CliGrp where NCLIENTE=(%ld) and NGRUPPO=(%ld) "
            "order by RIF limit 1"),
        ncliente, gruppo);
    CSqlVox q(handle);
    if (!q.Query(std::string(sql.utf8_str())) || !q.StoreResult() || !q.FetchRow()) return false;
    rule->selcal = q.GetRowLong(0);
    rule->calcolo = q.GetRowLong(1);
    rule->margine = q.GetRowDouble(2);
    return true;
}

ArticleLookup PriceArticle(void* handle, const wxString& code, const KobPanelData& data,
                           double factor, PricedArticle* out) {
    *out = PricedArticle();
    ArticleRow article;
    const ArticleLookup found = FindArticle(handle, code, data.CATEGORIA, &article);
    if (found != ArticleLookup::Found) return found;

    ArticleRule rule = article.rule;
    FindCustomerGroupRule(handle, data.NCLIENTE, article.gruppo, &rule);
    const LinePrice price = ComputeLinePrice(article.prezzo, article.listino, rule, factor,
                                             data.VALUTA == 0, data.FORMATO);

    out->rif = article.rif;
    out->cells.push_back({1, article.codice});
    out->cells.push_back({2, article.articolo});
    if (price.toDiscount) out->cells.push_back({4, DocNumberText(price.discount, 6)});
    const wxString priceText = DocNumberText(price.price, 2);
    if (data.FORMATO == 1) {
        out->cells.push_back({3, article.um});
        out->cells.push_back({5, priceText});
    } else {
        out->cells.push_back({3, priceText});
    }
    return ArticleLookup::Found;
}
