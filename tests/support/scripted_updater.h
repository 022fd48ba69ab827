#pragma once

#include "services/updates/platform_updater.h"
#include "services/updates/update_exception.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace mivo::test {

// What a scripted updater answers, shared between the test and the updater handed to a
// controller, so that the test can change it, release held calls and read the calls made even
// while the controller (and with it the updater) is gone.
struct UpdateScript {
    QString installedVersion = QStringLiteral("1.0.0");
    // What `check` finds.
    std::optional<UpdateOffer> offer;
    // The path `download` gives; the test makes the file when the controller should find it.
    QString archive;
    // Reported by `download` before it ends.
    QList<double> progress{0.5, 1.0};
    bool installsItself = true;
    bool downloadsInBackground = true;

    // A failure each operation ends with instead of its result; none by default.
    std::exception_ptr versionFailure;
    std::exception_ptr checkFailure;
    std::exception_ptr downloadFailure;
    std::exception_ptr installFailure;
    std::exception_ptr openFailure;

    // Operations that wait until released: "check", "download", "install", "open".
    QSet<QString> held;

    // Every call in order: "version", "check <language>", "download <version>",
    // "install <version> <archive>", "quit", "open <version>".
    QStringList calls;

    static std::exception_ptr failure(const QString& code) {
        return std::make_exception_ptr(UpdateException(code));
    }
    int count(const QString& operation) const {
        int n = 0;
        for (const QString& call : calls)
            n += call == operation || call.startsWith(operation + QLatin1Char(' '));
        return n;
    }
};

// An offer of `version` that installs itself.
inline UpdateOffer scriptedOffer(const QString& version) {
    return UpdateOffer(version, QString(64, QLatin1Char('a')),
                       QUrl(QStringLiteral("https://downloads.example/Mivo-%1.zip").arg(version)),
                       1000, true);
}

// A platform updater that answers from an `UpdateScript`. Every operation ends on a later turn
// of the event loop, as the real one does; `quitForUpdate` returns, so a test survives it.
class ScriptedUpdater : public PlatformUpdater {
public:
    explicit ScriptedUpdater(std::shared_ptr<UpdateScript> script)
        : _script(std::move(script)) {}

    static std::unique_ptr<PlatformUpdater> make(std::shared_ptr<UpdateScript> script) {
        return std::make_unique<ScriptedUpdater>(std::move(script));
    }

    QCoro::Task<QString> installedVersion() override { return _version(_script); }
    QCoro::Task<std::optional<UpdateOffer>> check(QString language) override {
        return _check(_script, language);
    }
    QCoro::Task<QString> download(UpdateOffer offer, Progress progress) override {
        return _download(_script, offer, progress);
    }
    QCoro::Task<> install(UpdateOffer offer, QString archivePath) override {
        return _install(_script, offer, archivePath);
    }
    QCoro::Task<> quitForUpdate() override { return _quit(_script); }
    QCoro::Task<> openDownload(UpdateOffer offer) override { return _open(_script, offer); }
    bool installsItself(const UpdateOffer&) const override { return _script->installsItself; }
    bool downloadsInBackground() const override { return _script->downloadsInBackground; }

private:
    // The coroutines keep the script alive themselves and never touch the updater. They give
    // copies: `co_return` of a member would move it out.
    static QCoro::Task<> _turn(std::shared_ptr<UpdateScript> script, QString operation) {
        do {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        } while (script->held.contains(operation));
    }
    static void _failIf(const std::exception_ptr& failure) {
        if (failure)
            std::rethrow_exception(failure);
    }
    static QCoro::Task<QString> _version(std::shared_ptr<UpdateScript> script) {
        script->calls << QStringLiteral("version");
        co_await _turn(script, QStringLiteral("version"));
        _failIf(script->versionFailure);
        co_return QString(script->installedVersion);
    }
    static QCoro::Task<std::optional<UpdateOffer>> _check(std::shared_ptr<UpdateScript> script,
                                                          QString language) {
        script->calls << QStringLiteral("check ") + language;
        co_await _turn(script, QStringLiteral("check"));
        _failIf(script->checkFailure);
        co_return std::optional<UpdateOffer>(script->offer);
    }
    static QCoro::Task<QString> _download(std::shared_ptr<UpdateScript> script, UpdateOffer offer,
                                          Progress progress) {
        script->calls << QStringLiteral("download ") + offer.version();
        co_await _turn(script, QStringLiteral("download"));
        _failIf(script->downloadFailure);
        const QList<double> steps = script->progress;
        for (const double step : steps) {
            progress(step);
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        }
        co_return QString(script->archive);
    }
    static QCoro::Task<> _install(std::shared_ptr<UpdateScript> script, UpdateOffer offer,
                                  QString archive) {
        script->calls << QStringLiteral("install %1 %2").arg(offer.version(), archive);
        co_await _turn(script, QStringLiteral("install"));
        _failIf(script->installFailure);
    }
    static QCoro::Task<> _quit(std::shared_ptr<UpdateScript> script) {
        script->calls << QStringLiteral("quit");
        co_await _turn(script, QStringLiteral("quit"));
    }
    static QCoro::Task<> _open(std::shared_ptr<UpdateScript> script, UpdateOffer offer) {
        script->calls << QStringLiteral("open ") + offer.version();
        co_await _turn(script, QStringLiteral("open"));
        _failIf(script->openFailure);
    }

    std::shared_ptr<UpdateScript> _script;
};

} // namespace mivo::test
