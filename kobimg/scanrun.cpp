/*
 * Runs a configured OCR or QR-decoding program on a selected picture region and turns the outcome
 * into a CScanRun, plus a message for the user. Each run makes its own CScratchDir. Prepare cuts
 * the region and writes it there as a PNG, RunConfiguredProgram runs the program with #FILE#
 * replaced, and TakeResult copies how it ended. The OCR run then reads a text file the program
 * left behind, limited in size and kept to ASCII, while the QR run takes the program's standard
 * output as UTF-8. ScanProblem reads the finished CScanRun to decide which failure, if any, to
 * report.
 */
#include "scanrun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/file.h>
#include <wx/wfstream.h>

#include <string>

#include "extprog.h"

namespace {

// Writes region as a PNG into a new private file at path. Lossless: a QR code that decodes from
// the scan can fail once its modules are smeared by JPEG compression.
bool WriteRegion(const CScratchDir& dir, const wxImage& region, const wxString& path) {
    // The PNG handler is registered on first use, since SaveFile with wxBITMAP_TYPE_PNG needs it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const int fd = dir.CreateFile(path);
    if (fd < 0) return false;
    // Because wxFile closes fd, no return path below closes it by hand.
    wxFile file(fd);  // closes fd
    wxFileOutputStream out(file);
    wxImage opaque = region;
    // A picture with transparency is given a white background, as on paper.
    if (opaque.HasAlpha()) {
        // A white picture without alpha is filled first, and the region is alpha-blended over it,
        // so transparent pixels come out white in the saved PNG.
        wxImage flat(opaque.GetWidth(), opaque.GetHeight());
        flat.SetRGB(wxRect(0, 0, flat.GetWidth(), flat.GetHeight()), 255, 255, 255);
        flat.Paste(opaque, 0, 0, wxIMAGE_ALPHA_BLEND_COMPOSE);
        opaque = flat;
    }
    // The result of Close is checked as well, so a write error that only shows at flush is still
    // reported.
    return opaque.SaveFile(out, wxBITMAP_TYPE_PNG) && out.Close();
}

// Reads a file of the scratch folder whole, without following a link, when it holds at most
// limit bytes; *size gets its size (a larger file is not read).
bool ReadPrivateFile(const wxString& path, std::string& bytes, size_t limit,
                     unsigned long long* size) {
    // O_NOFOLLOW makes open fail on a symbolic link in the last path component, and S_ISREG below
    // lets only a regular file through.
    const int fd = open(path.utf8_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    *size = static_cast<unsigned long long>(st.st_size);
    // When the file is too large, the result is true with *size set and bytes left empty: the
    // caller sees the size and refuses the text without it being read.
    if (*size > limit) {
        close(fd);
        return true;
    }
    char buf[8192];
    ssize_t got;
    // The loop stops once bytes goes past limit, reading at most one buffer beyond it, which
    // covers a file that grew after fstat.
    while ((got = read(fd, buf, sizeof buf)) > 0 && bytes.size() <= limit)
        bytes.append(buf, static_cast<size_t>(got));
    if (bytes.size() > limit) *size = bytes.size();  // it grew while being read
    close(fd);
    // True only when reading reached end of file (read returned 0); a read error returns false.
    return got == 0;
}

// Prepares the folder and the region file; false with run.error set when that fails.
bool Prepare(const wxImage& image, const wxRect& rect, const wxString& program, CScratchDir& dir,
             const wxString& file, CScanRun& run) {
    // The checks run in this order (program, region, folder, file), and the first one that fails
    // sets run.error.
    if (program.empty()) {
        run.error = L"Nessun programma configurato";
        return false;
    }
    const wxImage region = CutRegion(image, rect);
    if (!region.IsOk()) {
        run.error = L"Nessuna regione selezionata";
        return false;
    }
    if (!dir.IsOk()) {
        run.error = dir.Error();
        return false;
    }
    if (!WriteRegion(dir, region, file)) {
        run.error = L"Impossibile scrivere l'immagine della regione";
        return false;
    }
    return true;
}

}  // namespace

wxImage CutRegion(const wxImage& image, const wxRect& rect) {
    if (!image.IsOk()) return wxImage();
    // A rectangle partly outside the picture is clipped: 100x100 at (-20,0) on a 50x200 picture
    // leaves 50x100 at (0,0).
    const wxRect clipped = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (clipped.width <= 0 || clipped.height <= 0) return wxImage();
    return image.GetSubImage(clipped);
}

namespace {

void TakeResult(const CExtProgResult& r, CScanRun& run) {
    run.program = r;
    // A run that ended with a non-zero exit status still counts as ran; ScanProblem judges the
    // status separately.
    run.ran = r.started && !r.timedOut && !r.cancelled;
    run.timedOut = r.timedOut;
    run.cancelled = r.cancelled;
    run.error = r.error;
}

}  // namespace

CScanRun RunOcrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                        const wxString& params, int timeoutSeconds,
                        const std::function<bool()>& keepGoing) {
    CScanRun run;
    CScratchDir dir;
    // base is empty when the folder could not be made, and Prepare then stops on the folder's own
    // error before the name is used.
    const wxString base = dir.IsOk() ? dir.NewBase(L"ocr") : wxString();
    if (!Prepare(image, rect, program, dir, base + L".tmp", run)) return run;
    TakeResult(RunConfiguredProgram(program, params, {{L"#FILE#", base}}, timeoutSeconds, false,
                                    dir.Path(), keepGoing),
               run);
    std::string bytes;
    // A missing or unreadable text file is not treated as an error here: text stays empty, and
    // ScanProblem reports that nothing was read.
    if (run.ran && ReadPrivateFile(base + L".txt", bytes, KOBIMG_MAX_SCAN_TEXT, &run.textBytes)) {
        if (run.textBytes > KOBIMG_MAX_SCAN_TEXT) {
            run.textTooLong = true;
            return run;
        }
        for (char c : bytes)
            if (static_cast<unsigned char>(c) < 0x80) run.text += wxUniChar(c);
    }
    return run;
}

