#pragma once

#include "ui/mivo_icon.h"

#include <QWidget>

namespace mivo {

// A 56 px circle on the raised colour with a muted 28 px glyph: the mark of problem and
// not-found pages.
class MivoIconCircle : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 56;

    explicit MivoIconCircle(MivoIcon icon, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoIcon _icon;
};

} // namespace mivo
