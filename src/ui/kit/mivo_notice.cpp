#include "ui/kit/mivo_notice.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/live_region.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>

namespace mivo {

namespace {

constexpr int padding = 16;
constexpr qreal radius = 14;
// The ambient icon size.
constexpr int iconSize = 24;
constexpr int iconGap = 12;

// An error notice is an alert message, so that it is announced as it shows; any other is a
// group read with the page. The node is named with the message, so the text inside is left out
// (it would be read a second time); the link stays.
class NoticeAccessible : public MivoAlertAccessible {
public:
    explicit NoticeAccessible(MivoNotice* notice)
        : MivoAlertAccessible(notice) {}

    QAccessible::Role role() const override {
        return static_cast<MivoNotice*>(widget())->isError() ? QAccessible::AlertMessage
                                                             : QAccessible::Grouping;
    }
    int childCount() const override { return int(_children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> children = _children();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(_children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> _children() const {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < MivoAlertAccessible::childCount(); ++i) {
            QAccessibleInterface* child = MivoAlertAccessible::child(i);
            if (child && !qobject_cast<DirectedText*>(child->object()))
                children.append(child);
        }
        return children;
    }
};

} // namespace

MivoNotice::MivoNotice(MivoIcon icon, const QString& text, bool error, MivoLink* link,
                       QWidget* parent)
    : QWidget(parent)
    , _icon(icon)
    , _error(error)
    , _text(new DirectedText(text, MivoText::small().withLineHeight(1.6).withColor(_color()))) {
    // Before anything here tells screen readers of the notice (its name just below): the node
    // made then is kept for the notice's life, and only this one is an alert.
    installAccessibleNode<MivoNotice, NoticeAccessible>();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(0);
    row->addSpacing(iconSize + iconGap); // the glyph is painted there
    row->addWidget(_text, 1);
    if (link)
        row->addWidget(link);
    // An error is heard as it appears; other notices are read in their place.
    setAccessibleName(text);
}

QColor MivoNotice::_color() const {
    return _error ? MivoColors::danger : MivoColors::muted;
}

void MivoNotice::setText(const QString& text) {
    if (text == _text->text())
        return; // already said
    _text->setText(text);
    setAccessibleName(text);
    if (_error && isVisible())
        announceLive(this);
}

QString MivoNotice::text() const {
    return _text->text();
}

void MivoNotice::reveal() {
    // After the turn that showed or changed it: the page around it is laid out by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            MivoScrollView* view = MivoScrollView::of(this);
            if (!view || !isVisible())
                return;
            // Layouts still asked for (a page just built) place the notice first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            view->keepVisible(this);
            // The control the keyboard is on now lies out of sight (the failure stands far above
            // the button that met it, on a narrow page): the keyboard comes to the notice, which
            // says what happened, so that no key acts on a control nobody sees.
            const QWidget* focus = window()->focusWidget();
            if (focus && view->widget()->isAncestorOf(focus) && !view->shows(focus)) {
                QWidget* link = mivoEntryStop(this);
                if (!link)
                    setFocusPolicy(Qt::TabFocus);
                (link ? link : this)->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
}

void MivoNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_error ? MivoColors::dangerFill : MivoColors::surface);
    painter.drawRoundedRect(rect(), radius, radius);
    const QRectF glyph =
        mivoPlaced(QRectF(rect()).adjusted(padding, 0, -padding, 0), QSizeF(iconSize, iconSize),
                   Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
    MivoIconPainter::paint(painter, glyph, _icon, iconSize, _color(), layoutDirection());
}

} // namespace mivo
