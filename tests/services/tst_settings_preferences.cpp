#include "services/preference_writer.h"
#include "services/settings_preferences.h"
#include "services/updates/platform/running_program.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace mivo;

namespace {

const char* const childSwitch = "--write-a-cache-and-end";

// What the file holds on disk. Every settings object of a file in the process reads the same
// memory, so a copy of the file is read instead.
std::optional<QString> onDisk(const QString& path, const QString& key) {
    static int copies = 0;
    const QString copy = path + QStringLiteral(".copy%1").arg(++copies);
    if (!QFile::copy(path, copy))
        return std::nullopt;
    return SettingsPreferences(copy).text(key);
}

// The files the process writes may not grow beyond `bytes` while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_before);
        rlimit limited = _before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &_before); }

private:
    rlimit _before{};
};

// The child process: a cache written just before the process ends by one of its ways out.
[[noreturn]] void writeACacheAndEnd(const QString& way, const QString& path) {
    SettingsPreferences(path).setCacheText(QStringLiteral("cache"), QStringLiteral("kept"));
    if (way == QLatin1String("update")) {
        // The updater ends the process without destructors.
        SystemProgram().exit(0);
    }
    // The application quits; nothing after its event loop runs.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    std::_Exit(0);
}

} // namespace

class TestSettingsPreferences : public QObject {
    Q_OBJECT

private slots:
    void writesKeepTheirOrder_data();
    void writesKeepTheirOrder();
    void failedCacheWriteKeepsReadingData();
    void cacheIsOnDiskWhenTheProcessEnds_data();
    void cacheIsOnDiskWhenTheProcessEnds();
};

void TestSettingsPreferences::writesKeepTheirOrder_data() {
    // Steps "cache key=value", "text key=value" and "remove key"; then each key's value ("-" for
    // none), read at once and on disk once the writer is done.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("cache") << QStringList{"cache k=a"} << QStringList{"k=a"};
    QTest::newRow("caches of a key, the last")
        << QStringList{"cache k=a", "cache k=b", "cache k=c"} << QStringList{"k=c"};
    QTest::newRow("text after cache") << QStringList{"cache k=a", "text k=b"} << QStringList{"k=b"};
    QTest::newRow("cache after text") << QStringList{"text k=a", "cache k=b"} << QStringList{"k=b"};
    QTest::newRow("removal after cache")
        << QStringList{"cache k=a", "remove k"} << QStringList{"k=-"};
    QTest::newRow("text of another key keeps the cache")
        << QStringList{"cache k=a", "text j=b"} << QStringList{"k=a", "j=b"};
    // The writer is busy with a cache while the texts come: the last text stays.
    QStringList interleaved;
    for (int round = 0; round < 60; ++round)
        interleaved << QStringLiteral("cache k=c%1").arg(round)
                    << QStringLiteral("text k=t%1").arg(round)
                    << QStringLiteral("cache j=c%1").arg(round);
    QTest::newRow("interleaved") << interleaved << QStringList{"k=t59", "j=c59"};
}

void TestSettingsPreferences::writesKeepTheirOrder() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath("preferences.ini");
    SettingsPreferences preferences(path);
    for (const QString& step : std::as_const(steps)) {
        const QString kind = step.section(' ', 0, 0);
        const QString key = step.section(' ', 1).section('=', 0, 0);
        const QString value = step.section('=', 1);
        if (kind == "cache")
            preferences.setCacheText(key, value);
        else if (kind == "text")
            preferences.setText(key, value);
        else
            preferences.remove(key);
    }
    const auto check = [&expected](const auto& read) {
        for (const QString& entry : std::as_const(expected)) {
            const QString key = entry.section('=', 0, 0);
            const QString value = entry.section('=', 1);
            QCOMPARE(read(key), value == "-" ? std::nullopt : std::optional(value));
        }
    };
    check([&preferences](const QString& key) { return preferences.text(key); });
    PreferenceWriter::shared().flush();
    check([&path](const QString& key) { return onDisk(path, key); });
    check([&path](const QString& key) { return SettingsPreferences(path).text(key); });
}

void TestSettingsPreferences::failedCacheWriteKeepsReadingData() {
    QTemporaryDir folder;
    const QString path = folder.filePath("preferences.ini");
    SettingsPreferences preferences(path);
    preferences.setText("reading", "first");
    {
        // Room for reading data, none for a large cache.
        const FileSizeLimit limit(QFileInfo(path).size() + 4096);
        preferences.setCacheText("cache", QString(64 * 1024, u'x'));
        PreferenceWriter::shared().flush();
        QCOMPARE(onDisk(path, "reading"), "first");
        preferences.setText("reading", "second");
        QCOMPARE(onDisk(path, "reading"), "second");
        QCOMPARE(onDisk(path, "cache"), std::nullopt);
    }
    // A cache that could not be written is made again rather than read back.
    QCOMPARE(preferences.text("cache"), std::nullopt);
}

void TestSettingsPreferences::cacheIsOnDiskWhenTheProcessEnds_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("the application quits") << "quit";
    QTest::newRow("the updater ends it") << "update";
}

void TestSettingsPreferences::cacheIsOnDiskWhenTheProcessEnds() {
    QFETCH(QString, way);
    QTemporaryDir folder;
    const QString path = folder.filePath("preferences.ini");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {childSwitch, way, path});
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(onDisk(path, "cache"), "kept");
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], childSwitch) == 0)
        writeACacheAndEnd(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestSettingsPreferences test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_preferences.moc"
