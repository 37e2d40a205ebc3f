#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

namespace folvan {

// Runs work on a worker of Qt's thread pool and hands its result to apply on the thread of context,
// in one step. When context is destroyed first, the result is dropped: work must own what it uses
// (copies, never context itself).
template <typename Work, typename Apply> void runInBackground(QObject* context, Work work, Apply apply) {
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, apply = std::move(apply)]() mutable {
                         watcher->deleteLater();
                         apply(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace folvan
