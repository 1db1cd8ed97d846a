/*
 * Runs one job at a time on a QThread and reports on this object's thread. Start refuses while a
 * thread exists, Post queues calls here, and the finished handler deletes the thread before
 * running done and emitting finished.
 */
#include "transfer/widgets/device_task.h"

#include <QThread>

#include <utility>

namespace fadewise {

DeviceTask::DeviceTask(QObject* parent) : QObject(parent) {}

DeviceTask::~DeviceTask() {
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

bool DeviceTask::Start(std::function<void()> work, std::function<void()> done) {
    if (thread_) return false;
    done_ = std::move(done);
    thread_ = QThread::create(std::move(work));
    // Queued to this object's thread: it arrives after the work's posts.
    connect(thread_, &QThread::finished, this, [this] {
        thread_->wait();
        delete thread_;
        // Cleared before done runs, so done can Start the next job.
        thread_ = nullptr;
        emit busyChanged(false);
        if (auto done = std::exchange(done_, {})) done();
        emit finished();
    }, Qt::QueuedConnection);
    emit busyChanged(true);
    thread_->start();
    return true;
}

void DeviceTask::Post(std::function<void()> function) {
    QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
}

}  // namespace fadewise
