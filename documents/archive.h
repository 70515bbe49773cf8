// Archiving paid documents: the paid documents of one document type dated within a period move,
// with their payment registrations, reminders and attachments, into an archive type (ARCHIVIO
// 2, same RIFLINK, so their numbers stay the same): a new one made on the spot or an existing
// archive of the same type. All in one transaction.
//
// Plain logic over a connection handle: nothing here shows a window.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <vector>

struct CArchiveChoice {
    long rif = 0;
    wxString dicitura;
};

// The active document types (ARCHIVIO 0) by DICITURA. False when the statement fails.
bool ListArchivableTypes(void* handle, std::vector<CArchiveChoice>& types);
// The archive types (ARCHIVIO 2) of the type rif, that is with its RIFLINK. False when a
// statement fails.
bool ListArchivesOf(void* handle, long rif, std::vector<CArchiveChoice>& archives);

// The name of a new archive type: the type's name and the period, "Fatture (01.01.2024-
// 31.12.2024)"; the name is cut so that the whole fits DICITURA's 60 characters.
wxString ArchiveName(const wxString& dicitura, const wxDateTime& from, const wxDateTime& to);

enum class ArchiveOutcome {
    Done,       // the documents were moved
    Nothing,    // no paid document within the period: nothing changed
    Failed,     // a statement failed or a table name was not valid: nothing changed
    Cancelled,  // stopped on request: nothing changed
};

struct CArchiveResult {
    ArchiveOutcome outcome = ArchiveOutcome::Failed;
    long archiveRif = 0;  // RIF of the archive type written to
    long documents = 0;   // documents moved
};

// Moves the documents of type rif with PAGATO true and DATA from..to (both included) into the
// archive type archiveRif, or into a new archive type when archiveRif is 0. A new archive type
// copies DOCUMENTO, CALCOLA, IVAINCL, SCARICO, IVA, VALUTA, TMOV, FORMATO and NOARROTONDAFR and
// RIFLINK from the type, is left out of the summaries (NORIEPILOGO) and gets its four tables.
// The documents are chosen and locked once, at the start; every move takes exactly those, so a
// document paid meanwhile by another connection stays where it is with everything on it.
// Rows keep their keys, except a payment, reminder or attachment whose key the archive already
// holds, which gets the archive's next key. The archive tables' key sequences are moved past
// their own keys and past the active tables' keys and sequences, so an archive can always be
// extended by later runs. Each table moves in one statement; progress(done, total) is called after
// each of them, with done the documents' share of the work so far (total after the last). All or
// nothing: when cancel (may be null) is set, the work stops before its next statement and is rolled
// back; a statement stopped through the server (PQcancel) fails and is rolled back the same way,
// and the outcome is then Cancelled when cancel is set.
CArchiveResult ArchivePaidDocuments(void* handle, long rif, long archiveRif, const wxDateTime& from,
                                    const wxDateTime& to,
                                    const std::function<void(long, long)>& progress = {},
                                    const std::atomic<bool>* cancel = nullptr);
