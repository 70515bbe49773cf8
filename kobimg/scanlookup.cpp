/*
 * Looks up, in the Clienti table, the supplier that a scanned payment belongs to, and copies it
 * into the document. FindPvrSupplier and FindQrSupplier each choose an account column, a kind of
 * account number and an optional SQL condition, and pass them to FindSupplier. FindSupplier
 * fetches every supplier whose account in that column is not empty, in NCLIENTE order, and
 * compares each stored account in C++. The CSupplier it fills is then handed to ApplySupplier,
 * which does nothing unless found was set.
 */
#include "scanlookup.h"

#include "checkdigits.h"
#include "dbtext.h"
#include "kobpaneldata.h"
#include "scanread.h"
#include "utils.h"

namespace {

// The account column is appended after NAZIONE, so it is always result column 13, the index
// FindSupplier compares against.
const wchar_t* const kSupplierColumns =
    L"select NCLIENTE,CATSCONTO,DEF,CLIENTE,DEDICA,VIA,CAP,LOCALITA,NIVA,INFPVR,INFPOS,INFPER,"
    L"NAZIONE,";

// The first supplier (lowest NCLIENTE) meeting condition whose account in the column is account:
// each stored account is read as the fields read it (ReadPayNumber), in whatever form it was
// stored, so the suppliers with one are selected and judged here, in one statement.
bool FindSupplier(const wxString& column, PayNumberKind kind, const wxString& account,
                  const wxString& condition, CSupplier& supplier, void* handle) {
    // Reset first, so a failed statement or a search with no match leaves found false rather than
    // an earlier result.
    supplier = CSupplier();
    CSqlVox q(handle);
    // Rows with a NULL or empty account are dropped in SQL through coalesce. condition is appended
    // as SQL text, not bound as a parameter.
    if (!q.Query(Utf8(kSupplierColumns + column + L" from Clienti where coalesce(" + column +
                      L",'')<>''" + (condition.empty() ? wxString() : L" and " + condition) +
                      L" order by NCLIENTE")) ||
        !q.StoreResult())
        return false;
    // The loop stops at the first match, which leaves q positioned on that row, so the reads below
    // take their values from it.
    bool found = false;
    while (!found && q.FetchRow()) found = SamePayNumber(kind, account, Text(q, 13));
    // No match is not an error: the result is true with supplier.found still false.
    if (!found) return true;
    supplier.found = true;
    supplier.NCLIENTE = q.GetRowLong(0);
    supplier.CATSCONTO = q.GetRowLong(1);
    supplier.DEF = Text(q, 2);
    supplier.CLIENTE = Text(q, 3);
    supplier.DEDICA = Text(q, 4);
    supplier.VIA = Text(q, 5);
    supplier.CAP = Text(q, 6);
    supplier.LOCALITA = Text(q, 7);
    supplier.NIVA = Text(q, 8);
    supplier.INFPVR = q.GetRowBool(9);
    supplier.INFPOS = q.GetRowLong(10);
    supplier.INFPER = q.GetRowLong(11);
    supplier.NAZIONE = q.GetRowLong(12);
    return true;
}

// The stored prefix is compared as text, so "%" or "_" in it are no wildcards.
wxString PrefixStarts(const wxString& reference) {
    // coalesce turns a NULL prefix into '', and every reference starts with '', so a supplier
    // without PVRINIT matches any reference; a prefix '1234' matches a reference '12345...' but
    // not '1243...'.
    return L"starts_with(" + Literal(reference) + L", coalesce(PVRINIT,''))";
}

}  // namespace

bool FindPvrSupplier(const wxString& account, const wxString& reference, CSupplier& supplier,
                     void* handle) {
    return FindSupplier(L"PVRCONTO", PayNumberKind::PostalAccount, account, PrefixStarts(reference),
                        supplier, handle);
}

bool FindQrSupplier(long paymentMode, const wxString& account, const wxString& reference,
                    CSupplier& supplier, void* handle) {
    // The modes are the ones ParseQrBill assigns. 2 (QRR) uses QRIBAN and the prefix, 3 (SCOR)
    // uses QRIBAN alone, and 1 (NON) uses the IBAN column.
    switch (paymentMode) {
        case 2:
            return FindSupplier(L"QRIBAN", PayNumberKind::Iban, account, PrefixStarts(reference),
                                supplier, handle);
        case 3:
            return FindSupplier(L"QRIBAN", PayNumberKind::Iban, account, wxString(), supplier,
                                handle);
        case 1:
            return FindSupplier(L"IBAN", PayNumberKind::Iban, account, wxString(), supplier,
                                handle);
        default:
            // An unknown mode returns success with no supplier, so the caller handles it like a
            // search with no match.
            supplier = CSupplier();
            return true;
    }
}

void ApplySupplier(const CSupplier& supplier, const wxString& reference, bool withCountry,
                   KobPanelData& data) {
    if (!supplier.found) return;
    data.NCLIENTE = supplier.NCLIENTE;
    data.CATEGORIA = supplier.CATSCONTO;
    data.DEF = supplier.DEF;
    data.CLIENTE = supplier.CLIENTE;
    data.DEDICA = supplier.DEDICA;
    data.VIA = supplier.VIA;
    data.NIVA = supplier.NIVA;
    // CAP '2501' with LOCALITA 'Biel' gives '2501 Biel'; an empty CAP gives just 'Biel'.
    data.LOCALITA =
        supplier.CAP.empty() ? supplier.LOCALITA : supplier.CAP + L" " + supplier.LOCALITA;
    if (withCountry) data.NAZIONE = supplier.NAZIONE;
    // InfoFromReference returns empty for an out-of-range start or a non-positive length, so bad
    // INFPOS or INFPER values clear INFO instead of failing.
    if (supplier.INFPVR) data.INFO = InfoFromReference(reference, supplier.INFPOS, supplier.INFPER);
}
