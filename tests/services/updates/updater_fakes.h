#pragma once

#include "await.h"
#include "services/updates/manifest_updater.h"
#include "services/updates/update_exception.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <optional>

namespace mivo::test {

// A running program with the facts a test gives it; exiting is only noted.
class FakeProgram : public RunningProgram {
public:
    QString executable;
    qint64 pid = 4242;
    QHash<QString, QString> variables;
    QString cache;
    QString running = QStringLiteral("1.2.0");
    std::optional<int> exitStatus;

    QString executablePath() const override { return executable; }
    qint64 processId() const override { return pid; }
    std::optional<QString> environment(const QString& name) const override {
        if (!variables.contains(name))
            return std::nullopt;
        return variables.value(name);
    }
    QString cacheFolder() const override { return cache; }
    QString version() const override { return running; }
    void exit(int status) override { exitStatus = status; }
};

// A manifest text or failure, and archives written from given bytes.
class FakeSource : public UpdateSource {
public:
    QString manifest;
    std::optional<QString> manifestFailure;
    QList<QUrl> manifestRequests;
    QByteArray archive = QByteArrayLiteral("archive bytes");
    QStringList downloadedFiles;

    QCoro::Task<QString> fetchManifest(QUrl address) override {
        manifestRequests << address;
        if (manifestFailure)
            throw UpdateException(*manifestFailure);
        co_return manifest;
    }
    QCoro::Task<> download(UpdateOffer, QString file, PlatformUpdater::Progress progress) override {
        downloadedFiles << file;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size())
            throw UpdateException(QStringLiteral("network"));
        if (progress)
            progress(1.0);
        co_return;
    }
};

// Notes every address; opens nothing when told to refuse.
class FakeBrowser : public BrowserLauncher {
public:
    bool opens = true;
    QList<QUrl> opened;

    bool open(const QUrl& address) override {
        opened << address;
        return opens;
    }
};

// The id of a child process that has ended and been reaped. (A finished QProcess reports 0,
// which `kill -0` would take for the whole process group.)
inline qint64 endedProcessId() {
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    if (!child.waitForStarted())
        return -1;
    const qint64 id = child.processId();
    child.kill();
    child.waitForFinished();
    return id;
}

// The code of the install's failure, or "" when it succeeded.
inline QString installOutcome(PlatformUpdater& updater, const UpdateOffer& offer,
                              const QString& archive) {
    try {
        await(updater.install(offer, archive));
        return QString();
    } catch (const UpdateException& failure) {
        return failure.code();
    }
}

inline QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace mivo::test

namespace mivo::test {

// A tool runner that notes every command and answers from the test's script; a command it has
// no answer for succeeds with no output.
class ScriptedRunner : public ToolRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool detached = false;
    };
    using Answer = std::function<ToolResult(const QString& program, const QStringList& arguments)>;

    QList<Call> calls;
    Answer answer;
    bool detachedStarts = true;

    QCoro::Task<ToolResult> run(QString program, QStringList arguments) override {
        co_return runNow(program, arguments);
    }
    ToolResult runNow(const QString& program, const QStringList& arguments) override {
        calls << Call{program, arguments};
        return answer ? answer(program, arguments) : ToolResult{.exitStatus = 0};
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        calls << Call{program, arguments, true};
        return detachedStarts;
    }

    QStringList programs() const {
        QStringList names;
        for (const Call& call : calls)
            names << call.program;
        return names;
    }
};

} // namespace mivo::test
