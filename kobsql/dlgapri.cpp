/*
 * Builds the "Apri documento" dialog on its parent and destroys it by default.
 */
#include "dlgapri.h"

CDlgApri::CDlgApri(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Apri documento") {}

CDlgApri::~CDlgApri() = default;
