#pragma once

#include "ui/mivo_icon.h"

#include <QWidget>

#include <optional>

namespace mivo {

class MivoLabelRow;

// The kinds of status pill, in the order that picks their colours: gold-brown, blue, teal.
enum class MivoChipKind { plus, optional, free };

// A status pill (not interactive): an optional 12 px icon and a caption-sized label, fully
// rounded, as wide as its content.
class MivoChip : public QWidget {
    Q_OBJECT

public:
    MivoChip(const QString& label, MivoChipKind kind, std::optional<MivoIcon> icon = std::nullopt,
             QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoLabelRow _row() const;

    QString _label;
    MivoChipKind _kind;
    std::optional<MivoIcon> _icon;
};

} // namespace mivo
