// SPDX-License-Identifier: MIT
#include "ShutdownSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int s_readEnd = -1;
int s_writeEnd = -1;

void OnSignal(int)
{
    // Only what is safe in a signal handler: one write, errno kept.
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(s_writeEnd, &byte, 1);
    errno = saved;
}

void Drain()
{
    char bytes[64];
    while (read(s_readEnd, bytes, sizeof bytes) > 0) {
    }
}
}  // namespace

void ShutdownSignals::Install(std::function<void()> close)
{
    int ends[2];
    if (s_readEnd >= 0 || pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    s_readEnd = ends[0];
    s_writeEnd = ends[1];
    auto* notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close = std::move(close)] {
        Drain();
        close();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal that the launcher ignores (nohup, a background job) stays ignored.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}
