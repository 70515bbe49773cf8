// The connect-and-retry loop of start-up, reconnection and backup: connect with the stored
// settings and the remembered password, and while that fails ask with the connection dialog.
#pragma once

#include <wx/string.h>

class wxConfigBase;
class CDlgDBSql;
class CSecretStore;

// Reads the /SQL/ settings and the remembered password (secrets may be null: then no password
// is remembered and "Memorizza password" is disabled) into dlg and connects. While there is no
// connection it shows dlg, centred on its parent or on the screen, with an empty password and
// "Memorizza password" unticked; each confirmation connects with the values entered and writes
// host, port, user and database back to config whether or not they connect. The password is
// remembered in secrets when the box was ticked and the connection was made.
// Returns the connection, or null when the user cancelled the dialog. With askFirst not empty the
// stored settings are not tried: the dialog is shown at once with askFirst as its error (for a
// database that connected but could not be used).
void* ConnectWithDialog(CDlgDBSql& dlg, wxConfigBase* config, CSecretStore* secrets,
                        const wxString& askFirst = wxString());

// What start-up and reconnection do with a new process connection m_pSQL: set the client
// encoding from /SQL/Encoding (default "UTF8") and create or upgrade the schema (asking before an
// upgrade). When that fails, "Inizializzazione database fallita!" is shown, the connection is
// closed and m_pSQL is null; the result is then false.
bool PrepareProcessDatabase(wxConfigBase* config);

// Start-up of both programs after the store is set: connects the process connection m_pSQL
// (ConnectWithDialog with a dialog of its own, centred on the screen), sets the client encoding
// from /SQL/Encoding (default "UTF8") and brings the schema up to date, asking and reporting
// through message boxes. False when the user cancelled the dialog, or when the schema set-up
// failed ("Inizializzazione database fallita!" has been shown and the connection closed).
bool OpenProcessDatabase(wxConfigBase* config, CSecretStore* secrets);
