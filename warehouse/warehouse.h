// The warehouse: articles of Magazzino (listing by the warehouse page's filters, reading,
// inserting, changing, deleting, the duplicate-code test and the text export), the article
// groups of Gruppi, and the warehouse settings of the configuration store.
//
// No window code: every function takes a connection handle and returns its result; a failed
// statement gives false, 0 or Failed and never shows anything.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "docstore.h"
#include "sqlvox.h"

class wxConfigBase;

// One article, one member per column of Magazzino but DTMOD.
struct Articolo {
    long RIF = 0;         // key; 0 while not stored
    long GRUPPO = 0;      // Gruppi.RIF, 0 none
    long NFORNITORE = 0;  // Clienti.NCLIENTE of the supplier, 0 none
    wxString CODICE;      // article code
    wxString ARTICOLO;    // description
    wxString UM;          // unit of measure
    long QTA = 0;         // quantity in stock
    long AVVISO = 0;      // minimum stock, 0 none
    double LISTINO = 0;   // list price
    double PREZZO = 0;    // purchase price
    wxDateTime DTVAL;     // validity date of the prices; stored as NULL when invalid
    bool NASCOSTO = false;
    long SELCAL = 0;               // margins on 0 the purchase price, 1 the list price
    long CALCOLO = 0;              // margin as 0 an amount, 1 a percentage
    double CAT[4] = {0, 0, 0, 0};  // CAT_0..CAT_3, margins of discount categories 1 to 4
};

// The filters of the warehouse list.
struct ArticleFilter {
    bool soloMinima = false;      // only articles below their minimum (QTA<AVVISO)
    bool nascosti = false;        // hidden articles too
    long gruppo = 0;              // only this group when > 0
    wxString cerca;               // prefix of the code (or description), case-insensitive
    bool perDescrizione = false;  // order and search by description instead of code
};

// One line of the warehouse list, as the page shows it.
struct ArticleListRow {
    long rif = 0;
    wxString codice, articolo, um;
    long selcal = 0, calcolo = 0;
    double listino = 0;
    long qta = 0, avviso = 0;
    wxString dtval, dtmod;  // "DD.MM.YYYY", empty for NULL
    bool nascosto = false;
};

// The listing statement for the filters. "%" and "_" in the search text stay pattern
// characters; a backslash matches itself.
std::string ArticleListSql(const ArticleFilter& filter);

// Runs the listing into rows (cleared first). False when the statement fails.
bool ListArticles(const ArticleFilter& filter, std::vector<ArticleListRow>& rows,
                  void* handle = m_pSQL);

enum class ArticleRead { Found, NotFound, Failed };

// Reads the article rif into *a (RIF included). A date that does not parse leaves a->DTVAL as
// it was. NotFound and Failed leave *a unchanged.
ArticleRead ReadArticle(long rif, Articolo* a, void* handle = m_pSQL);

// Inserts the article (DTMOD today, prices and margins rounded to two decimals) and returns its
// new RIF; 0 when the statement fails. A group that is no longer there (another workstation
// deleted it) is stored as none (0), as a deleted group leaves its articles.
long InsertArticle(const Articolo& a, void* handle = m_pSQL);

// Writes to the article a.RIF the fields where a differs from read, the article as the dialog
// read it, and then DTMOD today (UpdateChangedColumns: a stock quantity changed meanwhile by
// another workstation stays unless the user changed it too; Clashed, with the labels in *clashes
// and nothing written, when another workstation changed the same field). A group changed to one
// that is no longer there is stored as none, as InsertArticle stores it. Gone when the article
// is no longer there, Failed when a statement fails.
DbWrite UpdateArticle(const Articolo& read, const Articolo& a, std::vector<std::string>* clashes,
                      void* handle = m_pSQL);

// Deletes the article. Gone when it is no longer there, Failed when the statement fails.
DbWrite DeleteArticle(long rif, void* handle = m_pSQL);

