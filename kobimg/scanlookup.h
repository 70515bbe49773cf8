// The supplier a scanned slip or QR-bill belongs to, looked up in the database (a creditor
// document that already carries the same payment is looked up with storedbill.h of slips/).
// Plain logic on a connection: no windows; a failed statement comes back as false and the window
// decides what to show.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

class KobPanelData;

// The supplier row a payment belongs to.
struct CSupplier {
    bool found = false;
    long NCLIENTE = 0;
    long CATSCONTO = 0;
    wxString DEF, CLIENTE, DEDICA, VIA, CAP, LOCALITA, NIVA;
    long NAZIONE = 0;
    bool INFPVR = false;  // the document's info text is taken from the reference
    long INFPOS = 0;      // 0-based start of that text in the reference
    long INFPER = 0;      // its length
};

// The first supplier (lowest NCLIENTE) whose postal account PVRCONTO is account and whose
// reference prefix PVRINIT starts reference (an empty prefix matches every reference). Every
// account is read as ReadPayNumber reads it (SamePayNumber), in whatever form it was stored.
// False when the statement failed.
bool FindPvrSupplier(const wxString& account, const wxString& reference, CSupplier& supplier,
                     void* handle = m_pSQL);

// The first supplier of a QR-bill by its payment mode: 2 QRIBAN is account and PVRINIT starts
// reference; 3 QRIBAN is account; 1 IBAN is account (each read as SamePayNumber reads it).
// Another mode finds nobody. False when the statement failed.
bool FindQrSupplier(long paymentMode, const wxString& account, const wxString& reference,
                    CSupplier& supplier, void* handle = m_pSQL);

// Writes a found supplier into the document: NCLIENTE, CATEGORIA (CATSCONTO), DEF, CLIENTE,
// DEDICA, VIA, NIVA, LOCALITA as "CAP LOCALITA" (LOCALITA alone without CAP), NAZIONE when
// withCountry, and INFO from reference (InfoFromReference) when the supplier asks for it.
void ApplySupplier(const CSupplier& supplier, const wxString& reference, bool withCountry,
                   KobPanelData& data);
