// TApplication: the one application object. It owns the forms, runs the
// message loop, and is the single place where failures are shown.
#pragma once

#include "Component.h"
#include "Form.h"
#include "platform/graphics/foundation/Exceptions.h"

#include <functional>
#include <memory>
#include <string>

class TApplication : public TComponent {
public:
    // Opens the window system; the title comes from the executable's name.
    // Becomes the global Application.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Names the desktop entry that the desktop matches the program's windows
    // to (the application id, without ".desktop").
    void SetDesktopFileName(const std::string& name);

    std::string_view ClassName() const override { return "TApplication"; }

    // Runs the optional initialisation hook.
    void Initialize();

    // Creates a FormClass owned by the application, stores it in reference
    // and builds it from its description. The first form created is the main
    // form. If building fails, reference is reset and the failure passes on.
    template <class FormClass>
    void CreateForm(FormClass*& reference);

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles the messages waiting now, then returns.
    void ProcessMessages();

    // The error box for E: its message under the full-stop rule, the title
    // as caption.
    void ShowException(const Exception& E);
    // The loop's failure route, called while a failure is being handled:
    // shows the error box for it (memory exhaustion as "Out of memory", a
    // failure outside the Exception family without text).
    void HandleException(TObject* Sender);

    const std::string& Title() const { return title_; }
    TForm* MainForm() const { return mainForm_; }

    // For the layer: a form tells the application that it is going.
    void FormDestroyed(TForm* form);

    // Runs before the main form is created; empty by default.
    std::function<void()> InitProc;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

// The application object while it exists, else null.
extern TApplication* Application;

// Runs body as the message loop runs a handler: a failure ends the body and
// goes to Application->HandleException(sender).
void RunGuarded(TObject* sender, const std::function<void()>& body);

template <class FormClass>
void TApplication::CreateForm(FormClass*& reference)
{
    auto* form = new FormClass(this);
    reference = form;
    try {
        form->ReadDescription();
    } catch (...) {
        reference = nullptr;
        delete form;
        throw;
    }
    if (!mainForm_) mainForm_ = form;
}