CScanRun RunQrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                       const wxString& params, int timeoutSeconds,
                       const std::function<bool()>& keepGoing) {
    CScanRun run;
    CScratchDir dir;
    const wxString file = dir.IsOk() ? dir.NewBase(L"qr") + L".png" : wxString();
    if (!Prepare(image, rect, program, dir, file, run)) return run;
    TakeResult(RunConfiguredProgram(program, params, {{L"#FILE#", file}}, timeoutSeconds, true,
                                    dir.Path(), keepGoing),
               run);
    // textBytes is recorded before ran is looked at, so the output size is known for every run
    // that got this far.
    run.textBytes = run.program.out.size();
    if (run.ran && run.textBytes > KOBIMG_MAX_SCAN_TEXT) {
        run.textTooLong = true;
        // Output that is too long is discarded, and text stays empty.
        run.program.out.clear();
    } else if (run.ran) {
        run.text = wxString::FromUTF8(run.program.out.data(), run.program.out.size());
    }
    return run;
}

wxString ScanProblem(const CScanRun& run, bool qr, const wxString& program, int timeoutSeconds) {
    if (run.cancelled) return wxString();
    const wxString name = qr ? L"Il programma QR decode" : L"Il programma OCR";
    // If the program was not started, an error with no program error text of its own came from
    // Prepare; otherwise the program itself failed to start.
    if (!run.program.started && !run.error.empty()) {
        if (run.program.error.empty())  // nothing was run: the region or its folder failed
            return L"Impossibile leggere la selezione: " + run.error;
        return DescribeProgramFailure(name, program, run.program, timeoutSeconds);
    }
    // A timeout, a non-zero exit status or a signal is reported before the text is looked at, even
    // when the program printed something.
    if (run.timedOut || run.program.status != 0 || run.program.signal != 0)
        return DescribeProgramFailure(name, program, run.program, timeoutSeconds);
    if (run.textTooLong)
        return wxString::Format(
            L"%s \"%s\" ha lasciato un testo troppo lungo per una lettura (%llu byte, al "
            L"massimo %llu).",
            name, program, run.textBytes, static_cast<unsigned long long>(KOBIMG_MAX_SCAN_TEXT));
    wxString stripped = run.text;
    // Output that is only whitespace counts as nothing read.
    stripped.Trim(true).Trim(false);
    if (!stripped.empty()) return wxString();
    wxString text = name + L" \"" + program + L"\"" +
                    (qr ? L" non ha letto nessun codice QR nella selezione."
                        : L" non ha letto nessun testo nella selezione.");
    const wxString own = ProgramErrorText(run.program);
    // The program's own error text, such as a decoder's message, is added on a line of its own
    // when there is one.
    if (!own.empty()) text += L"\n" + own;
    return text;
}
