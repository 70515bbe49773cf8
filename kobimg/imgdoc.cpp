#include "imgdoc.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>

#include "dbconfig.h"
#include "docstore.h"
#include "kobpaneldata.h"
#include "sqlvox.h"
#include "utils.h"

bool ListImageFolder(const wxString& folder, std::vector<wxString>& files) {
    if (!wxDir::Exists(folder)) return false;
    wxDir dir(folder);
    if (!dir.IsOpened()) return false;
    std::vector<wxString> found;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = dir.GetNext(&name)) {
        found.push_back(wxFileName(folder, name).GetFullPath());
    }
    // wxString comparison is by code point: capitals sort before small letters.
    std::sort(found.begin(), found.end(),
              [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    files.swap(found);
    return true;
}

bool IsPdfPath(const wxString& path) {
    return path.length() >= 4 && path.Right(4).Lower() == L".pdf";
}

wxString ImageDocumentBody(long formato, double total) {
    int columns = 0;
    int priceColumn = 0;  // 1-based column "Unità"
    switch (formato) {
        case 0:
        case 3:
            columns = 6;
            priceColumn = 3;
            break;
        case 1:
            columns = 7;
            priceColumn = 5;
            break;
        case 2:
            columns = 5;
            priceColumn = 3;
            break;
        default:
            return wxString();
    }
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", total);  // the process locale is "C"
    wxString body = L"0\n0\n";
    for (int col = 1; col <= columns; ++col) {
        body += L"0\n";
        if (col == priceColumn) body += wxString::FromAscii(amount);
        body += L"\n";
    }
    return body;
}

namespace {

bool ReadWholeFile(const wxString& path, std::vector<unsigned char>& bytes) {
    wxLogNull quiet;  // the caller reports the file
    wxFFile file(path, L"rb");
    if (!file.IsOpened()) return false;
    const wxFileOffset length = file.Length();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace

CImgSaveResult SaveImageDocument(void* handle, KobPanelData& data,
                                 const std::vector<CImgAttachment>& attachments) {
    CImgSaveResult result;
    if (data.RIF == 0 || data.NCLIENTE == 0) return result;
    result.status = CImgSaveResult::Failed;

    // Every file is read before anything is written, so an unreadable one changes nothing.
    std::vector<std::vector<unsigned char>> contents(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i) {
        if (!ReadWholeFile(attachments[i].path, contents[i])) {
            result.error = attachments[i].path;
            return result;
        }
    }

    const KobPanelData before = data;
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) {
        result.error = L"begin";
        return result;
    }
    const DocSaveResult saved = SaveDocument(handle, &data);
    if (saved.status != DocSaveResult::Saved) {
        data = before;
        return result;
    }
    CSqlVox sql(handle);
    if (!sql.Query(wxString::Format(L"select TABALL from Documenti where RIF=%ld", data.RIF)
                       .utf8_str()
                       .data()) ||
        !sql.StoreResult() || !sql.FetchRow()) {
        result.error = wxString::FromUTF8(sql.GetError().c_str());
        data = before;
        return result;
    }
    const wxString table = wxString::FromUTF8(sql.GetRow(0));
    if (!CDBConfig::IsDocTableName(CDBConfig::ALL_TABLE, table)) {
        result.error = table;
        data = before;
        return result;
    }
    for (size_t i = 0; i < attachments.size(); ++i) {
        CSqlVox ins(handle);
        static const unsigned char none = 0;
        const unsigned char* bytes = contents[i].empty() ? &none : contents[i].data();
        if (ins.EscapeBytea(bytes, contents[i].size()) < 1) {
            result.error = attachments[i].path;
            data = before;
            return result;
        }
        std::string stmt = "insert into " + std::string(table.utf8_str().data()) +
                           "(NKOB,ALLEGATO,TIPO) values (" + std::to_string(data.NKOB) + ",'" +
                           reinterpret_cast<const char*>(ins.GetData()) + "'," +
                           (attachments[i].pdf ? "1" : "0") + ")";
        if (!ins.Query(stmt)) {
            result.error = wxString::FromUTF8(ins.GetError().c_str());
            data = before;
            return result;
        }
        ++result.attachments;
    }
    if (!transaction.Commit()) {
        data = before;
        result.attachments = 0;
        return result;
    }
    result.status = CImgSaveResult::Saved;
    return result;
}
