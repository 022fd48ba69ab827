#include "services/updates/platform/running_program.h"

#include "build_config.h"
#include "services/preference_writer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace mivo {

QString SystemProgram::executablePath() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

qint64 SystemProgram::processId() const {
    return QCoreApplication::applicationPid();
}

std::optional<QString> SystemProgram::environment(const QString& name) const {
    const QByteArray key = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(key.constData()))
        return std::nullopt;
    return qEnvironmentVariable(key.constData());
}

QString SystemProgram::cacheFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

QString SystemProgram::version() const {
    return QString::fromUtf8(build::appVersion);
}

void SystemProgram::exit(int status) {
    flushPreferences();
    std::fflush(nullptr);
    std::_Exit(status);
}

void SystemProgram::flushPreferences() {
    // What waits for the preferences' writer first; then, as every QSettings of the
    // application's location shares one store in the process, syncing a fresh one writes what
    // the others changed.
    PreferenceWriter::shared().flush();
    QSettings preferences;
    preferences.sync();
}

} // namespace mivo
