/*
 * Finds engine libraries beside the library that holds this code and looks up their entry
 * functions by name, logging a warning and giving null on failure.
 */
#include "services/engine_module.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace mivo {

QString engineModuleFolder() {
#ifdef Q_OS_UNIX
    Dl_info info{};
    // The function's own address leads dladdr to the file it was loaded from; if that fails, the
    // executable's folder serves instead.
    if (dladdr(reinterpret_cast<const void*>(&engineModuleFolder), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

QFunctionPointer engineModuleEntry(const QString& name, const char* symbol) {
    // Never unloaded: what the engine made may live as long as the run.
    QLibrary library(QDir(engineModuleFolder()).filePath(name));
    if (!library.load()) {
        qWarning().noquote() << "The engine" << name
                             << "could not be loaded:" << library.errorString();
        return nullptr;
    }
    // Callers must cast the untyped pointer to the entry's real signature.
    const QFunctionPointer entry = library.resolve(symbol);
    if (!entry)
        qWarning().noquote() << "The engine" << name << "lacks its entry" << symbol;
    return entry;
}

} // namespace mivo
