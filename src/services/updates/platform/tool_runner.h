#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace mivo {

// How a command-line tool ended.
struct ToolResult {
    // The exit status; -1 when the tool did not start, crashed or ran out of time.
    int exitStatus = -1;
    QByteArray output{};
    QByteArray errors{};

    bool succeeded() const { return exitStatus == 0; }
};

// Runs the system's command-line tools for the self-updater.
class ToolRunner {
public:
    virtual ~ToolRunner() = default;

    // Runs the tool without blocking and waits for it.
    virtual QCoro::Task<ToolResult> run(QString program, QStringList arguments) = 0;
    // Runs the tool and blocks until it ends.
    virtual ToolResult runNow(const QString& program, const QStringList& arguments) = 0;
    // Starts the tool so that it outlives this process, with its output discarded; false when
    // it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// Runs the tools as child processes.
class ProcessToolRunner : public ToolRunner {
public:
    // A tool that runs longer than `limit` is ended and counts as failed.
    explicit ProcessToolRunner(std::chrono::milliseconds limit = std::chrono::minutes(10));

    QCoro::Task<ToolResult> run(QString program, QStringList arguments) override;
    ToolResult runNow(const QString& program, const QStringList& arguments) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;

private:
    std::chrono::milliseconds _limit;
};

} // namespace mivo
