#pragma once

#include <QString>

#include <optional>

namespace mivo {

// What the self-updater needs to know about the program it runs in, and how it ends it.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;

    // The resolved path of the running executable.
    virtual QString executablePath() const = 0;
    virtual qint64 processId() const = 0;
    // The value of an environment variable; none when it is not set (set but empty gives "").
    virtual std::optional<QString> environment(const QString& name) const = 0;
    // A folder of this user's own for downloads, which other users cannot read or replace;
    // empty when the system names none.
    virtual QString cacheFolder() const = 0;
    // The running application's version (dotted numbers).
    virtual QString version() const = 0;
    // Writes the preferences to disk and ends the process at once with the exit status.
    virtual void exit(int status) = 0;
};

// The program this code runs in.
class SystemProgram : public RunningProgram {
public:
    QString executablePath() const override;
    qint64 processId() const override;
    std::optional<QString> environment(const QString& name) const override;
    QString cacheFolder() const override;
    QString version() const override;
    [[noreturn]] void exit(int status) override;

    // Writes the application's preferences (QSettings) to disk now; an exit that skips the
    // destructors would otherwise lose what is not written yet.
    static void flushPreferences();
};

} // namespace mivo
