/*
 * Gives the record one starting state: the constructor only calls Empty, so a new record and a
 * reset one hold the same values.
 */
#include "kobpaneldata.h"

KobPanelData::KobPanelData() { Empty(); }

void KobPanelData::Empty() {
    CALCOLA = false;
    IVAINCL = false;
    PAGATO = false;
    STATO = 0;
    SCARICO = false;
    PRINTER = false;
    TMOV = false;
    NOARROTONDAFR = false;
    VALUTA = 0;
    CATEGORIA = 0;
    TERMINE = 0;
    NKOB = 0;
    NCLIENTE = 0;
    RIF = 0;
    RIFLINK = 0;
    // -1 rather than 0, because 0 is the first layout (T1).
    FORMATO = -1;
    PAGMOD = 0;
    NAZIONE = 0;
    SCONTO = 0.0;
    ACCONTO = 0.0;
    PORTO = 0.0;
    IVA = 0.0;
    SOMMA = 0.0;
    TOTALE = 0.0;
    BIC.clear();
    NIVA.clear();
    COMUNICA.clear();
    DOCUMENTO.clear();
    INFO.clear();
    CONCERNE.clear();
    DEF.clear();
    DEDICA.clear();
    CLIENTE.clear();
    VIA.clear();
    LOCALITA.clear();
    TIPOPAG.clear();
    CONTENUTO.clear();
    PAGCNT.clear();
    PAGRIF.clear();
    DATAPRN = wxDateTime::Today();
    // Copied from DATAPRN instead of calling Today() again, so the two dates cannot differ if
    // midnight passes between the calls.
    DATA = DATAPRN;
    DBSTAMP.Clear();
    BILL = DocBill();
    UNLOADED = DocUnloaded();
}
