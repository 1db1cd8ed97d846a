// DeviceTask: runs one adapter operation at a time on a thread of its own,
// so the dialog keeps painting while the adapter works.
//
// The owner starts `work` with Start and takes input away until `done` runs
// (on the owner's thread, after everything `work` posted). From inside
// `work`, Post hands a function to the owner's thread (log lines, scan
// progress); posted functions run in the order they were posted.
//
// The owner must not touch what `work` uses until `done`. Destroying a busy
// task waits for its work to end; its pending posts are then dropped.
#pragma once

#include <QObject>

#include <functional>

class QThread;

namespace fadewise {

class DeviceTask : public QObject {
    Q_OBJECT
public:
    explicit DeviceTask(QObject* parent = nullptr);
    ~DeviceTask() override;

    bool Busy() const { return thread_ != nullptr; }
    // Refused (false) while another operation runs.
    bool Start(std::function<void()> work, std::function<void()> done);
    // Safe from any thread.
    void Post(std::function<void()> function);

signals:
    void busyChanged(bool busy);
    // After `done` of an operation has run.
    void finished();

private:
    QThread* thread_ = nullptr;
    std::function<void()> done_;
};

}  // namespace fadewise
