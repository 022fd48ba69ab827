#include "screens/lesson/grammar_table.h"

#include "models/text_direction.h"
#include "screens/lesson/auto_direction_text.h"
#include "screens/lesson/lesson_text_style.h"
#include "ui/kit/mivo_card.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mivo {

namespace {

// Room around every heading and cell; the table has no rules between them.
constexpr int cellSide = 12;
constexpr int cellAbove = 10;
constexpr int captionGap = 8;
constexpr int cardPadding = 6;

// The headings and cells in columns of equal width, each row as tall as its tallest cell, the
// cells of a row aligned at their tops; column 0 at the start side of the widget's direction.
class TableGrid : public QWidget {
public:
    TableGrid(const QStringList& columns, const QList<QStringList>& cells)
        : _columnCount(int(columns.size())) {
        QList<QWidget*> headings;
        const MivoTextStyle headingStyle =
            MivoText::caption().withWeight(QFont::Bold).withColor(MivoColors::muted);
        for (const QString& heading : columns)
            headings.append(new AutoDirectionText(heading, headingStyle, std::nullopt, this));
        _rows.append(headings);
        for (const QStringList& row : cells) {
            QList<QWidget*> widgets;
            for (const QString& cell : row)
                widgets.append(
                    new AutoDirectionText(cell, textStyleFor(cell, 16, 15), std::nullopt, this));
            _rows.append(widgets);
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        int height = 0;
        for (const QList<QWidget*>& row : _rows)
            height += _rowHeight(row, _cellWidth(width));
        return height;
    }

    QSize sizeHint() const override {
        int widest = 0;
        for (const QList<QWidget*>& row : _rows) {
            for (const QWidget* cell : row)
                widest = std::max(widest, cell->sizeHint().width());
        }
        const int width = _columnCount * (widest + 2 * cellSide);
        return {width, heightForWidth(width)};
    }

    // As high as the table is when no cell wraps: the real height comes from heightForWidth(),
    // and the height at the narrowest width would make every layout above it reserve far too
    // much.
    QSize minimumSizeHint() const override {
        return {_columnCount * 2 * cellSide, sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent*) override { _place(); }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            _place();
        QWidget::changeEvent(event);
    }

private:
    int _cellWidth(int width) const {
        if (_columnCount == 0)
            return 0;
        return std::max(0, width / _columnCount - 2 * cellSide);
    }

    static int _rowHeight(const QList<QWidget*>& row, int cellWidth) {
        int tallest = 0;
        for (const QWidget* cell : row)
            tallest = std::max(tallest, cell->heightForWidth(cellWidth));
        return tallest + 2 * cellAbove;
    }

    void _place() {
        if (_columnCount == 0)
            return;
        const int columnWidth = width() / _columnCount;
        const int cellWidth = _cellWidth(width());
        int top = 0;
        for (const QList<QWidget*>& row : _rows) {
            for (int k = 0; k < row.size(); ++k) {
                const QRectF logical(k * columnWidth + cellSide, top + cellAbove, cellWidth,
                                     row[k]->heightForWidth(cellWidth));
                row[k]->setGeometry(
                    mivoMirrored(logical, QRectF(rect()), layoutDirection()).toRect());
            }
            top += _rowHeight(row, cellWidth);
        }
    }

    int _columnCount;
    // The headings first, then the body's rows.
    QList<QList<QWidget*>> _rows;
};

} // namespace

QList<QStringList> GrammarTable::cellsOf(qsizetype columns, const QList<QStringList>& rows) {
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const QStringList& row : rows) {
        QStringList cut = row.mid(0, columns);
        while (cut.size() < columns)
            cut.append(QString());
        cells.append(cut);
    }
    return cells;
}

Qt::LayoutDirection GrammarTable::directionOf(const QStringList& columns,
                                              const QList<QStringList>& cells,
                                              Qt::LayoutDirection fallback) {
    QStringList all = columns;
    for (const QStringList& row : cells)
        all.append(row);
    return textDirectionOf(all.join(QLatin1Char(' ')), fallback);
}

GrammarTable::GrammarTable(const QString& caption, const QStringList& columns,
                           const QList<QStringList>& rows, QWidget* parent)
    : QWidget(parent)
    , _columns(columns)
    , _cells(cellsOf(columns.size(), rows))
    , _card(new MivoCard(new TableGrid(_columns, _cells))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionGap);
    if (!caption.isEmpty())
        column->addWidget(new AutoDirectionText(caption, MivoText::bodyStrong()));
    _card->setCornerRadius(14);
    _card->setPadding(QMargins(cardPadding, cardPadding, cardPadding, cardPadding));
    column->addWidget(_card);
    _follow();
}

Qt::LayoutDirection GrammarTable::tableDirection() const {
    return _card->layoutDirection();
}

void GrammarTable::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        _follow();
    QWidget::changeEvent(event);
}

// The card takes the table's own direction, so that its cells fall back to it too; it is set
// anew whenever the surrounding direction changes.
void GrammarTable::_follow() {
    _card->setLayoutDirection(directionOf(_columns, _cells, layoutDirection()));
}

} // namespace mivo
