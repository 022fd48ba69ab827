/*
 * Collects the edit actions that fit an editor's state and shows menu items as a one-row popup.
 * Both mivoEditMenuItems overloads reduce their editor to an EditState, from which editItems picks
 * the items. popup() builds the menu, sizes it to its buttons and only then places it inside the
 * area computed from the source's window. A tap closes the menu and runs the item's action.
 */
#include "ui/kit/mivo_context_menu.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_media_padding.h"
#include "ui/mivo_text.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTextEdit>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal boxRadius = 10;
constexpr int boxPadding = 4;
constexpr qreal itemRadius = 8;
constexpr qreal itemPaddingX = 14;
constexpr qreal itemPaddingY = 10;
constexpr QColor itemActive = MivoColors::hoveredOutline;

// One item: its text on a faint white fill while hovered or pressed.
class MenuButton : public MivoPressable {
public:
    MenuButton(const QString& text, QWidget* parent)
        : MivoPressable(parent) {
        setLabel(text);
        setBorderRadius(MivoCorners::all(itemRadius));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        // Rounded up to whole pixels: a label 38.4 wide with 14 on each side makes 66.4, which
        // becomes 67.
        return QSize(int(std::ceil(_row().naturalWidth() + 2 * itemPaddingX)),
                     int(std::ceil(MivoText::small().lineBoxHeight() + 2 * itemPaddingY)));
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        if (state.active()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(itemActive);
            painter.drawRoundedRect(rect(), itemRadius, itemRadius);
        }
        _row().paint(painter, QRectF(rect()).adjusted(itemPaddingX, 0, -itemPaddingX, 0),
                     Qt::AlignHCenter);
    }

private:
    // Measuring and painting both come here, so they agree on the label, style and direction.
    MivoLabelRow _row() const {
        return MivoLabelRow(label(), MivoText::small().withColor(MivoColors::text),
                            layoutDirection());
    }
};

// What editItems needs to know of an editor, whatever its class. Both mivoEditMenuItems overloads
// fill it by position, so a new order here has to be repeated there; swapped bools would still
// compile.
struct EditState {
    bool editable;
    bool hasSelection;
    bool empty;
    bool allSelected;
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> selectAll;
};

// The editor's action, skipped when the editor has gone by the time it is picked.
template <typename Editor, typename Method>
std::function<void()> actionOn(Editor* editor, Method method) {
    // The action runs long after it is made. QPointer turns null when the editor is destroyed,
    // where a raw pointer would dangle.
    return [target = QPointer<Editor>(editor), method] {
        if (target)
            (target->*method)();
    };
}

// The order of the checks is the order in the menu. An editable text with a part selected and text
// on the clipboard gets all four items; a read-only one with nothing selected gets select all
// alone, or no items if it is empty.
QList<MivoMenuItem> editItems(const EditState& state) {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    QList<MivoMenuItem> items;
    if (state.editable && state.hasSelection)
        items.append({MivoMenuItemType::cut, QString(), state.cut});
    if (state.hasSelection)
        items.append({MivoMenuItemType::copy, QString(), state.copy});
    if (state.editable && clipboard && clipboard->hasText())
        items.append({MivoMenuItemType::paste, QString(), state.paste});
    if (!state.empty && !state.allSelected)
        items.append({MivoMenuItemType::selectAll, QString(), state.selectAll});
    return items;
}

// The translated text of the item in the widget's language.
QString labelOf(const QWidget* context, const MivoMenuItem& item) {
    const AppStrings strings = AppStrings::of(context);
    switch (item.type) {
    case MivoMenuItemType::cut:
        return strings.text(QStringLiteral("cut"));
    case MivoMenuItemType::copy:
        return strings.text(QStringLiteral("copy"));
    case MivoMenuItemType::paste:
        return strings.text(QStringLiteral("paste"));
    case MivoMenuItemType::selectAll:
        return strings.text(QStringLiteral("selectAll"));
    // This type carries its own label, returned below. The other types are translated here, which
    // is why editItems leaves their labels empty.
    case MivoMenuItemType::other:
        break;
    }
    return item.label;
}

} // namespace

