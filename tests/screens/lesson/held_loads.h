#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QTest>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace mivo::test {

// Loads that stay pending until the test ends them with a value or a failure; a loader callback
// for lesson media made of them records every asset id asked for.
template <typename T>
class HeldLoads {
public:
    struct Load {
        QString assetId;
        QPromise<void> promise;
        T value{};
        bool failed = false;
    };

    HeldLoads() = default;
    HeldLoads(const HeldLoads&) = delete;
    HeldLoads& operator=(const HeldLoads&) = delete;
    // A load still held fails, and the tasks waiting for it run to their end, so that none is
    // left behind.
    ~HeldLoads() {
        for (const auto& load : _loads)
            if (!load->promise.future().isFinished())
                end(load, {}, true);
        QTest::qWait(1);
    }

    // The callback to hand to an element.
    auto loader() {
        return [this](QString assetId) -> QCoro::Task<T> {
            auto load = std::make_shared<Load>();
            load->assetId = std::move(assetId);
            load->promise.start();
            _loads.append(load);
            return wait(load);
        };
    }

    qsizetype count() const { return _loads.size(); }
    const QString& assetId(qsizetype index) const { return _loads[index]->assetId; }
    void succeed(qsizetype index, T value) { end(_loads[index], std::move(value), false); }
    void fail(qsizetype index) { end(_loads[index], {}, true); }

private:
    static QCoro::Task<T> wait(std::shared_ptr<Load> load) {
        co_await load->promise.future();
        if (load->failed)
            throw std::runtime_error("held load failed");
        co_return T(load->value);
    }

    static void end(const std::shared_ptr<Load>& load, T value, bool failed) {
        load->value = std::move(value);
        load->failed = failed;
        load->promise.finish();
    }

    QList<std::shared_ptr<Load>> _loads;
};

} // namespace mivo::test
