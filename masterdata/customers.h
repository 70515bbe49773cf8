// Customers and suppliers (table Clienti), their margin groups (CliGrp), the postal-code table
// of the address lookups (CAP_FILE) and the export of all customers to a text file.
//
// No window code here. Every function works on a connection handle (default: the process
// connection m_pSQL) and reports a failure by its result; the caller shows the message. Every
// text goes into its statement as an escape-string literal E'...' through SQLString, so
// apostrophes, backslashes and non-ASCII letters are stored and found unchanged.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "sqlvox.h"
#include "utils.h"

// One row of Clienti.
struct ClienteData {
    long NCLIENTE = 0;    // key; 0 = not yet stored
    int CATSCONTO = 0;    // discount category 0..3
    int CATTIPO = 0;      // 0 customer, 1 supplier
    bool INFPVR = false;  // a scanned creditor document takes its Info text from the reference
    long INFPOS = 0;      // first reference character taken (from 0)
    long INFPER = 1;      // number of reference characters taken
    long PAGMOD = 0;      // default payment mode: 0 PVR, 1 IBAN, 2 QR fattura, 3 QR IBAN
    long NAZIONE = 0;     // country index 0..6
    wxString DEF;         // salutation
    wxString CLIENTE;     // name; never empty for a stored customer
    wxString DEDICA;      // second line under the name
    wxString VIA;         // street
    wxString CAP;         // postal code
    wxString LOCALITA;    // locality
    wxString NIVA;        // business number, 12 capitals and digits, or empty
    wxString TEL1;
    wxString TEL2;
    wxString ALTRO;     // free notes
    wxString PVRCONTO;  // postal account, 9 digits, or empty
    wxString PVRINIT;   // digits the supplier's PVR references begin with
    wxString BIC;
    wxString IBAN;    // compact
    wxString QRIBAN;  // compact

    bool operator==(const ClienteData& o) const;
};

// The payee account a creditor document paid in mode pagmod (0 PVR, 1 IBAN, 2 and 3 QR) in the
// currency valuta (0 francs, 1 euros) takes from its supplier: 0 the postal account, given only
// when it begins with "01" in francs or "03" in euros; 1 the IBAN; 2 and 3 the QR-IBAN; any other
// mode nothing. The stored account is read as ReadPayNumber reads it, whatever form an older
// version stored it in, and comes back compact (IBAN in capitals); one that cannot be read comes
// back without its white space (a postal account's prefix judged on its digits), so that it is
// seen where it is used (the bank order lists it with the reason), never dropped unseen.
wxString SupplierPayAccount(const ClienteData& cli, long pagmod, long valuta);

// The outcome of a read or a check.
enum class CliEsito {
    Ok,          // read: the row was found; check: no other row has the value
    NonTrovato,  // read: no such row
    Doppio,      // check: another row has the name or the number
    Errore,      // the statement failed
};

// Reads the customer ncliente into cli. Errore puts what the server said into *error (may be
// null).
CliEsito ClienteLeggi(long ncliente, ClienteData& cli, void* handle = m_pSQL,
                      std::string* error = nullptr);
// The business number (NIVA) of the customer ncliente: Found; NotFound when there is no such
// customer (another workstation deleted it), Failed when the statement fails, with what the
// server said in *error (may be null); *niva is written only for Found.
DbRead ClienteNiva(long ncliente, wxString* niva, void* handle = m_pSQL,
                   std::string* error = nullptr);

// Looks for another customer with the name (exactly as typed, letter case included) or, when
// niva is not empty, with the business number. An empty name checks the number alone. The
// customer escluso (0: none) is left out, so a customer never clashes with itself.
CliEsito ClienteDoppio(const wxString& cliente, const wxString& niva, long escluso,
                       void* handle = m_pSQL);

// Inserts the customer (its NCLIENTE is not used) and returns the new key; 0 when it fails.
long ClienteInserisci(const ClienteData& cli, void* handle = m_pSQL);

// Writes to the customer cli.NCLIENTE the fields where cli differs from read, the customer as
// the dialog read it (UpdateChangedColumns): another workstation's changes to other fields stay.
// Clashed, with the labels in *clashes and nothing written, when another workstation changed one
// of those fields to another value meanwhile; Gone when the customer is no longer there (deleted
// by another workstation), Failed when a statement fails.
DbWrite ClienteAggiorna(const ClienteData& read, const ClienteData& cli,
                        std::vector<std::string>* clashes, void* handle = m_pSQL);

// Deletes the customer and then its margin groups, each by its own statement (no transaction:
// a failed group delete leaves the groups behind, the customer stays deleted). A customer that
// is no longer there deletes nothing and gives NonTrovato.
enum class CliElimina { Ok, NonTrovato, ClienteFallito, GruppiFalliti };
CliElimina ClienteElimina(long ncliente, void* handle = m_pSQL);

// --- search --------------------------------------------------------------------------------

// The column a search looks in.
enum class CliCampo { Cliente = 0, Via = 1, Localita = 2, NumeroIva = 3 };

// One line of a search result.
struct ClienteTrovato {
    long NCLIENTE = 0;
    wxString CLIENTE;
    wxString VIA;
    wxString CAP;
    wxString LOCALITA;
};

