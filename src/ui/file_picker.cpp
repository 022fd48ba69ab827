/*
 * Asks the learner for one file through the toolkit's open dialog and hands back its path, name
 * and size as a task. FilePicker::current() chooses between an installed picker and the dialog
 * one. Before the dialog opens, pickOne() registers a node factory for list views, so that screen
 * readers meet ToolkitListAccessible there. That node makes a ToolkitListItem for a row when it is
 * first asked for and keeps its id. Items store no text or geometry but ask the view each time.
 */
#include "ui/file_picker.h"

#include "ui/kit/accessible_node.h"

#include <QAccessibleWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace mivo {

namespace {

// One entry of a toolkit list: a list item named by its text, selected while current, that a
// press makes current.
class ToolkitListItem : public AccessibleLeaf {
public:
    // Holds a plain row number, not a persistent index: if an entry is inserted at row 0, the item
    // of row 2 from then on speaks for what was row 1.
    ToolkitListItem(QListView* view, int row)
        : _view(view)
        , _row(row) {}

    bool isValid() const override { return _index().isValid(); }
    QWindow* window() const override { return _view ? _view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return _view ? QAccessible::queryAccessibleInterface(_view) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? _index().data().toString() : QString();
    }
    // visualRect() answers in the viewport's coordinates, so the corner is mapped to the screen
    // through the viewport, not the view, whose frame would shift it.
    QRect rect() const override {
        const QModelIndex index = _index();
        if (!index.isValid())
            return {};
        const QRect box = _view->visualRect(index);
        return {_view->viewport()->mapToGlobal(box.topLeft()), box.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex index = _index();
        if (!index.isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = _view->selectionModel() && _view->selectionModel()->isSelected(index);
        state.focused = _view->currentIndex() == index && _view->hasFocus();
        state.invisible = !_view->isVisible();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Moves the list's current entry and nothing more: a press does not open the file or close the
    // dialog.
    void doAction(const QString& name) override {
        if (const QModelIndex index = _index(); name == pressAction() && index.isValid())
            _view->setCurrentIndex(index);
    }

private:
    // Looks the row up afresh. The result is invalid once the view is gone, while it has no model,
    // or when the row no longer exists; the other methods test the index and so need no check of
    // their own for a null view.
    QModelIndex _index() const {
        if (!_view || !_view->model())
            return {};
        return _view->model()->index(_row, _view->modelColumn(), _view->rootIndex());
    }

    QPointer<QListView> _view;
    int _row;
};

// The node of a toolkit list view (the open dialog's files and places): a list of the rows
// under its root, one item each. Qt's own counts every column of the model as an item (each
// file four times over) and asks the model for rows it does not have (an empty folder, one still
// being read).
class ToolkitListAccessible : public QAccessibleWidget {
public:
    explicit ToolkitListAccessible(QListView* view)
        : QAccessibleWidget(view, QAccessible::List) {}
    // The items live in Qt's registry of accessible interfaces, which keeps them until they are
    // deleted by id, so the ids collected here are given back with the list.
    ~ToolkitListAccessible() override {
        for (const QAccessible::Id id : std::as_const(_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counts rows only, so five files with four columns are 5 items, not 20. Without a model it is
    // 0, which makes child() refuse every index.
    int childCount() const override {
        const QListView* view = _view();
        return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // No registered interface has the id 0, so the default that value() returns for an unknown
        // row means "not made yet".
        if (const QAccessible::Id id = _items.value(index))
            return QAccessible::accessibleInterface(id);
        auto* item = new ToolkitListItem(_view(), index);
        _items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    // Only items already handed out by child() can be found. One whose row has since gone stays in
    // the hash but is reported as -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = _items.cbegin(); it != _items.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QListView* view = _view();
        const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        // An index under another parent would carry a row number of a different folder, so only
        // direct children of the root are turned into items.
        return index.isValid() && index.parent() == view->rootIndex() ? child(index.row())
                                                                      : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QListView* view = _view();
        const QModelIndex current = view->currentIndex();
        return view->hasFocus() && current.isValid() && current.parent() == view->rootIndex()
                   ? child(current.row())
                   : nullptr;
    }

private:
    QListView* _view() const { return static_cast<QListView*>(widget()); }

    // Row to registered id; mutable because child() is const yet fills it on first use.
    mutable QHash<int, QAccessible::Id> _items;
};

// Wraps a result already at hand in a task. The file is taken by value, so the coroutine has its
// own copy.
QCoro::Task<std::optional<PickedFile>> ready(std::optional<PickedFile> file) {
    co_return file;
}

// The toolkit's open dialog, modal to the context's window.
class DialogFilePicker : public FilePicker {
public:
    // Not a coroutine itself: the dialog blocks inside this call, and the task is made only after
    // it has closed.
    QCoro::Task<std::optional<PickedFile>> pickOne(QWidget* context,
                                                   QStringList extensions) override {
        QStringList patterns;
        // Both cases are listed for file systems that tell them apart: "pdf" and "epub" give
        // "(*.pdf *.PDF *.epub *.EPUB)".
        for (const QString& extension : extensions)
            patterns << QStringLiteral("*.") + extension
                     << QStringLiteral("*.") + extension.toUpper();
        // Has to come before the dialog, since a factory is consulted only when a node is first
        // made. It applies to every QListView in the program, not just the dialog's.
        installAccessibleNode<QListView, ToolkitListAccessible>();
        const QString path = QFileDialog::getOpenFileName(
            context ? context->window() : nullptr, QString(), QString(),
            QStringLiteral("(%1)").arg(patterns.join(u' ')));
        // An empty path is how the dialog reports that it was cancelled.
        if (path.isEmpty())
            return ready(std::nullopt);
        const QFileInfo info(path);
        return ready(PickedFile{.path = path,
                                .name = info.fileName(),
                                .size = info.exists() ? std::optional(info.size()) : std::nullopt});
    }
};

// Borrowed, not owned: whoever installs a picker keeps it alive until another, or null, is set.
FilePicker* installed = nullptr;

} // namespace

FilePicker& FilePicker::current() {
    // Built on the first call and kept until the program ends, so the reference stays good when an
    // installed picker is removed.
    static DialogFilePicker system;
    return installed ? *installed : system;
}

void FilePicker::setCurrent(FilePicker* picker) {
    installed = picker;
}

} // namespace mivo
