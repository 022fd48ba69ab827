#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace mivo {

// A file the learner picked on this computer.
struct PickedFile {
    QString path;
    // The name shown and sent with the upload.
    QString name;
    // As the picker knows it; none when it cannot tell.
    std::optional<qint64> size;
};

// The system's file picker. Pages ask `current()`; tests install a scripted one with
// `setCurrent` (and put the previous one back).
class FilePicker {
public:
    virtual ~FilePicker() = default;

    // One local file with one of the extensions (lower case, without the dot), or none when the
    // learner gives up. The context may be gone once the task ends.
    virtual QCoro::Task<std::optional<PickedFile>> pickOne(QWidget* context,
                                                           QStringList extensions) = 0;

    // The system's dialog unless a test installed another.
    static FilePicker& current();
    // Not taken over; none restores the system's dialog.
    static void setCurrent(FilePicker* picker);
};

} // namespace mivo
