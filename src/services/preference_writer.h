#pragma once

#include <QHash>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace mivo {

// Writes the preferences the program can make again (caches, the window's geometry) to their
// settings files on a thread of its own, so that rewriting a file never holds up the interface.
// One writer serves the process. A change waits in memory (the latest per file and key, which
// `waiting` hands to readers meanwhile) and reaches the disk soon after, or when `flush` is
// called (the application calls it when it quits). Changes that must be on disk when their call
// returns go through `lasting`, under the same lock as the writer's own writes, so that the two
// never write one file at once and a value still waiting never overwrites a later lasting one.
// A write of the writer's that fails is taken back from the file's pending changes: a value that
// can be made again is never carried into later writes of the file, which it would fail too.
class PreferenceWriter {
public:
    static PreferenceWriter& shared();
    ~PreferenceWriter();

    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    // Sets `key` of the settings file at `fileName` on the writer's thread.
    void write(const QString& fileName, QSettings::Format format, const QString& key,
               QVariant value);
    // The value of `key` of that file that is not in the file's settings yet.
    std::optional<QVariant> waiting(const QString& fileName, const QString& key) const;
    // Runs `change` (which writes `key` of the file and syncs it) while the writer writes
    // nothing, once what waits for that key is dropped.
    void lasting(const QString& fileName, const QString& key, const std::function<void()>& change);
    // Returns once every change asked for so far has been written (or has failed).
    void flush();

private:
    PreferenceWriter() = default;

    struct File {
        QSettings::Format format = QSettings::IniFormat;
        QHash<QString, QVariant> values;
    };

    void _run();
    void _writeFile(const QString& fileName, const File& file);

    // Held while a file is written, by the writer or a lasting change; taken before `_mutex`.
    std::mutex _fileLock;
    // Guards what follows.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    QHash<QString, File> _waiting;
    // Taken from `_waiting` and not yet set in the file's settings.
    QHash<QString, File> _setting;
    bool _busy = false;
    bool _stopping = false;
    bool _quitHooked = false;
    std::thread _thread;
};

} // namespace mivo
