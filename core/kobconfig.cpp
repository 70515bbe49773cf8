#include "kobconfig.h"

#include <sys/stat.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

const wchar_t* const KOB_VENDOR = L"Velnora";
const wchar_t* const KOB_APPLICATION = L"Brenvik";

wxString ConfigFilePath(const wxString& application) {
    return wxFileConfig::GetLocalFileName(application);
}

wxConfigBase* CreateConfig(const wxString& vendor, const wxString& application,
                           const wxString& path) {
    wxFileName file(path);
    const wxString folder = file.GetPath();
    if (!folder.empty() && !wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    // A file written by an older version may be readable by others: it is ours alone now.
    if (file.FileExists()) ::chmod(path.fn_str(), S_IRUSR | S_IWUSR);
    auto* config = new wxFileConfig(application, vendor, path, wxString(), wxCONFIG_USE_LOCAL_FILE);
    config->SetUmask(0077);
    return config;
}
