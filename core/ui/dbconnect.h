// The connect-and-retry loop of start-up, reconnection and backup: connect with the stored
// settings and the remembered password, and while that fails, or the database reached cannot be
// set up, ask with the connection dialog.
#pragma once

#include <wx/string.h>

#include <functional>

#include "sqlvox.h"

class wxConfigBase;
class CDlgDBSql;
class CSecretStore;

// Whether a connection just made can be used (the schema set-up of start-up and reconnection):
// true to keep it; false when it cannot, after the user was told why, with failure set to what
// the connection dialog then shows as its error.
using ConnectionCheck = std::function<bool(void* handle, wxString& failure)>;

// Reads the /SQL/ settings and the remembered password (secrets may be null: then no password
// is remembered and "Memorizza password" is disabled) into dlg and connects. While there is no
// connection it shows dlg, centred on its parent or on the screen, with an empty password and
// "Memorizza password" unticked; each confirmation connects with the values entered. With check
// given, a connection is kept only when check accepts it: one it refuses is closed and the dialog
// is shown again with check's failure as its error. Host, port, user and database are written
// back to config after a confirmation whose values do not connect, and after one whose connection
// is kept, never for a database check refused, so that the next start does not go back to it. The
// password is remembered in secrets when the box was ticked and the connection was kept.
// Returns the connection, or null when the user cancelled the dialog.
void* ConnectWithDialog(CDlgDBSql& dlg, wxConfigBase* config, CSecretStore* secrets,
                        const ConnectionCheck& check = {});

// What start-up and reconnection do with a new connection handle (by default the process
// connection m_pSQL): set the client encoding from /SQL/Encoding (default "UTF8") and create or
// upgrade the schema (asking before an upgrade). When that fails, "Inizializzazione database
// fallita!" is shown with the reason (KobSetUpFailedText), *failure (may be null) gets that text
// and the result is false; the connection is left open for the caller to close.
bool PrepareProcessDatabase(wxConfigBase* config, void* handle = m_pSQL,
                            wxString* failure = nullptr);

// The connect loop of start-up and reconnection: ConnectWithDialog keeping a connection only once
// PrepareProcessDatabase set it up. A database that cannot be set up is reported and the dialog
// is offered for another, as for settings that do not connect, and its settings are not stored.
// The connection, or null when the user cancelled the dialog.
void* ConnectAndPrepare(CDlgDBSql& dlg, wxConfigBase* config, CSecretStore* secrets);

// Start-up of both programs after the store is set: connects and prepares the process connection
// m_pSQL (ConnectAndPrepare with a dialog of its own, centred on the screen), asking and reporting
// through message boxes. False, with m_pSQL null, when the user cancelled the dialog.
bool OpenProcessDatabase(wxConfigBase* config, CSecretStore* secrets);
