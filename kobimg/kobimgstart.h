// The database half of KobImg's start-up, apart from the application object so it can be run
// on its own.
#pragma once

class wxConfigBase;
class CSecretStore;
class wxKobImgFrame;

// Connects the process connection m_pSQL with the store's settings, sets the client encoding and
// brings the schema up to date, asking with the connection dialog until a database connects and
// can be set up or the user cancels (a set-up that fails is reported with "Inizializzazione
// database fallita!" and why), then creates and shows the main window "Brenvik - Documenti da
// immagini". Null, with no window and no connection left open, when the user cancelled.
wxKobImgFrame* StartKobImg(wxConfigBase* config, CSecretStore* secrets);
