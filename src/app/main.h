#pragma once

#include <QtGlobal>

#include <functional>

class QMainWindow;

namespace mivo {

class MivoChannel;

// What the host program adds once the application's window exists: its menu, wired to the
// method channel.
using HostSetup = std::function<void(QMainWindow& window, MivoChannel& channel)>;

// Entry point of the application module: the host program hands over its arguments unchanged
// and returns what this returns. The one function the module exports.
Q_DECL_EXPORT int main(int argc, char** argv, const HostSetup& setupHost = {});

} // namespace mivo
