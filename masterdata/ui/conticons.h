// The account icons: one strip of 30 icons of 16 by 16 pixels; icon n belongs to the accounts
// whose NBMP is n. Shown by the account dialogs, the document type dialog and the payment
// dialogs.
#pragma once

#include <wx/bitmap.h>

class wxImageList;

constexpr int kContiIconCount = 30;
constexpr int kContiIconSize = 16;

// The whole strip, 480 by 16 pixels with a mask.
wxBitmap ContiIconStrip();

// A new list of the 30 icons (16 by 16, with mask); the caller owns it.
wxImageList* NewContiImageList();
