// SPDX-License-Identifier: MIT
// One held sound stream and nothing else: the device opened by the sound
// service's own AudioOutput, as the service opens it (the same driver choice,
// rate, format, channels and buffer), playing silence until SIGTERM. Any game whose cues must
// be heard within a tick holds such a stream while it runs, so beside the
// floor this is the least a running game with sound can cost.
#include "AudioOutput.h"

#include <csignal>
#include <cstring>

#include <pthread.h>

namespace {

void Silence(void*, Uint8* out, int length)
{
    std::memset(out, 0, static_cast<std::size_t>(length));  // signed 16-bit silence
}

}  // namespace

int main()
{
    // Blocked before SDL makes its threads, which inherit the mask, so that
    // SIGTERM is taken by the wait below and the stream is closed in order.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);

    AudioOutput device;
    if (!device.Open(&Silence, nullptr))
        return 1;
    int signal = 0;
    sigwait(&term, &signal);
    device.Close();
    return 0;
}
