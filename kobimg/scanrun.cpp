#include "scanrun.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/file.h>
#include <wx/wfstream.h>

#include <string>

#include "extprog.h"

namespace {

// Writes region as a JPEG into a new private file at path.
bool WriteRegion(const CScratchDir& dir, const wxImage& region, const wxString& path) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    const int fd = dir.CreateFile(path);
    if (fd < 0) return false;
    wxFile file(fd);  // closes fd
    wxFileOutputStream out(file);
    // JPEG has no alpha: a picture with transparency is saved on its own background.
    return region.SaveFile(out, wxBITMAP_TYPE_JPEG) && out.Close();
}

// Reads a file of the scratch folder whole, without following a link.
bool ReadPrivateFile(const wxString& path, std::string& bytes) {
    const int fd = open(path.utf8_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[8192];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(got));
    close(fd);
    return got == 0;
}

// Prepares the folder and the region file; false with run.error set when that fails.
bool Prepare(const wxImage& image, const wxRect& rect, const wxString& program, CScratchDir& dir,
             const wxString& file, CScanRun& run) {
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
    const wxRect clipped = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (clipped.width <= 0 || clipped.height <= 0) return wxImage();
    return image.GetSubImage(clipped);
}

CScanRun RunOcrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                        const wxString& params, int timeoutSeconds) {
    CScanRun run;
    CScratchDir dir;
    const wxString base = dir.IsOk() ? dir.NewBase(L"ocr") : wxString();
    if (!Prepare(image, rect, program, dir, base + L".tmp", run)) return run;
    const CExtProgResult r = RunConfiguredProgram(program, params, {{L"#FILE#", base}},
                                                  timeoutSeconds, false, dir.Path());
    run.ran = r.started && !r.timedOut;
    run.timedOut = r.timedOut;
    run.error = r.error;
    std::string bytes;
    if (run.ran && ReadPrivateFile(base + L".txt", bytes)) {
        for (char c : bytes)
            if (static_cast<unsigned char>(c) < 0x80) run.text += wxUniChar(c);
    }
    return run;
}

CScanRun RunQrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                       const wxString& params, int timeoutSeconds) {
    CScanRun run;
    CScratchDir dir;
    const wxString file = dir.IsOk() ? dir.NewBase(L"qr") + L".jpg" : wxString();
    if (!Prepare(image, rect, program, dir, file, run)) return run;
    const CExtProgResult r = RunConfiguredProgram(program, params, {{L"#FILE#", file}},
                                                  timeoutSeconds, true, dir.Path());
    run.ran = r.started && !r.timedOut;
    run.timedOut = r.timedOut;
    run.error = r.error;
    if (run.ran) run.text = wxString::FromUTF8(r.out.data(), r.out.size());
    return run;
}
