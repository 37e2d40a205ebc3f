#include "Interruption.h"

#include "WorkFolder.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace folvan::batch {

namespace {

// SIGINT and SIGTERM, and SIGUSR1 by which the run's end wakes the watcher.
sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

} // namespace

Interruption::Interruption() {
    const sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr); // inherited by every thread started from here on
    m_watcher = std::thread([this] { watch(); });
}

Interruption::~Interruption() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    pthread_kill(m_watcher.native_handle(), SIGUSR1);
    m_watcher.join();
}

bool Interruption::unlessStopping(const std::function<void(std::set<QByteArray>& folders)>& step) {
    const std::lock_guard lock(m_mutex);
    if (m_stopping)
        return false;
    step(m_folders);
    return true;
}

void Interruption::watch() {
    const sigset_t set = watchedSignals();
    int signal = 0;
    for (;;) {
        if (sigwait(&set, &signal) != 0)
            continue;
        const std::lock_guard lock(m_mutex);
        if (signal == SIGUSR1) {
            if (m_stopping) // the run's end, not a stray signal
                return;
            continue;
        }
        m_stopping = true;
        for (const QByteArray& folder : m_folders)
            WorkFolder::removeAll(folder);
        // The program ends by the signal it received, as the shell that sent it expects.
        std::signal(signal, SIG_DFL);
        sigset_t received;
        sigemptyset(&received);
        sigaddset(&received, signal);
        pthread_sigmask(SIG_UNBLOCK, &received, nullptr);
        pthread_kill(pthread_self(), signal);
        ::_exit(128 + signal);
    }
}

} // namespace folvan::batch
