// The creditor document KobImg builds from scanned pictures: the folder listing, the one-line
// body that carries the amount, and saving the document together with its picture and PDF
// files as attachments. Plain logic: no windows.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "fileread.h"

class KobPanelData;
struct CSlipDuplicate;

// The full paths of the plain files directly in folder (no subfolders, no hidden files), sorted
// by plain character comparison (capitals before small letters). False when the folder cannot
// be listed; files is then left as it was.
bool ListImageFolder(const wxString& folder, std::vector<wxString>& files);

// True when path ends in ".pdf" in any case.
bool IsPdfPath(const wxString& path);

// The one-line body of a document of layout formato (0 T1 .. 3 T4): article 0, not unloaded, and
// every cell of the layout empty but the unit-price column "Unità", which holds total ("%.2f",
// "C" numbers), so that the editor prices the line at the amount; empty for any other layout.
wxString ImageDocumentBody(long formato, double total);

// One file of the image tree to be stored with the document.
struct CImgAttachment {
    wxString path;
    bool pdf = false;  // stored with TIPO 1 (a PDF whose pages are made again), else 0
};

struct CImgSaveResult {
    enum Status {
        Refused,  // no type or no supplier: nothing was run
        Failed,   // a statement failed or a file could not be read: nothing was written
        Saved,
        Declined,  // the bill is stored already and the user chose not to store it again
    };
    // How reading the file ended (fileread.h).
    enum FileIssue {
        NoFileIssue = FileRead::Read,
        FileUnreadable = FileRead::Unreadable,  // the file is gone or cannot be read
        FileNotRegular = FileRead::NotRegular,  // a folder, a pipe, a device
        FileEmpty = FileRead::Empty,            // the file holds nothing
        FileTooLarge = FileRead::TooLarge,      // larger than kMaxReadFileBytes
    };
    Status status = Refused;
    FileIssue fileIssue = NoFileIssue;  // why a file stopped the save (error names it)
    wxString error;                     // the file or the database error behind Failed
    int attachments = 0;                // rows written into the type's attachments table
    // Failed by a statement: what the server said of it, when it said something.
    wxString dbReason;
};

// Reads the picture or PDF file path whole into bytes as every outside file is read
// (ReadOutsideFile: opened without waiting, at most kMaxReadFileBytes, the limit of the main
// program's attachments too); the issue when it is gone or unreadable, not a regular file,
// empty or too large (bytes is then empty).
CImgSaveResult::FileIssue ReadImageFile(const wxString& path, std::string& bytes);

// The sentence that tells the user which file stopped an action and why; empty for no issue.
wxString FileIssueText(int issue, const wxString& path);

// Asked whether a bill that the document found already records is to be stored once more; true
// to store it.
using StoredBillQuestion = std::function<bool(const CSlipDuplicate&)>;

// Saves the record (SaveDocument: insert or update, payment reference) with the one-line body of
// its layout carrying TOTALE (ImageDocumentBody; a type without a layout keeps the record's body)
// and stores every file of attachments, read whole, in the type's attachments table (NKOB,
// ALLEGATO, TIPO), all in one transaction: a failing statement or a file that cannot be read
// undoes everything, and the record is then left as it was. On Saved the record holds the stored
// values (NKOB, PAGRIF, CONTENUTO).
// The bills the save gives a document of a creditor type are looked up first, under their locks,
// inside the transaction (SaveDocument with CheckStoredBills of BillsGiven: for a new document
// the bill it was read from, BILL, and the payment data it will hold, PAGMOD, PAGCNT and PAGRIF,
// where they differ; the latter alone when it was read from none), and the bill it is known by is
// kept with it. askStored decides about each other document found that records one of them while
// the transaction waits, and a "no" (or no askStored) gives Declined with nothing written.
CImgSaveResult SaveImageDocument(void* handle, KobPanelData& data,
                                 const std::vector<CImgAttachment>& attachments,
                                 const StoredBillQuestion& askStored = StoredBillQuestion());
