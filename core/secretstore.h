// CSecretStore: the remembered database password, kept in the desktop's secret service
// (libsecret), never in the configuration file.
//
// Each password is stored under a schema named after the vendor and the application
// ("Velnora.Brenvik") with the login's host, port, user and database as attributes, so one
// remembered password serves exactly one server login, and both programs find the same one.
// Calls block while the service answers (a locked keyring may ask the user to unlock it).
#pragma once

#include <wx/string.h>

#include "dblogin.h"

class CSecretStore {
public:
    CSecretStore(const wxString& vendor, const wxString& application);

    // True when a secret service answers and has a default keyring to store into. Asked once;
    // the answer is kept for the life of the object.
    bool IsAvailable();
    // The password remembered for the login (host, port, user, database); false when there is
    // none or the service cannot be asked.
    bool Lookup(const CDBLogin& login, wxString& password);
    // Remembers password for the login, replacing an earlier one; false on failure.
    bool Store(const CDBLogin& login, const wxString& password);
    // Forgets the password of the login; true when none is left (also when there was none).
    bool Remove(const CDBLogin& login);

    // The service's message for the last failure (empty after a success).
    const wxString& LastError() const { return m_error; }
    const wxString& SchemaName() const { return m_schemaName; }

private:
    wxString m_schemaName;
    wxString m_application;
    wxString m_error;
    int m_available = -1;  // -1 not asked yet, 0 no, 1 yes
};

// The store of both programs, named by KOB_VENDOR and KOB_APPLICATION.
CSecretStore& KobSecrets();
