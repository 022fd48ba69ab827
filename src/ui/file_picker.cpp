#include "ui/file_picker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace mivo {

namespace {

QCoro::Task<std::optional<PickedFile>> ready(std::optional<PickedFile> file) {
    co_return file;
}

// The toolkit's open dialog, modal to the context's window.
class DialogFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<PickedFile>> pickOne(QWidget* context,
                                                   QStringList extensions) override {
        QStringList patterns;
        for (const QString& extension : extensions)
            patterns << QStringLiteral("*.") + extension
                     << QStringLiteral("*.") + extension.toUpper();
        const QString path = QFileDialog::getOpenFileName(
            context ? context->window() : nullptr, QString(), QString(),
            QStringLiteral("(%1)").arg(patterns.join(u' ')));
        if (path.isEmpty())
            return ready(std::nullopt);
        const QFileInfo info(path);
        return ready(PickedFile{.path = path,
                                .name = info.fileName(),
                                .size = info.exists() ? std::optional(info.size()) : std::nullopt});
    }
};

FilePicker* installed = nullptr;

} // namespace

FilePicker& FilePicker::current() {
    static DialogFilePicker system;
    return installed ? *installed : system;
}

void FilePicker::setCurrent(FilePicker* picker) {
    installed = picker;
}

} // namespace mivo
