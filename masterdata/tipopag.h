// Payment terms (table TipoPag): a text and the days from the document date to the due date.
// The list of every term is ListPaymentTerms (docstore.h).
//
// No window code here. Every function works on a connection handle (default: the process
// connection m_pSQL) and reports a failure by its result; the caller shows the message.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "sqlvox.h"

// Reads the term rif: Found; NotFound when there is no such term, Failed when the statement
// fails, both with the arguments unchanged.
DbRead ReadTipoPag(long rif, wxString& dicitura, long& termine, void* handle = m_pSQL);

// Writes a new term; returns its key, 0 when the insert fails.
long InsertTipoPag(const wxString& dicitura, long termine, void* handle = m_pSQL);

// A term's text and days, as a dialog shows them.
struct TipoPagData {
    wxString DICITURA;
    long TERMINE = 0;
};

// Writes to the term rif what differs in now from read, the term as the dialog read it
// (UpdateChangedColumns: Clashed with the labels in *clashes when another workstation changed
// the same field meanwhile); Gone when it is no longer there, Failed when a statement fails.
DbWrite UpdateTipoPag(long rif, const TipoPagData& read, const TipoPagData& now,
                      std::vector<std::string>* clashes, void* handle = m_pSQL);

// Deletes the term rif; Gone when it is no longer there, Failed when the statement fails.
// Documents keep their own copy of text and days, so nothing else changes.
DbWrite DeleteTipoPag(long rif, void* handle = m_pSQL);
