#pragma once

#include <functional>
#include <memory>

namespace folvan {

class PlatformServices;
class Shell;

// What one run of the application may set: the desktop's panels, whether it keeps to one
// instance per user, and what to do once the window is up. Folvan itself runs with the defaults.
struct ApplicationOptions {
    // Makes the desktop layer; unset: the desktop's own (DesktopPlatform).
    std::function<std::unique_ptr<PlatformServices>()> platform;
    // A later launch hands its files over to the running one and ends.
    bool singleInstance = true;
    // Called once the window is loaded and the launch hook has run.
    std::function<void(Shell&)> started;
};

// The whole application: the application object, the shell and its window, the launch hook and
// the event loop. Gives the exit code.
int runApplication(int argc, char* argv[], const ApplicationOptions& options = {});

} // namespace folvan
