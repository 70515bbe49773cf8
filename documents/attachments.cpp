/*
 * Stores, lists, reads and deletes the rows of a document type's attachment table, and turns a PDF
 * into JPEG page images through an outside converter. Every table name from the caller or from
 * Documenti is checked with CDBConfig::IsDocTableName before it goes into a statement, and a name
 * that fails gives false or Failed without a statement being sent. ReadAttachmentType supplies the
 * attachment and document table names that AddAttachment needs. ConvertBytes writes the bytes to a
 * scratch file and passes it to Convert, which runs the program in a new folder and gathers its
 * pages through PageFiles.
 */
#include "attachments.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdint>

#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"

namespace {

// The only check an attachment table name gets before it is put, unquoted, into a statement text.
bool ValidTable(const wxString& table) {
    return CDBConfig::IsDocTableName(CDBConfig::ALL_TABLE, table);
}

// Full paths of the plain files in the folder of base whose names begin with base's name and end
// in ".jpg". The folder belongs to this one conversion, so whatever the converter appends (a
// page number "-1", "1", "_001" or nothing) names a page of this PDF.
std::vector<wxString> PageFiles(const wxString& base) {
    std::vector<wxString> pages;
    const wxFileName fn(base);
    wxDir dir(fn.GetPath());
    if (!dir.IsOpened()) return pages;
    const wxString prefix = fn.GetFullName();
    wxString name;
    for (bool more = dir.GetFirst(&name, prefix + L"*.jpg", wxDIR_FILES); more;
         more = dir.GetNext(&name)) {
        pages.push_back(fn.GetPath() + L"/" + name);
    }
    // Plain string order: with unpadded page numbers, base-10.jpg comes before base-2.jpg.
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

bool ReadAttachmentType(void* handle, long rif, CAttachmentType& type, std::string* error) {
    // Reset first, so a failed statement or a missing row leaves an empty table and documents and
    // archive false.
    type = CAttachmentType();
    CSqlVox q(handle);
    if (!q.Query("select TABALL,ARCHIVIO,TABELLA from Documenti where RIF=" +
                 std::to_string(rif)) ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    // A missing type row is not an error: true, with the empty type set above.
    if (!q.FetchRow()) return true;
    type.archive = q.GetRowLong(1) == 2;
    const wxString table = wxString::FromUTF8(q.GetRow(0));
    // An invalid TABALL leaves table empty, and every later call given that empty name returns
    // false or Failed.
    if (ValidTable(table)) type.table = table;
    const wxString documents = wxString::FromUTF8(q.GetRow(2));
    if (CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, documents)) type.documents = documents;
    return true;
}

bool ListAttachments(void* handle, const wxString& table, long nkob,
                     std::vector<CAttachmentRow>& rows) {
    rows.clear();
    if (!ValidTable(table)) return false;
    CSqlVox q(handle);
    if (!q.Query("select RIF,TIPO from " + Utf8(table) + " where NKOB=" + std::to_string(nkob) +
                 " order by RIF") ||
        !q.StoreResult())
        return false;
    while (q.FetchRow()) {
        CAttachmentRow row;
        row.rif = q.GetRowLong(0);
        // Only 0 reads as an image; any other stored TIPO is taken as a PDF.
        row.tipo = q.GetRowLong(1) == 0 ? ATTACH_IMAGE : ATTACH_PDF;
        rows.push_back(row);
    }
    return true;
}

DbWrite AddAttachment(void* handle, const CAttachmentType& type, long nkob,
                      const std::string& bytes, short tipo, long* rif, std::string* error) {
    *rif = 0;
    if (!ValidTable(type.table) ||
        !CDBConfig::IsDocTableName(CDBConfig::DOC_TABLE, type.documents) || bytes.empty())
        return DbWrite::Failed;
    CSqlVox q(handle);
    const long n =
        q.EscapeBytea(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // A length below 1 is taken as a failed escape; the escaped text is then quoted as a bytea
    // literal inside the insert.
    if (n < 1) return DbWrite::Failed;
    // Copied out of q's buffer before InsertRow sends its statement through the same q.
    const std::string escaped(reinterpret_cast<const char*>(q.GetData()), size_t(n));
    // The row is taken from the document's own, locked "for key share": a document deleted or
    // archived meanwhile gives no row, and one being deleted or archived is waited for. Edits of
    // the document are not held up by the lock.
    const DbWrite written = InsertRow(
        q,
        "insert into " + Utf8(type.table) + " (NKOB,ALLEGATO,TIPO) select NKOB,'" + escaped +
            "'::bytea," + std::to_string(tipo) + " from " + Utf8(type.documents) +
            " where NKOB=" + std::to_string(nkob) + " for key share returning (RIF)",
        rif);
    // The server's message is kept only on Failed; Gone and a stored row leave *error as it was.
    if (written == DbWrite::Failed && error) *error = q.GetError();
    return written;
}

bool ReadAttachment(void* handle, const wxString& table, long rif, std::string& bytes) {
    bytes.clear();
    if (!ValidTable(table)) return false;
    CSqlVox q(handle);
    if (!q.Query("select ALLEGATO from " + Utf8(table) + " where RIF=" + std::to_string(rif)) ||
        !q.StoreResult() || !q.FetchRow())
        return false;
    // A stored empty value also gives a length below 1, so it is reported as false like a failed
    // unescape.
    const long n = q.UnescapeBytea(q.GetRow(0));
    if (n < 1) return false;
    bytes.assign(reinterpret_cast<const char*>(q.GetData()), size_t(n));
    return true;
}

DbWrite DeleteAttachment(void* handle, const wxString& table, long rif) {
    if (!ValidTable(table)) return DbWrite::Failed;
    return WriteRows(handle, "delete from " + Utf8(table) + " where RIF=" + std::to_string(rif));
}

bool ReadFileBytes(const wxString& path, std::string& bytes) {
    const FileRead read = ReadOutsideFile(path, bytes);
    // An empty file is a success with no bytes; any other status that is not ok is false.
    return read.ok() || read.status == FileRead::Empty;
}

bool IsPdfFileName(const wxString& path) { return path.Right(4).Lower() == L".pdf"; }

bool CPdfConverter::Convert(const wxString& pdfPath, CScratchDir& dir, const wxString& stem,
                            std::vector<wxString>& pages, wxString& error,
                            CExtProgResult* run) const {
    pages.clear();
    error.clear();
    // Reset so that a caller's run shows the default result when the converter is never started.
    if (run) *run = CExtProgResult();
    if (!IsSet()) {
        error = L"Nessun programma di conversione PDF impostato";
        return false;
    }
    if (!dir.IsOk()) {
        error = dir.Error();
        return false;
    }
    const wxString folder = dir.NewFolder(stem);
    if (folder.empty()) {
        error = L"Impossibile creare una cartella in " + dir.Path();
        return false;
    }
    // The base repeats the folder's own name inside it: a folder .../x gives the base .../x/x, so
    // pages are .../x/x*.jpg.
    const wxString base = folder + L"/" + wxFileName(folder).GetFullName();
    const CExtProgResult r =
        RunConfiguredProgram(program, parameters, {{L"#FILEPDF#", pdfPath}, {L"#FILEIMG#", base}},
                             timeoutSeconds, false, folder, keepGoing);
    if (run) *run = r;
    const wxString name = wxFileName(program).GetFullName();
    if (!r.started) {
        error = wxString::Format(L"Impossibile avviare %s: %s", name, r.error);
        return false;
    }
    // Gathered before the status check, so pages left by a failed, stopped or timed-out run can be
    // removed.
    pages = PageFiles(base);
    if (r.timedOut || r.cancelled || r.status != 0) {
        for (const wxString& p : pages) wxRemoveFile(p);
        pages.clear();
        // Checked before timedOut, so a run that was both cancelled and timed out is reported as
        // stopped by the user.
        if (r.cancelled) {
            error = wxString::Format(L"%s interrotto dall'utente", name);
        } else if (r.timedOut) {
            error = wxString::Format(L"%s non ha terminato entro %d secondi", name, timeoutSeconds);
        } else {
            error =
                wxString::Format(L"%s \u00e8 terminato con un errore (codice %d)", name, r.status);
        }
        return false;
    }
    if (pages.empty()) {
        error = wxString::Format(L"%s non ha prodotto nessuna pagina", name);
        return false;
    }
    return true;
}

bool CPdfConverter::ConvertBytes(const std::string& pdf, CScratchDir& dir, const wxString& stem,
                                 std::vector<wxString>& pages, wxString& error,
                                 CExtProgResult* run) const {
    pages.clear();
    if (run) *run = CExtProgResult();
    if (!dir.IsOk()) {
        error = dir.Error();
        return false;
    }
    const wxString file = dir.NewBase(stem) + L".pdf";
    const int fd = dir.CreateFile(file);
    if (fd < 0) {
        error = L"Impossibile scrivere " + file;
        return false;
    }
    size_t done = 0;
    while (done < pdf.size()) {
        // write may store fewer bytes than asked, so the loop goes on from done; a result of 0 or
        // less stops it, and done below the size then reports the file as not written.
        const ssize_t w = ::write(fd, pdf.data() + done, pdf.size() - done);
        if (w <= 0) break;
        done += size_t(w);
    }
    ::close(fd);
    bool ok = false;
    if (done == pdf.size())
        ok = Convert(file, dir, stem, pages, error, run);
    else
        error = L"Impossibile scrivere " + file;
    // The PDF file is removed whatever the outcome; the pages live in the separate folder Convert
    // created.
    wxRemoveFile(file);
    return ok;
}
