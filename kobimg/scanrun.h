// Running the user's OCR program and QR-code decoder on the region of a picture the user
// selected. The region is written as a JPEG file into a private scratch folder of its own (never
// beside the user's pictures), the program runs without a shell under a time limit, and the
// folder is removed with everything in it before the function returns.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

// The seconds an outside program may take before it is stopped.
constexpr int KOBIMG_PROGRAM_TIMEOUT = 60;

struct CScanRun {
    bool ran = false;       // the program was started and ended within the time limit
    bool timedOut = false;  // it was stopped at the time limit
    wxString text;          // what it read (empty when it read nothing)
    wxString error;         // why nothing could be run (no program, no region, folder, file)
};

// The region of image inside rect, clipped to the picture; an invalid image when nothing is left.
wxImage CutRegion(const wxImage& image, const wxRect& rect);

// OCR: the region is written to BASE.tmp; every "#FILE#" in params becomes BASE, and the
// program is expected to leave its text in BASE.txt, which is read as ASCII (other bytes
// dropped). No text file leaves text empty.
CScanRun RunOcrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                        const wxString& params, int timeoutSeconds = KOBIMG_PROGRAM_TIMEOUT);

// QR-code decoder: the region is written to BASE.jpg; every "#FILE#" in params becomes that file
// name, and what the program writes to its standard output (UTF-8) is the text.
CScanRun RunQrOnRegion(const wxImage& image, const wxRect& rect, const wxString& program,
                       const wxString& params, int timeoutSeconds = KOBIMG_PROGRAM_TIMEOUT);
