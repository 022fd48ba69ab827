#include "ui/platform_motion.h"

#include "ui/motion.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

#ifdef Q_OS_MACOS
#include <CoreFoundation/CoreFoundation.h>
#endif

namespace mivo {

void PlatformMotion::follow() {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    ask();
            });
    ask();
}

void PlatformMotion::answer(bool reduced) {
    MivoMotion::setReduced(reduced);
}

std::optional<bool> DesktopMotion::gnomeReduced(const QByteArray& printed) {
    const QByteArray value = printed.trimmed();
    if (value == "false")
        return true;
    if (value == "true")
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopMotion::kdeReduced(const QByteArray& kdeglobals) {
    std::optional<bool> reduced;
    QByteArray group;
    for (const QByteArray& raw : kdeglobals.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // "[KDE]", or with flags "[KDE][$i]"; a nested group "[KDE][Sub]" is another group.
            QByteArray header = line;
            while (header.endsWith(']') && header.lastIndexOf("[$") > 0)
                header.truncate(header.lastIndexOf("[$"));
            group = header.endsWith(']') ? header.mid(1, header.size() - 2) : QByteArray();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (group != "KDE" || equals < 0)
            continue;
        QByteArray key = line.left(equals).trimmed();
        if (const qsizetype flags = key.indexOf('['); flags >= 0)
            key.truncate(flags); // "AnimationDurationFactor[$i]"
        if (key != "AnimationDurationFactor")
            continue;
        bool number = false;
        const double factor = line.mid(equals + 1).trimmed().toDouble(&number);
        if (number && std::isfinite(factor))
            reduced = factor <= 0;
    }
    return reduced;
}

std::optional<bool> DesktopMotion::eitherReduced(std::optional<bool> gnome,
                                                 std::optional<bool> kde) {
    if (gnome.value_or(false) || kde.value_or(false))
        return true;
    if (gnome || kde)
        return false;
    return std::nullopt;
}

namespace {

#if defined(Q_OS_MACOS)

// The accessibility setting "Reduce motion".
class AccessibilityMotion final : public PlatformMotion {
protected:
    void ask() override {
        const CFStringRef domain = CFSTR("com.apple.universalaccess");
        CFPreferencesAppSynchronize(domain);
        Boolean known = false;
        const Boolean reduced =
            CFPreferencesGetAppBooleanValue(CFSTR("reduceMotion"), domain, &known);
        if (known)
            answer(reduced);
    }
};

#elif defined(Q_OS_UNIX)

// KDE's setting as the user's kdeglobals (or the system's) holds it.
std::optional<bool> kdeSetting() {
    constexpr qint64 enough = 1 << 20;
    const QStringList files = QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation,
                                                        QStringLiteral("kdeglobals"));
    for (const QString& path : files) { // the user's first
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const std::optional<bool> reduced = DesktopMotion::kdeReduced(file.read(enough)))
            return reduced;
    }
    return std::nullopt;
}

// How long a killed read of GNOME's key is waited for as its reader goes.
constexpr int endMs = 1000;

// GNOME's key, read through the gsettings command where it is installed (it reads dconf's
// database, which has no format of its own worth parsing here), and KDE's file.
class DesktopReader final : public PlatformMotion {
public:
    ~DesktopReader() override {
        // A read that has not answered goes with the reader, as the application quits: what it
        // would answer no longer matters, so it is killed rather than waited for.
        if (!_gsettings || _gsettings->state() == QProcess::NotRunning)
            return;
        disconnect(_gsettings, nullptr, this, nullptr);
        _gsettings->kill();
        _gsettings->waitForFinished(endMs);
    }

protected:
    void ask() override {
        if (_gsettings)
            return; // the pending read answers
        const std::optional<bool> kde = kdeSetting();
        const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
        if (program.isEmpty()) {
            if (kde)
                answer(*kde);
            return;
        }
        _gsettings = new QProcess(this);
        _gsettings->setStandardErrorFile(QProcess::nullDevice());
        connect(_gsettings, &QProcess::finished, this,
                [this, kde](int code, QProcess::ExitStatus status) {
                    std::optional<bool> gnome; // none without the schema
                    if (status == QProcess::NormalExit && code == 0)
                        gnome = DesktopMotion::gnomeReduced(_gsettings->readAllStandardOutput());
                    _done(DesktopMotion::eitherReduced(gnome, kde));
                });
        connect(_gsettings, &QProcess::errorOccurred, this,
                [this, kde](QProcess::ProcessError error) {
                    if (error == QProcess::FailedToStart) // no finished() follows
                        _done(kde);
                });
        _gsettings->start(program,
                          {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                           QStringLiteral("enable-animations")});
    }

private:
    void _done(std::optional<bool> reduced) {
        _gsettings->deleteLater(); // inside its own signal
        _gsettings = nullptr;
        if (reduced)
            answer(*reduced);
    }

    QProcess* _gsettings = nullptr;
};

#endif

} // namespace

std::unique_ptr<PlatformMotion> PlatformMotion::make() {
#if defined(Q_OS_MACOS)
    return std::make_unique<AccessibilityMotion>();
#elif defined(Q_OS_UNIX)
    return std::make_unique<DesktopReader>();
#else
    return nullptr;
#endif
}

} // namespace mivo
