// The main window's customer commands: search a customer for the open document, enter a new
// one, change or delete the document's customer, and export every customer to a text file.
//
// Each command is one call from the frame's handler. The customer commands act on the editor
// page or the letterhead sheet page when it is the current page: the frame passes it, or null
// on any other page (the command then does nothing). The sheet keeps only the address. After
// changing the open document they show it again, mark it modified and give the page the focus.
// Dialogs are centred on parent; failed statements show the usual database message and nothing is
// retried.
#pragma once

#include <wx/string.h>

class FogPanel;
class KobPanel;
class wxWindow;

namespace kobcli {

// "Cerca clienti"; the chosen customer goes into the open document.
void SelezionaCliente(wxWindow* parent, KobPanel* editor);
// "Dati cliente" for a new customer; after the checks (a name, no customer with the same name
// or business number) it is stored with its margin groups and put into the open document.
void NuovoCliente(wxWindow* parent, KobPanel* editor);
// "Dati cliente" for the document's customer; after the checks the fields the user changed are
// written and the document takes the new data. Confirmed without a change, nothing is written and
// the document stays as it is.
void ModificaCliente(wxWindow* parent, KobPanel* editor);
// Deletes the document's customer with its margin groups after a question and takes it out of
// the document.
void CancellaCliente(wxWindow* parent, KobPanel* editor);

// The same four commands on the letterhead sheet (modify never checks the business number).
void SelezionaCliente(wxWindow* parent, FogPanel* sheet);
void NuovoCliente(wxWindow* parent, FogPanel* sheet);
void ModificaCliente(wxWindow* parent, FogPanel* sheet);
void CancellaCliente(wxWindow* parent, FogPanel* sheet);

// Asks for a file ("Salva file", *.txt) and exports every customer into it.
void EsportaClienti(wxWindow* parent);
// The export into the file chosen as path: ".txt" is appended unless it ends so in any letter
// case, and then an existing file of that name is replaced only after a question. A file that
// cannot be written and a failed statement are reported.
void EsportaClientiFile(wxWindow* parent, const wxString& path);

}  // namespace kobcli
