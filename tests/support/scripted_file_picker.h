#pragma once

#include "ui/file_picker.h"

#include <QList>

#include <optional>

namespace mivo::test {

// A file picker that hands out the files it was given, one per call (none once they run out),
// and notes the extensions it was asked for. Installed while it lives.
class ScriptedFilePicker : public FilePicker {
public:
    ScriptedFilePicker() { FilePicker::setCurrent(this); }
    ~ScriptedFilePicker() override { FilePicker::setCurrent(nullptr); }

    QCoro::Task<std::optional<PickedFile>> pickOne(QWidget*, QStringList extensions) override {
        asked << extensions;
        std::optional<PickedFile> file;
        if (!files.isEmpty())
            file = files.takeFirst();
        co_return file;
    }

    QList<std::optional<PickedFile>> files;
    QList<QStringList> asked;
};

} // namespace mivo::test
