/*
 * Carries out the bundle operations by running macOS command-line tools through the shared
 * ToolRunner. Unpacking and the signature check are coroutines that await their tool, while
 * reading a value blocks until PlistBuddy ends. Each result goes through failUnless, which turns a
 * tool's failure into the "install" exception.
 */
#include "services/updates/platform/mac_bundle_tools.h"

#include "services/updates/update_exception.h"

#include <QDebug>

namespace mivo {

namespace {

// The tool's own error text goes only to the debug log; the exception carries nothing but the
// code. A tool that never started or ran out of time has status -1 and fails here too.
void failUnless(const ToolResult& result, const char* what) {
    if (result.succeeded())
        return;
    qDebug().noquote() << what << "failed:" << result.exitStatus
                       << QString::fromUtf8(result.errors).trimmed();
    throw UpdateException(QStringLiteral("install"));
}

// Coroutines over a runner that the caller's tools object may no longer hold when they resume.
QCoro::Task<> runUnpack(std::shared_ptr<ToolRunner> runner, QString archive, QString folder) {
    // With -x and -k ditto extracts a ZIP archive; the last argument is the folder that receives
    // the contents.
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-k"), archive, folder};
    const ToolResult result = co_await runner->run(QStringLiteral("/usr/bin/ditto"), arguments);
    failUnless(result, "Unpacking the update");
}

QCoro::Task<> runSignatureCheck(std::shared_ptr<ToolRunner> runner, QString bundle) {
    // With --deep, codesign also verifies the code nested in the bundle, not just its outer
    // signature.
    const QStringList arguments{QStringLiteral("--verify"), QStringLiteral("--deep"),
                                QStringLiteral("--strict"), bundle};
    const ToolResult result = co_await runner->run(QStringLiteral("/usr/bin/codesign"), arguments);
    failUnless(result, "Checking the update's signature");
}

} // namespace

MacBundleTools::MacBundleTools(std::shared_ptr<ToolRunner> runner)
    : _runner(std::move(runner)) {}

// Not a coroutine itself: it hands a copy of the shared pointer to runUnpack, whose frame then
// keeps the runner alive until the tool has ended.
QCoro::Task<> MacBundleTools::unpack(QString archive, QString folder) {
    return runUnpack(_runner, std::move(archive), std::move(folder));
}

QString MacBundleTools::value(const QString& bundle, const QString& key) {
    const ToolResult result =
        _runner->runNow(QStringLiteral("/usr/libexec/PlistBuddy"),
                        {QStringLiteral("-c"), QStringLiteral("Print :") + key,
                         bundle + QStringLiteral("/Contents/Info.plist")});
    failUnless(result, "Reading the bundle's information");
    // PlistBuddy ends its output with a line break, which would otherwise become part of the
    // value.
    const QString value = QString::fromUtf8(result.output).trimmed();
    // Two values that could not be read must never compare equal.
    if (value.isEmpty())
        throw UpdateException(QStringLiteral("install"));
    return value;
}

QCoro::Task<> MacBundleTools::checkSignature(QString bundle) {
    return runSignatureCheck(_runner, std::move(bundle));
}

} // namespace mivo
