#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mivo {

// Cards in equal columns that wrap into rows, in reading order from the start side; a row is
// as tall as its tallest card. How many columns a width holds is the owner's rule.
class CourseGrid : public QWidget {
    Q_OBJECT

public:
    // The number of columns for the grid's width and its number of cards.
    using Columns = std::function<int(int width, int count)>;

    CourseGrid(int gap, Columns columns, QWidget* parent = nullptr);

    // The courses tab's rules. My courses: two columns from 900 px on when there are two or
    // more, else one.
    static int myCoursesColumns(int width, int count);
    // The catalogue: three columns from 700 px, two from 340, else one.
    static int catalogueColumns(int width, int count);

    // The space between rows; the gap between columns unless set.
    void setRowGap(int rowGap);

    // Takes the cards over; the old ones go (later: one may be inside its own tap).
    void setCards(const QList<QWidget*>& cards);
    QList<QWidget*> cards() const;
    int columns() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Lays the cards out in the width (placing them only when asked); gives the height used.
    int _arrange(int width, bool place) const;

    int _gap;
    int _rowGap;
    Columns _columns;
    QList<QPointer<QWidget>> _cards;
};

} // namespace mivo
