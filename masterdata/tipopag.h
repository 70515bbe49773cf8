// Payment terms (table TipoPag): a text and the days from the document date to the due date.
// The list of every term is ListPaymentTerms (docstore.h).
//
// No window code here. Every function works on a connection handle (default: the process
// connection m_pSQL) and reports a failure by its result; the caller shows the message.
#pragma once

#include <wx/string.h>

#include "sqlvox.h"

// Reads the term rif; false (arguments unchanged) when the statement fails or there is no such
// term.
bool ReadTipoPag(long rif, wxString& dicitura, long& termine, void* handle = m_pSQL);

// Writes a new term; returns its key, 0 when the insert fails.
long InsertTipoPag(const wxString& dicitura, long termine, void* handle = m_pSQL);

// Rewrites the term rif; Gone when it is no longer there, Failed when the statement fails.
DbWrite UpdateTipoPag(long rif, const wxString& dicitura, long termine, void* handle = m_pSQL);

// Deletes the term rif; Gone when it is no longer there, Failed when the statement fails.
// Documents keep their own copy of text and days, so nothing else changes.
DbWrite DeleteTipoPag(long rif, void* handle = m_pSQL);
