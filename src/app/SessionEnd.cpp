#include "app/SessionEnd.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace rova {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Written by the signal handler, read on the main thread.
int wakePair[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePair[0], &byte, 1);
}

}  // namespace

CloseOnSessionEnd::CloseOnSessionEnd(QWidget* window) : QObject(window), FWindow(window) {
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakePair);
    FNotifier = new QSocketNotifier(wakePair[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(wakePair[1], bytes, sizeof bytes) > 0) {
        }
        FWindow->close();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { FWindow->close(); });
}

CloseOnSessionEnd::~CloseOnSessionEnd() {
    for (int signal : kSignals) std::signal(signal, SIG_DFL);
    delete FNotifier;
    FNotifier = nullptr;
    close(wakePair[0]);
    close(wakePair[1]);
    wakePair[0] = wakePair[1] = -1;
}

}  // namespace rova
