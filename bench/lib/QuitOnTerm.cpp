// SPDX-License-Identifier: MIT
#include "QuitOnTerm.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {
namespace {

int wakeUp[2];

void OnTerm(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeUp[1], &byte, 1);
}

}  // namespace

void QuitOnTerm()
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeUp) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = &OnTerm;
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace bench
