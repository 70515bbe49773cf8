/*
 * Supplies the main() of window test programs and helpers that steer modal dialogs. main starts
 * wxWidgets on the display and installs a wxFileConfig in a fresh temporary folder as the global
 * config. It then runs all tests and removes that folder. ModalAnswers is a wxModalDialogHook
 * registered while it lives. Its Enter records each dialog and applies the first queued answer,
 * whose result replaces the modal loop unless it is wxID_NONE. PressLater and ChooseFileLater use
 * CallAfter so their work runs inside the dialog's own loop.
 */
#include "testwx.h"

#include <cxxabi.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace kobtest {

namespace {
std::string g_configDir;
std::string g_configFile;
}  // namespace

ModalAnswers::ModalAnswers() { Register(); }

ModalAnswers::~ModalAnswers() { Unregister(); }

void ModalAnswers::Push(Answer answer) { m_answers.push_back(std::move(answer)); }

void ModalAnswers::PushResult(int result) {
    Push([result](wxDialog*) { return result; });
}

void ModalAnswers::Clear() {
    m_answers.clear();
    m_seen.clear();
}

int ModalAnswers::Enter(wxDialog* dialog) {
    SeenDialog seen;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, which is freed below. When demangling fails, the
    // mangled name is kept.
    char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
    seen.className = name ? name : typeid(*dialog).name();
    std::free(name);
    seen.caption = dialog->GetTitle();
    seen.style = dialog->GetWindowStyleFlag();
    // For a message box, the message style replaces the window style taken above. An extended text
    // is appended after a newline, for example "Save?" and "Now" give "Save?\nNow".
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        seen.message = box->GetMessage();
        if (!box->GetExtendedMessage().empty()) seen.message += "\n" + box->GetExtendedMessage();
        seen.style = box->GetMessageDialogStyle();
        seen.caption = box->GetTitle();
    }
    int result = wxID_CANCEL;
    // Answers are used first in, first out. The record is pushed before the answer runs, so a
    // dialog the answer opens is recorded after this one. With nothing queued, the result is
    // wxID_CANCEL.
    if (!m_answers.empty()) {
        Answer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        seen.answered = true;
        m_seen.push_back(seen);
        result = answer(dialog);
    } else {
        m_seen.push_back(seen);
    }
    return result;
}

void ModalAnswers::Exit(wxDialog*) {}

void PressLater(wxDialog* dialog, int id) {
    // The click is queued, so it is handled only when an event loop runs, here inside ShowModal.
    // Without a child of that id, the event goes to the dialog itself.
    dialog->CallAfter([dialog, id] {
        wxWindow* w = dialog->FindWindow(id);
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(w ? w : dialog);
        if (w)
            w->GetEventHandler()->ProcessEvent(ev);
        else
            dialog->GetEventHandler()->ProcessEvent(ev);
    });
}

void ChooseFileLater(ModalAnswers& answers, const wxString& path) {
    // The chooser starts in the current folder, which an earlier test may have removed.
    wxSetWorkingDirectory(wxFileName(path).GetPath());
    answers.Push([](wxDialog*) { return static_cast<int>(wxID_NONE); });
    answers.Push([path](wxDialog* d) {
        auto* chooser = static_cast<wxFileDialog*>(d);
        d->CallAfter([d, chooser, path] {
            chooser->SetPath(path);
            // The toolkit's chooser takes a path only after a few turns of its loop.
            for (int i = 0; i < 300 && chooser->GetPath() != path; ++i) {
                Yield();
                wxMilliSleep(10);
            }
            // After at most 300 tries of 10 ms, about 3 seconds, it confirms even when the path
            // was not taken.
            d->EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
}

bool PressProgressCancel(wxWindow* progress) {
    auto* cancel = dynamic_cast<wxButton*>(progress->FindWindow(wxID_CANCEL));
    if (!cancel) return false;
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    // Processed straight away on the button's handler, unlike PressLater.
    cancel->GetEventHandler()->ProcessEvent(click);
    return true;
}

void Yield() {
    // At most 20 rounds, each running queued and CallAfter events and then one native event. It
    // stops early once nothing is pending.
    for (int i = 0; i < 20 && wxTheApp; ++i) {
        wxTheApp->ProcessPendingEvents();
        if (!wxTheApp->Pending()) break;
        wxTheApp->Dispatch();
    }
    wxTheApp->ProcessIdle();
}

// Get(false) never creates a store, so this is null before InstallConfig and after RemoveConfig.
wxConfigBase* Config() { return wxConfigBase::Get(false); }

void ResetConfig() {
    wxConfigBase* c = wxConfigBase::Get(false);
    if (c) {
        c->DeleteAll();
        c->Flush();
    }
}

std::string ConfigFilePath() { return g_configFile; }

namespace {

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "test set-up failed: %s\n", what);
    std::fflush(stderr);
    // _Exit ends at once with status 2, skipping atexit handlers and static destructors.
    std::_Exit(2);
}

void InstallConfig() {
    char tmpl[] = "/tmp/kobtest-config-XXXXXX";
    if (!mkdtemp(tmpl)) Die("cannot create a temporary configuration folder");
    g_configDir = tmpl;
    g_configFile = g_configDir + "/.Brenvik";
    auto* cfg = new wxFileConfig("Brenvik", "Velnora", wxString::FromUTF8(g_configFile), "",
                                 wxCONFIG_USE_LOCAL_FILE);
    // The configuration file is readable only by its owner.
    cfg->SetUmask(0077);
    delete wxConfigBase::Set(cfg);
}

void RemoveConfig() {
    delete wxConfigBase::Set(nullptr);
    if (!g_configDir.empty())
        wxFileName::Rmdir(wxString::FromUTF8(g_configDir), wxPATH_RMDIR_RECURSIVE);
}

}  // namespace

}  // namespace kobtest

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        kobtest::Die("no display: run the window tests through the test command (Xvfb)");
    wxApp::SetInstance(new wxApp);
    // wx gets only the program name; gtest has already taken its own flags from argv.
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) kobtest::Die("the widget library did not start");
    if (!wxTheApp->CallOnInit()) kobtest::Die("the application did not initialise");
    wxInitAllImageHandlers();
    kobtest::InstallConfig();
    int result = RUN_ALL_TESTS();
    kobtest::RemoveConfig();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
