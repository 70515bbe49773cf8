// The platform's print job seen from a printout that is drawing in it.
#pragma once

class wxPrintData;

// Stops the print job that job (or a copy of it, which shares its settings) was handed to, while
// the printer runs it: nothing of it reaches the printer or the file, and the printer reports the
// job as cancelled. A printout calls it from OnPreparePrinting, once it knows the paper it was
// given. False when no job of these settings is running.
bool CancelPrintJob(const wxPrintData& job);