enum class CodeCheck { Free, Taken, Failed };

// Whether another article than rif (0 for a new one: every article) has exactly this code
// (letter case and blanks count).
CodeCheck CheckArticleCode(const wxString& code, long rif, void* handle = m_pSQL);

// The name of the customer or supplier ncliente; false when there is none or the statement
// fails (failed then tells which).
bool SupplierName(long ncliente, wxString* name, bool* failed, void* handle = m_pSQL);

enum class ArticleExport { Ok, FileFailed, DbFailed };

// Writes the articles rifs, in this order, into the open file fd, tab-separated UTF-8 with CR LF
// line ends and a header line: the key in decimal and the stored columns as the database gives
// them as text (tabs and line breaks inside a value become blanks). An article that no longer
// exists is left out. FileFailed when the file cannot be written (errno telling why); DbFailed
// when the articles cannot be read (then nothing is written).
ArticleExport ExportArticles(int fd, const std::vector<long>& rifs, void* handle = m_pSQL);

// --- article groups --------------------------------------------------------------------------

// Whether a group name may be stored: not empty and matching no name of the list ignoring
// case, except (for a rename, current >= 0) exactly the current name of the renamed group.
bool GroupNameAccepted(const std::vector<wxString>& names, const wxString& name, int current);

// Inserts a group; its new RIF, 0 when the statement fails (for instance a name over 100
// characters).
long InsertGroup(const wxString& name, void* handle = m_pSQL);

// Reads the name of the group rif: Found; NotFound when it is no longer there (another
// workstation deleted it), Failed when the statement fails, both with *name unchanged.
DbRead ReadGroup(long rif, wxString* name, void* handle = m_pSQL);

// Renames a group read with the name read (UpdateChangedColumns: Clashed, with the label in
// *clashes and nothing written, when another workstation renamed it meanwhile); Gone when it is
// no longer there, Failed when a statement fails.
DbWrite RenameGroup(long rif, const wxString& read, const wxString& name,
                    std::vector<std::string>* clashes, void* handle = m_pSQL);

// Deletes a group together with its customers' margin rules (CliGrp) and the articles' links to
// it (GRUPPO back to 0), in one transaction: Failed, with everything as it was, when any part
// fails; Gone, with nothing changed, when the group is no longer there.
DbWrite DeleteGroup(long rif, void* handle = m_pSQL);

// --- warehouse settings ----------------------------------------------------------------------

struct WarehouseOptions {
    int MG_ORD = 0;       // list order: 0 code, 1 description
    int MG_VAL = 0;       // default currency: 0 francs, 1 euro, 2 dollars
    int MG_CAL = 0;       // price reference of new articles: 0 purchase, 1 list price
    int MG_MAR = 0;       // margin mode of new articles: 0 amount, 1 percent
    double VL_FRA = 1.0;  // currency factors
    double VL_EUR = 1.0;
    double VL_DOL = 1.0;
};

// The decimals a currency factor is typed and shown with.
inline constexpr int kFactorDecimals = 3;

// Reads the seven settings under /Settings/ (ints default 0, factors 1.0).
WarehouseOptions ReadWarehouseOptions(wxConfigBase* config);
// Writes them back under the same keys; a factor as it is typed and shown, rounded once, half
// away from zero, to kFactorDecimals (1.2345 is 1.235).
void WriteWarehouseOptions(wxConfigBase* config, const WarehouseOptions& options);

// --- price list ------------------------------------------------------------------------------

// The height, in 0.1 mm, of a price-list line whose description prints in pieces lines: 50 for
// the first and 35 for each further one.
int PriceListLineHeight(int pieces);

// The page breaks of the price list: the index of the first line of each page, followed by the
// line count. A page holds lines while their heights add up to at most pageHeight; a line taller
// than a page gets a page of its own. No lines give one empty page ({0, 0}).
std::vector<int> PriceListPageStarts(const std::vector<int>& lineHeights, int pageHeight = 2350);
