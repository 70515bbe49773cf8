#include "attachments.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "dbconfig.h"
#include "dbtext.h"
#include "sqlvox.h"

namespace {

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
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

bool ReadAttachmentType(void* handle, long rif, CAttachmentType& type, std::string* error) {
    type = CAttachmentType();
    CSqlVox q(handle);
    if (!q.Query("select TABALL,ARCHIVIO,TABELLA from Documenti where RIF=" +
                 std::to_string(rif)) ||
        !q.StoreResult()) {
        if (error) *error = q.GetError();
        return false;
    }
    if (!q.FetchRow()) return true;
    type.archive = q.GetRowLong(1) == 2;
    const wxString table = wxString::FromUTF8(q.GetRow(0));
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
    if (n < 1) return DbWrite::Failed;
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
    bytes.clear();
    std::ifstream in(path.fn_str(), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool IsPdfFileName(const wxString& path) { return path.Right(4).Lower() == L".pdf"; }

bool CPdfConverter::Convert(const wxString& pdfPath, CScratchDir& dir, const wxString& stem,
                            std::vector<wxString>& pages, wxString& error,
                            CExtProgResult* run) const {
    pages.clear();
    error.clear();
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
    pages = PageFiles(base);
    if (r.timedOut || r.cancelled || r.status != 0) {
        for (const wxString& p : pages) wxRemoveFile(p);
        pages.clear();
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
    wxRemoveFile(file);
    return ok;
}

namespace {

unsigned Be16(const std::string& b, size_t i) {
    return (static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]);
}
unsigned Le16(const std::string& b, size_t i) {
    return (static_cast<unsigned char>(b[i + 1]) << 8) | static_cast<unsigned char>(b[i]);
}
unsigned long Be32(const std::string& b, size_t i) {
    return (static_cast<unsigned long>(Be16(b, i)) << 16) | Be16(b, i + 2);
}
unsigned long Le32(const std::string& b, size_t i) {
    return (static_cast<unsigned long>(Le16(b, i + 2)) << 16) | Le16(b, i);
}

bool PngSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR"))
        return false;
    *w = static_cast<long long>(Be32(b, 16));
    *h = static_cast<long long>(Be32(b, 20));
    return true;
}

bool JpegSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
        static_cast<unsigned char>(b[1]) != 0xD8)
        return false;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
        const unsigned marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const unsigned length = Be16(b, i + 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            *h = Be16(b, i + 5);
            *w = Be16(b, i + 7);
            return true;
        }
        if (marker == 0xDA || marker == 0xD9 || length < 2) return false;  // no frame before data
        i += 2 + length;
    }
    return false;
}

// Every frame of a GIF is decoded: the pixels of all of them count.
bool GifSize(const std::string& b, long long* w, long long* h, long long* pixels) {
    if (b.size() < 13 || (b.compare(0, 6, "GIF87a") != 0 && b.compare(0, 6, "GIF89a") != 0))
        return false;
    *w = Le16(b, 6);
    *h = Le16(b, 8);
    *pixels = 0;
    size_t i = 13;
    const unsigned flags = static_cast<unsigned char>(b[10]);
    if (flags & 0x80) i += 3u * (1u << ((flags & 7) + 1));
    auto skipBlocks = [&](size_t at) {
        while (at < b.size()) {
            const size_t n = static_cast<unsigned char>(b[at]);
            if (n == 0) return at + 1;
            at += n + 1;
        }
        return b.size();
    };
    bool frame = false;
    while (i < b.size()) {
        const unsigned kind = static_cast<unsigned char>(b[i]);
        if (kind == 0x3B) break;  // trailer
        if (kind == 0x21) {       // extension: label, then data blocks
            i = skipBlocks(i + 2);
        } else if (kind == 0x2C) {  // image descriptor
            if (i + 10 > b.size()) break;
            const long long fw = Le16(b, i + 5), fh = Le16(b, i + 7);
            *w = std::max(*w, fw);
            *h = std::max(*h, fh);
            *pixels += std::max(fw * fh, *w * *h);
            frame = true;
            const unsigned f = static_cast<unsigned char>(b[i + 9]);
            i += 10;
            if (f & 0x80) i += 3u * (1u << ((f & 7) + 1));
            i = skipBlocks(i + 1);  // after the LZW code size
        } else {
            break;
        }
    }
    if (!frame) *pixels = *w * *h;
    return true;
}

