// The configuration store both programs share (vendor "Velnora", application "Brenvik").
#pragma once

#include <wx/string.h>

class wxConfigBase;

// The names that select the store (and the remembered passwords of the secret service).
extern const wchar_t* const KOB_VENDOR;       // "Velnora"
extern const wchar_t* const KOB_APPLICATION;  // "Brenvik"

// The file of the store on this platform ($HOME/.Brenvik on Linux).
wxString ConfigFilePath(const wxString& application);

// Opens the store in path (its folder is created, private, when missing). The file is private
// (0600) to its user: new files are created so and an existing file is made so. The caller owns
// the object (usually handing it to wxConfigBase::Set).
wxConfigBase* CreateConfig(const wxString& vendor, const wxString& application,
                           const wxString& path);
