// The database half of KobImg's start-up, apart from the application object so it can be run
// on its own.
#pragma once

class wxConfigBase;
class CSecretStore;
class wxKobImgFrame;

// Connects the process connection m_pSQL with the store's settings (asking with the connection
// dialog until it connects or the user cancels), sets the client encoding and brings the schema
// up to date (a failure is reported with "Inizializzazione database fallita!"), then creates and
// shows the main window "Brenvik - Documenti da immagini". Null, with no window and no
// connection left open, when the user cancelled or the schema set-up failed.
wxKobImgFrame* StartKobImg(wxConfigBase* config, CSecretStore* secrets);