bool BmpSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 26 || b.compare(0, 2, "BM") != 0) return false;
    const unsigned long header = Le32(b, 14);
    if (header == 12) {
        *w = Le16(b, 18);
        *h = Le16(b, 20);
        return true;
    }
    const long long rawW = static_cast<int32_t>(Le32(b, 18));
    const long long rawH = static_cast<int32_t>(Le32(b, 22));
    *w = rawW < 0 ? -rawW : rawW;
    *h = rawH < 0 ? -rawH : rawH;
    return true;
}

bool TiffSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 8) return false;
    const bool le = b.compare(0, 4, "II*\0", 4) == 0;
    if (!le && b.compare(0, 4, "MM\0*", 4) != 0) return false;
    auto u16 = [&](size_t i) { return le ? Le16(b, i) : Be16(b, i); };
    auto u32 = [&](size_t i) { return le ? Le32(b, i) : Be32(b, i); };
    const unsigned long ifd = u32(4);
    if (ifd + 2 > b.size()) return false;
    const unsigned count = u16(ifd);
    long long width = -1, height = -1;
    for (unsigned k = 0; k < count; ++k) {
        const size_t e = ifd + 2 + 12u * k;
        if (e + 12 > b.size()) break;
        const unsigned tag = u16(e), type = u16(e + 2);
        const long long value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : -1;
        if (tag == 256) width = value;
        if (tag == 257) height = value;
    }
    if (width < 0 || height < 0) return false;
    *w = width;
    *h = height;
    return true;
}

bool PnmSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 3 || b[0] != 'P' || b[1] < '1' || b[1] > '6') return false;
    size_t i = 2;
    long long values[2];
    for (long long& v : values) {
        for (;;) {  // blanks and comments
            if (i >= b.size()) return false;
            if (b[i] == '#') {
                while (i < b.size() && b[i] != '\n') ++i;
            } else if (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n') {
                ++i;
            } else {
                break;
            }
        }
        if (b[i] < '0' || b[i] > '9') return false;
        v = 0;
        while (i < b.size() && b[i] >= '0' && b[i] <= '9' && v < 100000000LL)
            v = v * 10 + (b[i++] - '0');
    }
    *w = values[0];
    *h = values[1];
    return true;
}

bool PcxSize(const std::string& b, long long* w, long long* h) {
    if (b.size() < 128 || static_cast<unsigned char>(b[0]) != 0x0A || b[2] != 1) return false;
    const long long xmin = Le16(b, 4), ymin = Le16(b, 6), xmax = Le16(b, 8), ymax = Le16(b, 10);
    if (xmax < xmin || ymax < ymin) return false;
    *w = xmax - xmin + 1;
    *h = ymax - ymin + 1;
    return true;
}

}  // namespace

PictureSize CheckPictureSize(const std::string& bytes, long long* width, long long* height) {
    long long w = 0, h = 0, pixels = -1;
    const bool known = PngSize(bytes, &w, &h) || JpegSize(bytes, &w, &h) ||
                       GifSize(bytes, &w, &h, &pixels) || BmpSize(bytes, &w, &h) ||
                       TiffSize(bytes, &w, &h) || PnmSize(bytes, &w, &h) || PcxSize(bytes, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    if (!known) return PictureSize::Unknown;
    if (pixels < 0) pixels = w * h;
    if (w > PICTURE_MAX_SIDE || h > PICTURE_MAX_SIDE || pixels > PICTURE_MAX_PIXELS)
        return PictureSize::TooLarge;
    return PictureSize::Fits;
}

wxString PictureTooLargeText(const wxString& path, long long width, long long height) {
    return wxString::Format(
        L"L'immagine \"%s\" \u00e8 troppo grande (%lld \u00d7 %lld pixel, al massimo %lld "
        L"milioni di pixel).",
        path, width, height, PICTURE_MAX_PIXELS / 1000000);
}