// Fills rows with the customers whose column begins with the text (contiene false) or contains
// it (true), letter case ignored, in ascending order of name. "%" and "_" in the text act as
// wildcards; every other character, a backslash included, matches itself. An empty text lists
// every row whose column is not NULL. soloFornitori keeps only suppliers (CATTIPO 1). False
// (rows empty) when the statement fails, with what the server said in *error (may be null): the
// caller must not show the empty rows as no customer found.
bool ClientiCerca(CliCampo campo, bool contiene, const wxString& testo, bool soloFornitori,
                  std::vector<ClienteTrovato>& rows, void* handle = m_pSQL,
                  std::string* error = nullptr);

// --- margin groups -----------------------------------------------------------------------

// A customer's price rule for an article group (one row of CliGrp).
struct CliGruppo {
    long RIF = 0;        // key of the CliGrp row; 0 while not stored
    long NGRUPPO = 0;    // Gruppi.RIF
    long SELCAL = 0;     // price the margin is computed on: 0 purchase, 1 list price
    long CALCOLO = 0;    // margin mode: 0 amount, 1 percent
    double MARGINE = 0;  // the margin
    wxString CATEGORIA;  // the group's name (read only)
};

// The customer's margin groups whose group still exists in Gruppi, with the group's name, in
// the server's order. False (rows empty) when the statement fails.
bool CliGruppiLeggi(long ncliente, std::vector<CliGruppo>& rows, void* handle = m_pSQL);

// Inserts one group of the stored customer ncliente and puts the new RIF into *rif. The
// customer's row is locked against deleting for the insert: Gone, with nothing stored, when the
// customer is no longer there; Failed when the statement fails.
DbWrite CliGruppoInserisci(long ncliente, const CliGruppo& g, long* rif, void* handle = m_pSQL);

// Writes to the group row g.RIF the fields where g differs from read, the row as the dialog
// read it (UpdateChangedColumns: Clashed with the labels in *clashes when another workstation
// changed one of them meanwhile). Gone when the row is no longer there, Failed when a statement
// fails.
DbWrite CliGruppoAggiorna(const CliGruppo& read, const CliGruppo& g,
                          std::vector<std::string>* clashes, void* handle = m_pSQL);

// Deletes the group row rif. Gone when the row is no longer there, Failed when the statement
// fails.
DbWrite CliGruppoElimina(long rif, void* handle = m_pSQL);

// Inserts all groups of a new customer in one statement; nothing runs (true) for no groups.
// False when the statement fails (then none is stored).
bool CliGruppiInserisci(long ncliente, const std::vector<CliGruppo>& groups, void* handle = m_pSQL);

// Inserts a new customer together with its margin groups in one transaction: both are stored
// or neither is (a failure of the groups rolls the customer back). Returns the new key; 0 when
// a statement fails.
long ClienteInserisciConGruppi(const ClienteData& cli, const std::vector<CliGruppo>& groups,
                               void* handle = m_pSQL);

// One article group of Gruppi.
struct GruppoVoce {
    long RIF = 0;
    wxString CATEGORIA;
};

// Every article group in order of name. False (rows empty) when the statement fails.
bool GruppiLeggi(std::vector<GruppoVoce>& rows, void* handle = m_pSQL);

// --- postal codes (CAP_FILE, supplied by the user, only read) -------------------------------

// The locality of the first row with the postal code, in the server's order: Found; NotFound
// when there is none, Failed when the statement fails (what the server said in *error, which may
// be null); localita unchanged but for Found.
DbRead CapLocalita(const wxString& cap, wxString& localita, void* handle = m_pSQL,
                   std::string* error = nullptr);

// One entry of the locality list.
struct CapVoce {
    long RIF = 0;
    wxString LOCALITA;
};

// Every row whose locality begins with the text, letter case ignored, sorted by locality; "%"
// and "_" act as wildcards. False (rows empty) when the statement fails, with what the server
// said in *error (may be null).
bool CapCerca(const wxString& testo, std::vector<CapVoce>& rows, void* handle = m_pSQL,
              std::string* error = nullptr);

// The postal code and locality of the row rif: Found; NotFound when there is none (deleted
// meanwhile), Failed when the statement fails (what the server said in *error, which may be
// null); cap and localita unchanged but for Found.
DbRead CapLeggi(long rif, wxString& cap, wxString& localita, void* handle = m_pSQL,
                std::string* error = nullptr);

// --- export --------------------------------------------------------------------------------

// The header line of the export file, CR LF included.
extern const char* const kClientiEsportaIntestazione;

// One record line of the export (UTF-8, CR LF at the end). Tabs and line breaks inside a value
// become blanks, so every customer stays one line of ten fields.
std::string ClientiEsportaRiga(long ncliente, const ClienteData& cli);

// Writes every customer, in order of name, into the open file fd (see ReplaceFileWith): the
// header line, then one line per customer.
//   FileErrore: the file could not be written (errno telling why);
//   DbErrore: the statement failed; the file holds the header line alone.
enum class EsportaEsito { Ok, FileErrore, DbErrore };
EsportaEsito ClientiEsporta(int fd, void* handle = m_pSQL);
