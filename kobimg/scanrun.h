// Running the user's OCR program and QR-code decoder on the region of a picture the user
// selected. The region is written losslessly (PNG) into a private scratch folder of its own
// (never beside the user's pictures), the program runs without a shell under a time limit and can
// be cancelled, and the folder is removed with everything in it before the function returns.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <functional>

#include "extprog.h"

// The time limit of KobImg's outside programs: the one of every outside program (extprog.h).
constexpr int KOBIMG_PROGRAM_TIMEOUT = PROGRAM_TIMEOUT_DEFAULT;

// The longest text an OCR program or a QR-code decoder may leave: a coding line has about 55
// characters, a QR-bill at most a few thousand. A longer one is refused, not read.
constexpr size_t KOBIMG_MAX_SCAN_TEXT = 64 * 1024;

struct CScanRun {
    bool ran = false;          // the program was started and ended within the time limit
    bool timedOut = false;     // it was stopped at the time limit
    bool cancelled = false;    // the user cancelled it
    wxString text;             // what it read (empty when it read nothing)
    bool textTooLong = false;  // it left more than KOBIMG_MAX_SCAN_TEXT bytes: text stays empty
    unsigned long long textBytes = 0;  // the size of the text it left
    wxString error;          // why nothing could be run (no program, no region, folder, file)
    CExtProgResult program;  // how the program ended, with its own error text
};

// The region of image inside rect, clipped to the picture; an invalid image when nothing is left.
wxImage CutRegion(const wxImage& image, const wxRect& rect);

// OCR: the region is written to BASE.tmp (a PNG picture); every "#FILE#" in params becomes BASE,
// and the program is expected to leave its text in BASE.txt, which is read as ASCII (other bytes
// dropped) when it is not longer than KOBIMG_MAX_SCAN_TEXT (its size is looked at first). No text
// file leaves text empty. keepGoing: see RunExternalProgram.
CScanRun RunOcrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                        const wxString& params, int timeoutSeconds = KOBIMG_PROGRAM_TIMEOUT,
                        const std::function<bool()>& keepGoing = nullptr);

// QR-code decoder: the region is written to BASE.png; every "#FILE#" in params becomes that file
// name, and what the program writes to its standard output (UTF-8) is the text, when it is not
// longer than KOBIMG_MAX_SCAN_TEXT.
CScanRun RunQrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                       const wxString& params, int timeoutSeconds = KOBIMG_PROGRAM_TIMEOUT,
                       const std::function<bool()>& keepGoing = nullptr);

// What went wrong with a run, in words for the user, naming the program (name is "Il programma
// OCR" or "Il programma QR decode"): it could not be prepared or started, failed, was stopped at
// the time limit, left a text too long to be a reading, or ended well but read nothing (qr: no
// code; else no text), each with the
// program's own error text. Empty when the run read something, and when the user cancelled it.
wxString ScanProblem(const CScanRun& run, bool qr, const wxString& program, int timeoutSeconds);
