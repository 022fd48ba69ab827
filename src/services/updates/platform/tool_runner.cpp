/*
 * Runs command-line tools as child processes and reduces each outcome to a ToolResult. The awaited
 * and the blocking run follow the same path: start, wait up to the limit, then let resultOf
 * collect the output or kill the tool. Failures are reported through the result's status, not by
 * exceptions. A detached start skips all this, as nobody waits for its end.
 */
#include "services/updates/platform/tool_runner.h"

#include <QCoro/QCoroProcess>
#include <QDebug>
#include <QProcess>

#include <memory>

namespace mivo {

namespace {

// A tool that is out of time is killed and then waited for, because a QProcess should not be
// destroyed while its child still runs. Its result keeps the default status -1, without any
// output.
ToolResult resultOf(QProcess& process, bool finished) {
    ToolResult result;
    if (!finished) {
        process.kill();
        process.waitForFinished();
        qDebug().noquote() << "A tool did not end in time:" << process.program();
        return result;
    }
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    // An exit code means something only after a normal exit; after a crash the status stays -1, so
    // it cannot pass for success.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitStatus = process.exitCode();
    return result;
}

QCoro::Task<ToolResult> runProcess(QString program, QStringList arguments,
                                   std::chrono::milliseconds limit) {
    // The process lives in the coroutine's frame and so outlasts the suspension below.
    auto process = std::make_unique<QProcess>();
    // A tool that reads its standard input meets the end of input at once instead of waiting for
    // text that never comes.
    process->setStandardInputFile(QProcess::nullDevice());
    // Starting takes a moment and fails at once for a missing tool, which an awaited start
    // would not notice until its own time-out.
    process->start(program, arguments);
    if (!process->waitForStarted()) {
        qDebug().noquote() << "A tool did not start:" << program << process->errorString();
        co_return ToolResult{};
    }
    const bool finished = co_await qCoro(*process).waitForFinished(limit);
    co_return resultOf(*process, finished);
}

} // namespace

ProcessToolRunner::ProcessToolRunner(std::chrono::milliseconds limit)
    : _limit(limit) {}

// The limit is passed by value, so the coroutine does not touch this object once it has started.
QCoro::Task<ToolResult> ProcessToolRunner::run(QString program, QStringList arguments) {
    return runProcess(std::move(program), std::move(arguments), _limit);
}

ToolResult ProcessToolRunner::runNow(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        qDebug().noquote() << "A tool did not start:" << program << process.errorString();
        return ToolResult{};
    }
    const bool finished = process.waitForFinished(static_cast<int>(_limit.count()));
    return resultOf(process, finished);
}

bool ProcessToolRunner::startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace mivo
