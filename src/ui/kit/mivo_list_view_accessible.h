#pragma once

#include "ui/kit/accessible_node.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace mivo {

class MivoListView;

// The accessibility node of a list view: a list whose children are its rows.
class MivoListViewAccessible : public QAccessibleWidget {
public:
    explicit MivoListViewAccessible(MivoListView* view);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    MivoListView* _view() const;
};

// One row of a list view: a list item named by the row's text, selected while current, that
// a press activates.
class MivoListRowAccessible : public AccessibleLeaf {
public:
    MivoListRowAccessible(MivoListView* view, int row);

    int row() const { return _row; }
    MivoListView* view() const { return _view; }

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
    QPointer<MivoListView> _view;
    int _row;
};

} // namespace mivo
