#pragma once
// The application: the window system connection, the message loop, the title and icon,
// and the place where errors of event handlers end up. The beep and the error report are
// seams a test can replace with a recorder.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

class TForm;

class TApplication {
public:
    // Connects to the window system (once; later calls and an existing connection are
    // kept). Arguments are the process's own and must outlive the application.
    void Initialize(int& argc, char** argv);

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // Sets the application icon from .ico (or other image) file bytes; false if unreadable.
    bool SetIconData(std::string_view data);

    // Handles the window messages waiting now, then returns.
    void ProcessMessages();
    // Runs the message loop until Terminate or until the last window closes.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The program lost the keyboard to another program. The handler is swapped by whoever
    // needs it for a while (a popup window), who puts the old one back afterwards.
    const std::function<void()>& OnDeactivate() const { return onDeactivate_; }
    void SetOnDeactivate(std::function<void()> handler);
    // Runs the deactivate handler, as the window system does when another program takes
    // the keyboard.
    void Deactivated();

    // Called with the exception an event handler raised; by default the message goes to
    // standard error. No exception ever reaches the window system.
    void HandleException(std::exception_ptr error);
    std::function<void(std::exception_ptr)> OnException;

private:
    std::string title_;
    bool terminated_ = false;
    bool watchingState_ = false;
    std::function<void()> onDeactivate_;
};

TApplication& Application();

// The window system connection for one run of a program. Made at the top of main and
// destroyed before main returns, on every way out: it stops the sound and ends the
// connection there, so that nothing of the toolkit is left to the exit handlers, which
// run after the toolkit's own globals are gone. (The platform's long-lived caches of
// cursors and fonts are never destroyed at all, for the same reason.)
class TApplicationScope {
public:
    TApplicationScope(int& argc, char** argv);
    ~TApplicationScope();
    TApplicationScope(const TApplicationScope&) = delete;
    TApplicationScope& operator=(const TApplicationScope&) = delete;
};

// For a command-line tool that draws with widgets but shows no window: makes the toolkit's
// application once, for the rest of the process (never destroyed, like the font caches
// made under it). False when another kind of application is already running.
bool EnsureWidgetApplication();

// The system's warning sound; a test may install a recorder instead.
void Beep();
void SetBeepHandler(std::function<void()> handler);

} // namespace qv
