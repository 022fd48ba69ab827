#pragma once

#include <QWidget>

namespace mivo {

// A line 1 high between rows, in the divider colour, starting the inset after the start edge.
class MivoDivider : public QWidget {
    Q_OBJECT

public:
    explicit MivoDivider(qreal startInset = 0, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _startInset;
};

} // namespace mivo
