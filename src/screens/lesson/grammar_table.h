#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace mivo {

class MivoCard;

// A table of a lesson (a conjugation, a declension) on a card, under its caption when it has one:
// a row of muted column headings, then the rows, each with exactly as many cells as there are
// columns, in columns of equal width. The whole table runs in the direction of its own texts, so
// that a Persian table starts at the right even in the English interface.
class GrammarTable : public QWidget {
    Q_OBJECT

public:
    GrammarTable(const QString& caption, const QStringList& columns, const QList<QStringList>& rows,
                 QWidget* parent);

    // The rows cut or padded with empty cells to the number of columns.
    static QList<QStringList> cellsOf(qsizetype columns, const QList<QStringList>& rows);
    // The direction of the headings and cells taken together, `fallback` when they hold no letter.
    static Qt::LayoutDirection directionOf(const QStringList& columns,
                                           const QList<QStringList>& cells,
                                           Qt::LayoutDirection fallback);

    // The direction the table is laid out in now.
    Qt::LayoutDirection tableDirection() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void _follow();

    QStringList _columns;
    QList<QStringList> _cells;
    MivoCard* _card;
};

} // namespace mivo