MivoContextMenu::MivoContextMenu(QWidget* source, const QList<MivoMenuItem>& items,
                                 Qt::WindowFlags flags)
    : QWidget(source, flags) {
    // Closing also deletes the menu, so a pointer from popup() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the corners outside the rounded box see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt does not pass a widget's locale or layout direction on to a child that is a window, so
    // both are copied from the source.
    setLocale(source->locale());
    setLayoutDirection(source->layoutDirection());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    row->setSpacing(0);
    for (const MivoMenuItem& item : items) {
        auto* button = new MenuButton(labelOf(source, item), this);
        row->addWidget(button);
        connect(button, &MivoPressable::tapped, this, [this, action = item.action] {
            // The menu goes before its action runs. Deletion on close is deferred to the event
            // loop, so this handler and its captured action are still alive for the call.
            close();
            // An item may come without an action, and calling an empty std::function throws.
            if (action)
                action();
        });
    }
}

MivoContextMenu* MivoContextMenu::popup(QWidget* source, const QList<MivoMenuItem>& items,
                                        QPoint globalAnchor) {
    if (items.isEmpty())
        return nullptr;
    auto* menu = new MivoContextMenu(source, items);
    // Has to come before the move, because placed() works from the menu's final size.
    menu->adjustSize();
    menu->move(placed(area(source), menu->size(), globalAnchor));
    menu->show();
    return menu;
}

QRect MivoContextMenu::area(const QWidget* source) {
    const QWidget* window = source->window();
    const QMargins clear = MivoMediaPadding::of(source) +
                           QMargins(windowMargin, windowMargin, windowMargin, windowMargin);
    // A window at (100, 50) of 800 by 600 with no padding gives an area starting at (108, 58), 784
    // by 584.
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).marginsRemoved(clear);
}

// In an area starting at 8 and 784 wide, a menu 200 wide can start at 8 + 784 - 200 = 592 at most,
// so an anchor at 700 is moved to 592. The sum is used because QRect::right() is one less than
// left plus width.
QPoint MivoContextMenu::placed(const QRect& area, QSize menu, QPoint anchor) {
    return {mivoBound(area.left(), anchor.x(), area.left() + area.width() - menu.width()),
            mivoBound(area.top(), anchor.y(), area.top() + area.height() - menu.height())};
}

void MivoContextMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(MivoColors::floatingBorder, 1));
    painter.setBrush(MivoColors::raised);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
}

QList<MivoMenuItem> mivoEditMenuItems(QLineEdit* editor) {
    // Masked text, such as a password, offers neither cut nor copy, so that it can't reach the
    // clipboard that way.
    const bool plain = editor->echoMode() == QLineEdit::Normal;
    return editItems({!editor->isReadOnly(), editor->hasSelectedText() && plain,
                      editor->text().isEmpty(), editor->selectedText() == editor->text(),
                      actionOn(editor, &QLineEdit::cut), actionOn(editor, &QLineEdit::copy),
                      actionOn(editor, &QLineEdit::paste),
                      actionOn(editor, &QLineEdit::selectAll)});
}

QList<MivoMenuItem> mivoEditMenuItems(QTextEdit* editor) {
    const QTextCursor cursor = editor->textCursor();
    // Cursor positions run from 0 to the text's length, so a selection from 0 to 5 covers all of
    // "hello".
    const QString text = editor->toPlainText();
    return editItems({!editor->isReadOnly(), cursor.hasSelection(), text.isEmpty(),
                      cursor.selectionStart() == 0 && cursor.selectionEnd() == text.size(),
                      actionOn(editor, &QTextEdit::cut), actionOn(editor, &QTextEdit::copy),
                      actionOn(editor, &QTextEdit::paste),
                      actionOn(editor, &QTextEdit::selectAll)});
}

} // namespace mivo
