#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace mivo {

class ExamOrderList;
class ExamText;

// The six-dot handle at the start of an order row: the only place a drag starts.
class ExamOrderGrip : public QWidget {
    Q_OBJECT

public:
    ExamOrderGrip(ExamOrderList* list, QWidget* parent);

    QSize sizeHint() const override { return {24, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<ExamOrderList> _list;
};

// One item of an order list: grip, its 1-based position and its text, on a card at least 52 px
// high. Its key stays with the item while it moves. It is a focus stop heard by its text and
// place; Alt with the up or down arrow moves it one place.
class ExamOrderRow : public QWidget {
    Q_OBJECT

public:
    ExamOrderRow(QString key, const QString& text, ExamOrderList* list, QWidget* parent);

    const QString& key() const { return _key; }
    const QString& text() const;
    ExamOrderGrip* grip() const { return _grip; }
    int position() const { return _position; }
    void setPosition(int position);
    bool isLifted() const { return _lifted; }
    void setLifted(bool lifted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<ExamOrderList> _list;
    QString _key;
    ExamOrderGrip* _grip;
    ExamText* _text;
    int _position = 0;
    bool _lifted = false;
};

// The items of an ordering exam item, reordered by dragging a row's grip or from the keyboard. It
// keeps no answer:
// after a drop it reports the whole new order, and the page rebuilds it with that order. Equal
// items stay distinct rows ("text#0", "text#1").
class ExamOrderList : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QStringList items = {};
        bool enabled = true;
        std::function<void(const QStringList&)> onChanged = {};
    };

    explicit ExamOrderList(Inputs inputs, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    bool isInputEnabled() const { return _inputs.enabled; }

    // Each item's key: its text, "#" and how many earlier items hold the same text.
    static QStringList rowKeys(const QStringList& items);
    // The items after the one at `from` was taken out and put back in at `to`, counted in the
    // list without it.
    static QStringList moved(const QStringList& items, int from, int to);

    // The rows in their order.
    const QList<ExamOrderRow*>& rows() const { return _rows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ExamOrderGrip;
    friend class ExamOrderRow;

    // Moves the row by `step` places, when there is room and the list takes input.
    void _move(ExamOrderRow* row, int step);
    // Screen readers hear each row's text, its place and how to move it; Tab walks the rows in
    // the order they are shown.
    void _name();

    void _startDrag(ExamOrderRow* row, QPoint at);
    void _dragTo(QPoint at);
    void _drop();
    void _cancelDrag();
    // Places the rows top to bottom; while dragging, the others make room at the drop index.
    void _place();
    int _rowHeight(ExamOrderRow* row, int width) const;
    // Where the dragged row would land, counted after it was taken out.
    int _dropIndex() const;

    Inputs _inputs;
    QList<ExamOrderRow*> _rows;
    std::optional<int> _dragged;
    int _grabOffset = 0;
    int _dragTop = 0;
};

} // namespace mivo
