// Deleting a saved document with everything that hangs on it, and deleting a letterhead sheet.
//
// Plain logic over a connection handle: nothing here shows a window; the caller reports a
// failure with the usual database message.
#pragma once

#include "sqlvox.h"

// Deletes the document nkob of the type rif together with its payment registrations, reminders
// and attachments (the rows with that NKOB in the type's TABELLA, TABCNT, TABRIC and TABALL), in
// one transaction, the document's row first. A type table whose name is empty in Documenti is
// passed over. Gone, with nothing deleted, when the document is no longer there (deleted or
// archived by another workstation). Failed, with nothing deleted, when the type's row cannot be
// read, when its documents table is empty or any table name is not a valid name of its kind, or
// when a statement fails.
DbWrite DeleteDocument(void* handle, long rif, long nkob);

// Deletes the letterhead sheet nkob (its row of Fogli). Gone when it is no longer there, Failed
// when the statement fails.
DbWrite DeleteSheet(void* handle, long nkob);
