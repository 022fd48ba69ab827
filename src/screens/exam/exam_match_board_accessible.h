#pragma once

#include "screens/exam/exam_match_board.h"
#include "ui/kit/accessible_node.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace mivo {

// The accessibility node of a match board: a list whose children are its items, the left ones
// and then the options; the item the arrows are on is the focused one.
class ExamMatchBoardAccessible : public QAccessibleWidget {
public:
    explicit ExamMatchBoardAccessible(ExamMatchBoard* board);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    ExamMatchBoard* _board() const;
};

// One item of a match board: a list item named by its text, selected while chosen and waiting
// for its pair, checked while paired, its pair in its description; a press taps it.
class ExamMatchItemAccessible : public AccessibleLeaf {
public:
    ExamMatchItemAccessible(ExamMatchBoard* board, int index);

    int index() const { return _index; }
    ExamMatchBoard* board() const { return _board; }

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    QPointer<ExamMatchBoard> _board;
    int _index;
};

} // namespace mivo
