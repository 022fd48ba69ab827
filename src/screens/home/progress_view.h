#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

// The progress tab of the home page: the study chart with its ranges, the insights, the summary
// figures, the activity calendar, the latest results and the badges.
class ProgressView : public QWidget {
    Q_OBJECT

public:
    explicit ProgressView(std::optional<QString> error, QWidget* parent = nullptr);
    void setError(std::optional<QString> error);

public slots:
    void rebuild();
};

} // namespace mivo
