// KobPanelData: the record of the one document open in the editor page.
//
// It carries the whole row of the document in its type's documents table (DOC_nnn), the fields
// of the document type (Documenti) that editing, saving and printing need, and the sum of the
// line amounts, and the database it belongs to. A plain value: public fields, no base class, no
// virtual functions, no pointers.
// Both programs compile it; the editor page holds the only instance and other windows read and
// write its fields directly.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

#include "dbstamp.h"

// The bill (a payment slip read from its coding line, a QR-bill read from its code) a new document
// was made from: its payment mode (as PAGMOD), account and reference as read, which stay when the
// document is given other payment data (a supplier chosen for it). No reference: made from none.
struct DocBill {
    long mode = 0;
    wxString account;
    wxString reference;
    // The user typed over the account or the reference that was read (or changed the payment
    // mode): where the document then holds other payment data, the reading no longer names it.
    // Typed back to what was read, it is false again (NoteTypedPayment).
    bool typedOver = false;
};

// A stored document: its type (Documenti.RIF) and its number in the type (NKOB); nkob 0 names none.
struct DocKey {
    long rif = 0;
    long nkob = 0;
};

// What the lines of a document body took from stock while it is edited: for each line the article
// (Magazzino.RIF) whose stock the line took, 0 for none, with the body they belong to.
struct DocUnloaded {
    wxString body;               // the CONTENUTO the articles were taken with
    std::vector<long> articles;  // one for each line of body
};

class KobPanelData {
public:
    // An empty record (see Empty()).
    KobPanelData();

    // Resets the record to a new document: flags false, whole numbers 0 except FORMATO -1,
    // amounts 0.0, texts empty, DATAPRN today at midnight and DATA = DATAPRN, made from no bill;
    // it belongs to no database until it is filled from one.
    void Empty();

    // --- fields, in the order of the record; "type" marks copies of the Documenti row that are
    // never stored with the document ---------------------------------------------------------
    bool CALCOLA;        // line amounts and totals are computed (else typed by hand)
    bool IVAINCL;        // prices include VAT
    bool PAGATO;         // the document is paid
    long STATO;          // colour mark: 0 none, 1 green, 2 orange, 3 red
    bool SCARICO;        // type: documents unload stock from Magazzino when saved
    bool PRINTER;        // the document has been printed
    bool TMOV;           // type: true creditor (incoming), false debtor document
    bool NOARROTONDAFR;  // type: no 5-centime rounding of franc totals
    long VALUTA;         // currency: 0 Swiss francs, 1 euro, 2 US dollars
    long CATEGORIA;      // customer's discount category 0..3 (margin column CAT_n)
    long TERMINE;        // payment term in days; 0 = cash
    long NKOB;           // number within the type (key of DOC_nnn); 0 = never saved
    long NCLIENTE;       // customer or supplier (Clienti.NCLIENTE); 0 = none
    long RIF;            // type: Documenti.RIF; 0 = no type
    long RIFLINK;        // type: first part of the document number
    long FORMATO;        // type: line layout 0..3 (T1..T4); -1 = no layout
    long PAGMOD;         // payment mode 0..3 (PVR, IBAN, QR with QR ref., QR with RF ref.)
    long NAZIONE;        // country index of the addressee 0..6
    double SCONTO;       // document discount in percent of the line sum
    double ACCONTO;      // amount already paid
    double PORTO;        // postage
    double IVA;          // VAT rate in percent
    double SOMMA;        // sum of the line amounts before the discount; never stored
    double TOTALE;       // document total
    wxString BIC;        // BIC of the payee account
    wxString NIVA;       // VAT number of the addressee, 12-character compact form
    wxString COMUNICA;   // communication text printed on the document
    wxString DOCUMENTO;  // type: printed title of the document type
    wxString INFO;       // free reference text ("Info:")
    wxString CONCERNE;   // subject line ("Concerne:")
    wxString DEF;        // salutation of the addressee
    wxString DEDICA;     // second name line of the addressee
    wxString CLIENTE;    // name of the addressee
    wxString VIA;        // street
    wxString LOCALITA;   // postal code and place
    wxString TIPOPAG;    // text of the payment term
    wxString CONTENUTO;  // the line items as body text (docbody.h)
    wxString PAGCNT;     // payee account: PVR account, IBAN or QR-IBAN by PAGMOD
    wxString PAGRIF;     // payment reference
    wxDateTime DATA;     // document date
    wxDateTime DATAPRN;  // date of the last real print
    // The database the document was read from, begun in or built in; never stored. Set by the
    // functions that fill the record from the database.
    DbStamp DBSTAMP;
    // The bill the document was made from, which a save looks for again among the stored
    // documents, together with the payment data the document will hold (SaveDocument); a stored
    // document is read with the bill it is known by. Never stored here.
    DocBill BILL;
    // The articles the lines took their stock for. The body's mark tells only whether a line took
    // the stock of the article it holds now: a line given another article and then its own back
    // before the save must not be unloaded once more. The editor keeps it with the body it takes
    // from its lines; once CONTENUTO is written by anything else, the body's marks count alone.
    // Never stored.
    DocUnloaded UNLOADED;
};
