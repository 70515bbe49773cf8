// Article lookup and line pricing of the document editor.
//
// A code typed into a line is looked up in Magazzino (exact apart from letter case); the line
// then gets the article's code as stored, its description, its unit (layout T2) and a unit price
// from its purchase or list price, the margin rule of the customer's discount category or of the
// customer's margin group (CliGrp, which takes precedence), and the currency factor of the
// document currency, by which the price is divided.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "kobpaneldata.h"
#include "sqlvox.h"

class wxConfigBase;

// A margin rule. selcal: 0 the price base is the purchase price PREZZO and a margin is added,
// 1 the list price LISTINO and a discount is taken off. calcolo: 0 the margin is an amount,
// 1 a percentage.
struct ArticleRule {
    long selcal = 0;
    long calcolo = 0;
    double margine = 0.0;
};

struct LinePrice {
    long long cents = 0;      // unit price in whole cents
    double price = 0.0;       // the same as an amount
    bool toDiscount = false;  // the margin goes into the line's discount column instead
    double discount = 0.0;    // that discount in percent
    // The price (or a value it is made of) is beyond what whole cents in 64 bits hold, or the
    // factor is not above 0: there is no price.
    bool tooLarge = false;
};

// The unit price by the rule: base (LISTINO for selcal 1, else PREZZO) plus or minus the margin,
// divided by factor. The exact decimal result is rounded once, half away from zero, to cents, and
// to 5 centimes when roundFrancs, except for a list price with a percentage, which is never
// rounded to 5 centimes: in a layout with a discount column (T1, T4) that percentage becomes the
// line discount and the price stays the list price, elsewhere the price is reduced by it.
LinePrice ComputeLinePrice(double prezzo, double listino, const ArticleRule& rule, double factor,
                           bool roundFrancs, long formato);

// The currency factor of VALUTA from the settings VL_FRA (0), VL_EUR (1), VL_DOL (2), default
// 1.0; 1.0 for any other currency and for a stored factor that is not above 0 (a price cannot
// be divided by it).
double CurrencyFactor(long valuta, wxConfigBase* config);

struct ArticleRow {
    long rif = 0;
    wxString codice;
    wxString articolo;
    wxString um;
    double prezzo = 0.0;
    double listino = 0.0;
    long gruppo = 0;
    ArticleRule rule;  // the article's own rule; its margin is the column CAT_<categoria>
};

// TooLarge: the article was found but its price is beyond the bound of whole cents.
enum class ArticleLookup { Found, NotFound, Failed, TooLarge };

// Looks the code up in Magazzino, the first row by RIF when several match. Failed when the
// statement fails (what the server said goes into *error, may be null) or categoria is not 0..3
// (there is no margin column for it).
ArticleLookup FindArticle(void* handle, const wxString& code, long categoria, ArticleRow* row,
                          std::string* error = nullptr);

// The customer's rule for an article group from CliGrp: Found replaces *rule; NotFound (the
// customer has no rule for the group) and Failed (what the server said goes into *error, may be
// null) leave it unchanged.
DbRead FindCustomerGroupRule(void* handle, long ncliente, long gruppo, ArticleRule* rule,
                             std::string* error = nullptr);

struct CellWrite {
    short column;
    wxString text;
};

struct PricedArticle {
    long rif = 0;                  // Magazzino.RIF, the line parameter
    std::vector<CellWrite> cells;  // the cells to write into the line, in this order
};

// Looks the code up and prices it for the document (CATEGORIA, NCLIENTE, VALUTA, FORMATO):
// code (column 1) as stored, description (2), unit of measure (3, T2 only), price "%.2lf"
// (5 in T2, else 3) and, where the rule asks for it, the discount "%lf" (4). Rounded to
// 5 centimes when VALUTA is 0. NotFound, Failed and TooLarge leave *out empty. Failed also when the
// customer's rule for the article's group cannot be read: a price without it would be a guess.
// After a failed statement *error (may be null) holds what the server said.
ArticleLookup PriceArticle(void* handle, const wxString& code, const KobPanelData& data,
                           double factor, PricedArticle* out, std::string* error = nullptr);
// PriceArticle of an article FindArticle found with the document's CATEGORIA: Found, TooLarge, or
// Failed when the customer's rule cannot be read.
ArticleLookup PriceFoundArticle(void* handle, const ArticleRow& article, const KobPanelData& data,
                                double factor, PricedArticle* out, std::string* error = nullptr);
