#pragma once

#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"
#include "ui/mivo_label_row.h"

#include <optional>

namespace mivo {

class MivoAnimatedValue;
class MivoSpinner;

// The colour schemes of a labelled button.
enum class MivoButtonKind { primary, secondary, outline, ghost };

// A labelled button: a row of an optional icon (or, while loading, a spinner) and the label cut
// by an ellipsis, centred in a rounded box 56 high (40 when compact). A loading button is
// disabled. Fill and border move to each state over 120 ms.
class MivoButton : public MivoPressable {
    Q_OBJECT

public:
    explicit MivoButton(const QString& label, MivoButtonKind kind = MivoButtonKind::primary,
                        QWidget* parent = nullptr);

    void setLabel(const QString& label) override;
    void setKind(MivoButtonKind kind);
    void setIcon(std::optional<MivoIcon> icon);
    // Take the full available width, the row centred in it.
    void setExpand(bool expand);
    void setLoading(bool loading);
    void setCompact(bool compact);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    bool acceptsTaps() const override { return !_loading; }
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Colors;
    Colors _colors(const MivoPressState& state) const;
    void _restyle();
    qreal _padding() const;
    MivoLabelRow _row(const QColor& content) const;
    QRectF _contentBox() const;
    void _placeSpinner();

    MivoButtonKind _kind;
    std::optional<MivoIcon> _icon;
    bool _loading = false;
    bool _compact = false;
    MivoAnimatedValue* _fill;
    MivoAnimatedValue* _border;
    MivoSpinner* _spinner = nullptr;
};

} // namespace mivo
