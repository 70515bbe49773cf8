// The attachments of a document: rows of its type's attachment table (ALL_nnn: RIF, NKOB,
// ALLEGATO bytea, TIPO 0 image / 1 PDF), and the page images an outside converter makes of a
// stored PDF.
//
// Plain logic over a connection handle: nothing here shows a window; the caller reports a
// failure with the usual database message.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "extprog.h"
#include "fileread.h"
#include "picturesize.h"
#include "sqlvox.h"

// Kinds stored in TIPO.
constexpr short ATTACH_IMAGE = 0;
constexpr short ATTACH_PDF = 1;

struct CAttachmentType {
    wxString table;        // TABALL; empty when the type has none or the name is not valid
    wxString documents;    // TABELLA, the documents the attachments belong to; the same
    bool archive = false;  // ARCHIVIO 2: the attachments can be looked at, not changed
};

// Reads TABALL, TABELLA and ARCHIVIO of the document type rif. False when the statement fails
// (what the server said in *error, when given); true with an empty table when the row is missing
// or its TABALL is empty or not a valid ALL_nnn name (and an empty documents when TABELLA is not
// a valid DOC_nnn name).
bool ReadAttachmentType(void* handle, long rif, CAttachmentType& type,
                        std::string* error = nullptr);

struct CAttachmentRow {
    long rif = 0;
    short tipo = ATTACH_IMAGE;  // any stored kind other than 0 counts as a PDF
};

// The attachments of the document nkob in table, in the order they were added. False when the
// table name is not valid or the statement fails.
bool ListAttachments(void* handle, const wxString& table, long nkob,
                     std::vector<CAttachmentRow>& rows);

// Stores bytes (at least one) as a new attachment of the document nkob of type, of kind tipo,
// and puts its RIF into *rif. The document's row is locked against deleting and archiving for
// the insert, so an attachment is stored only while its document is there: Gone, with nothing
// stored, when it is not (deleted or archived by another workstation). Failed when a table name
// is not valid, there are no bytes or the insert fails (what the server said of it in *error,
// when given). Works inside the caller's transaction, also on a document inserted in it.
DbWrite AddAttachment(void* handle, const CAttachmentType& type, long nkob,
                      const std::string& bytes, short tipo, long* rif,
                      std::string* error = nullptr);

// The stored bytes of attachment rif. False when the statement fails, the row is missing or holds
// no bytes.
bool ReadAttachment(void* handle, const wxString& table, long rif, std::string& bytes);

// Deletes attachment rif: Gone when it is no longer there, Failed when the table name is not
// valid or the statement fails.
DbWrite DeleteAttachment(void* handle, const wxString& table, long rif);

// A whole file as bytes, read as every outside file is (ReadOutsideFile: a regular file within
// the limit of files read, opened without waiting). False when it cannot be opened or read or is
// refused; an empty file gives true with no bytes. (Files are written through
// ReplaceFileWithBytes.)
bool ReadFileBytes(const wxString& path, std::string& bytes);

// The outside PDF converter: program (/Settings/PG_PDF) run with the user's parameters
// (/Settings/PG_PDFOPT) in which "#FILEPDF#" is the PDF and "#FILEIMG#" the base path of the
// page images it is to write as JPEG files base...jpg (any text between the base and ".jpg", a
// page number for instance).
struct CPdfConverter {
    wxString program;
    wxString parameters;
    int timeoutSeconds = PROGRAM_TIMEOUT_DEFAULT;  // the caller sets ProgramTimeout's value
    // Asked while the converter runs whether to go on (see RunExternalProgram); none: no cancel.
    std::function<bool()> keepGoing;

    bool IsSet() const { return !program.empty(); }

    // Converts the PDF file pdfPath into page images inside a new folder of dir, under a base
    // named after stem; pages gets their full paths in plain ascending name order. False, with
    // error set, when the converter cannot run or fails or writes no page; run, when given, gets
    // how the converter ended (with its own error text).
    bool Convert(const wxString& pdfPath, CScratchDir& dir, const wxString& stem,
                 std::vector<wxString>& pages, wxString& error,
                 CExtProgResult* run = nullptr) const;
    // The same for PDF bytes held in memory: they are written to a private file in dir, which
    // is removed again after the conversion.
    bool ConvertBytes(const std::string& pdf, CScratchDir& dir, const wxString& stem,
                      std::vector<wxString>& pages, wxString& error,
                      CExtProgResult* run = nullptr) const;
};

// True when the file name ends in ".pdf" in any case.
bool IsPdfFileName(const wxString& path);
