#include "services/preference_writer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTemporaryDir>

namespace mivo {

namespace {

// Whether the file on disk holds every key and value that `settings` holds. QSettings reports a
// write that a full disk cut short as a success, and leaves the file cut short.
bool holdsEverything(const QSettings& settings) {
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("written"));
    // A copy, read by settings of its own: every QSettings of the file itself reads its memory.
    if (!folder.isValid() || !QFile::copy(settings.fileName(), copy))
        return false;
    const QSettings written(copy, settings.format());
    const QStringList keys = settings.allKeys();
    if (written.allKeys().size() != keys.size())
        return false;
    for (const QString& key : keys) {
        const QVariant kept = settings.value(key);
        const QVariant read = written.value(key);
        // A value of another type than text comes back as text.
        if (kept.toString() != read.toString() || kept.toStringList() != read.toStringList())
            return false;
    }
    return true;
}

} // namespace

PreferenceWriter& PreferenceWriter::shared() {
    static PreferenceWriter writer;
    return writer;
}

PreferenceWriter::~PreferenceWriter() {
    {
        const std::scoped_lock lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // The thread writes what still waits before it ends.
    if (_thread.joinable())
        _thread.join();
}

void PreferenceWriter::write(const QString& fileName, QSettings::Format format, const QString& key,
                             QVariant value) {
    bool hookQuit = false;
    {
        const std::scoped_lock lock(_mutex);
        File& file = _waiting[fileName];
        file.format = format;
        file.values.insert(key, std::move(value));
        if (!_thread.joinable())
            _thread = std::thread([this] { _run(); });
        hookQuit = !std::exchange(_quitHooked, true);
    }
    _wake.notify_all();
    // A quitting application writes everything before its preferences go.
    if (hookQuit && QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [this] { flush(); });
}

std::optional<QVariant> PreferenceWriter::waiting(const QString& fileName,
                                                  const QString& key) const {
    const std::scoped_lock lock(_mutex);
    for (const QHash<QString, File>* files : {&_waiting, &_setting}) {
        const auto file = files->constFind(fileName);
        if (file == files->constEnd())
            continue;
        const auto value = file->values.constFind(key);
        if (value != file->values.constEnd())
            return *value;
    }
    return std::nullopt;
}

void PreferenceWriter::lasting(const QString& fileName, const QString& key,
                               const std::function<void()>& change) {
    const std::scoped_lock fileLock(_fileLock);
    {
        const std::scoped_lock lock(_mutex);
        if (const auto file = _waiting.find(fileName); file != _waiting.end()) {
            file->values.remove(key);
            if (file->values.isEmpty())
                _waiting.erase(file);
        }
    }
    // A flush may have waited for no more than what was dropped.
    _idle.notify_all();
    change();
}

void PreferenceWriter::flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _waiting.isEmpty() && !_busy; });
}

void PreferenceWriter::_run() {
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return !_waiting.isEmpty() || _stopping; });
            if (_waiting.isEmpty())
                return;
            _busy = true;
        }
        {
            // What is taken for writing is taken under the file lock, so a lasting change never
            // sees a value that is neither waiting nor written.
            const std::scoped_lock fileLock(_fileLock);
            {
                const std::scoped_lock lock(_mutex);
                _setting = std::exchange(_waiting, {});
            }
            const QHash<QString, File> taken = _setting;
            for (auto file = taken.cbegin(); file != taken.cend(); ++file)
                _writeFile(file.key(), *file);
        }
        {
            const std::scoped_lock lock(_mutex);
            _busy = false;
        }
        _idle.notify_all();
    }
}

void PreferenceWriter::_writeFile(const QString& fileName, const File& file) {
    QSettings settings(fileName, file.format);
    for (auto value = file.values.cbegin(); value != file.values.cend(); ++value)
        settings.setValue(value.key(), *value);
    {
        // Every QSettings of the file in the process reads the values from here on.
        const std::scoped_lock lock(_mutex);
        _setting.remove(fileName);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError && holdsEverything(settings))
        return;
    qWarning().noquote() << "Could not write the preferences to" << fileName;
    // The file is written again without them, as it was.
    for (auto value = file.values.cbegin(); value != file.values.cend(); ++value)
        settings.remove(value.key());
    settings.sync();
}

} // namespace mivo
