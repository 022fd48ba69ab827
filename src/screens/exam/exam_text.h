#pragma once

#include "ui/mivo_text_style.h"

#include <QWidget>

#include <optional>

namespace mivo {

class MivoTextPainter;

// A text of an exam item (a statement, an item to order, a cell of the match board): laid out
// in the direction examDirectionOf gives it and placed at the start side of the surrounding
// direction, vertically centred. Screen readers read it as static text.
class ExamText : public QWidget {
    Q_OBJECT

public:
    ExamText(const QString& text, const MivoTextStyle& style, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    void setText(const QString& text);
    // 0 means no limit.
    void setMaxLines(int maxLines);
    // The text's own direction unless one is set (a piece of a longer sentence takes the
    // sentence's, so that its punctuation falls as it would in the whole).
    Qt::LayoutDirection textDirection() const;
    void setTextDirection(Qt::LayoutDirection direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MivoTextPainter _painter() const;

    QString _text;
    MivoTextStyle _style;
    int _maxLines = 0;
    std::optional<Qt::LayoutDirection> _direction;
};

} // namespace mivo
