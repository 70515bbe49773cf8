#include "imgdoc.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdio>

#include "attachments.h"
#include "dbconfig.h"
#include "docbody.h"
#include "doclayout.h"
#include "docstore.h"
#include "kobpaneldata.h"
#include "sqlvox.h"
#include "storedbill.h"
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
    const DocLayout* layout = GetDocLayout(formato);
    if (!layout) return wxString();
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", total);  // the process locale is "C"
    DocBodyLine line;
    line.cells.resize(layout->columns);
    line.cells[layout->price].text = wxString::FromAscii(amount);
    return EncodeDocBody({line}, layout->columns);
}

CImgSaveResult::FileIssue ReadImageFile(const wxString& path, std::string& bytes) {
    return static_cast<CImgSaveResult::FileIssue>(ReadOutsideFile(path, bytes).status);
}

wxString FileIssueText(int issue, const wxString& path) {
    FileRead read;
    read.status = static_cast<FileRead::Status>(issue);
    return FileReadRefusalText(read, path);
}

CImgSaveResult SaveImageDocument(void* handle, KobPanelData& data,
                                 const std::vector<CImgAttachment>& attachments,
                                 const StoredBillQuestion& askStored) {
    CImgSaveResult result;
    if (data.RIF == 0 || data.NCLIENTE == 0) return result;
    result.status = CImgSaveResult::Failed;

    // Every file is read before anything is written, so an unreadable one changes nothing.
    std::vector<std::string> contents(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i) {
        wxLogNull quiet;  // the caller reports the file
        const CImgSaveResult::FileIssue issue = ReadImageFile(attachments[i].path, contents[i]);
        if (issue != CImgSaveResult::NoFileIssue) {
            result.fileIssue = issue;
            result.error = attachments[i].path;
            return result;
        }
    }

    const KobPanelData before = data;
    CSqlTransaction transaction(handle);
    if (!transaction.Begin()) {
        result.error = L"begin";
        result.dbReason = wxString::FromUTF8(transaction.GetError());
        return result;
    }
    // A bill is known by what was read from it, whatever payment data the supplier chosen since
    // gave the document; payment data typed by hand is what was read.
    if (data.NKOB == 0 && data.BILL.reference.empty()) data.BILL = HeldBill(data);
    // The one line that carries the amount; a type without a layout keeps the body it has.
    const wxString body = ImageDocumentBody(data.FORMATO, data.TOTALE);
    if (!body.empty()) data.CONTENUTO = body;
    // The save looks the bills up again inside this transaction, under their locks, because
    // another workstation may have stored them since they were read; the lock makes a workstation
    // saving one at the same moment wait until this transaction ends, so that one of the two
    // always finds the other.
    const DocSaveResult saved =
        SaveDocument(handle, &data, nullptr,
                     [&askStored](void* h, const std::vector<DocBill>& bills, const DocKey& self) {
                         return CheckStoredBills(h, bills, self, askStored);
                     });
    if (saved.status == DocSaveResult::Declined) {
        data = before;
        result.status = CImgSaveResult::Declined;
        return result;
    }
    CAttachmentType type;
    std::string error;
    if (saved.status != DocSaveResult::Saved ||
        !ReadAttachmentType(handle, data.RIF, type, &error) ||
        (!attachments.empty() && type.table.empty())) {
        result.dbReason =
            saved.status == DocSaveResult::Failed ? saved.error : wxString::FromUTF8(error);
        data = before;
        return result;
    }
    for (size_t i = 0; i < attachments.size(); ++i) {
        long rif = 0;
        if (AddAttachment(handle, type, data.NKOB, contents[i],
                          attachments[i].pdf ? ATTACH_PDF : ATTACH_IMAGE, &rif,
                          &error) != DbWrite::Done) {
            // The pictures belong to the document: refused, they take the document with them,
            // and the user learns why.
            result.error = attachments[i].path;
            result.dbReason = wxString::FromUTF8(error);
            data = before;
            return result;
        }
        ++result.attachments;
    }
    if (!transaction.Commit()) {
        result.dbReason = wxString::FromUTF8(transaction.GetError());
        data = before;
        result.attachments = 0;
        return result;
    }
    result.status = CImgSaveResult::Saved;
    return result;
}
