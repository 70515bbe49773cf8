/*
 * Builds the "Apri foglio intestato" dialog on its parent and destroys it by default.
 */
#include "dlgaprifog.h"

CDlgApriFog::CDlgApriFog(wxWindow* parent) : wxDialog(parent, wxID_ANY, L"Apri foglio intestato") {}

CDlgApriFog::~CDlgApriFog() = default;
