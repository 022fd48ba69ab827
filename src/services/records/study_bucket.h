#pragma once

#include <QDateTime>

namespace mivo {

// One bar of the study chart.
class StudyBucket {
public:
    StudyBucket(QDateTime start, qint64 seconds)
        : _start(std::move(start))
        , _seconds(seconds) {}

    // The first day of the bar.
    const QDateTime& start() const { return _start; }
    qint64 seconds() const { return _seconds; }

private:
    QDateTime _start;
    qint64 _seconds;
};

} // namespace mivo
