#include "app/mivo_window_frame.h"

#include "app/window_menu_bar.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/mivo_colors.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QShortcut>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>

namespace mivo {

namespace {

constexpr int sideMargin = 8;
constexpr int buttonGap = 8;

// Whether the system's language reads right to left, which decides the layout's sides.
bool systemRightToLeft() {
    return QLocale::system().textDirection() == Qt::RightToLeft;
}
constexpr int iconSize = 14;
// How long GNOME's settings tool, killed as the frame goes, is waited for.
constexpr int toolEndMs = 1000;
// A faint circle, so that each button reads as one before the pointer finds it.
const QColor buttonFill = mivoFaded(MivoColors::text, 0.08);

// Two overlapping squares: the window goes back to its size before it was maximised.
void paintRestoreIcon(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(Qt::NoBrush);
    const qreal side = box.width() * 0.62;
    const QRectF front(box.left(), box.bottom() - side, side, side);
    painter.drawRect(front.adjusted(0.75, 0.75, -0.75, -0.75));
    const QRectF back = front.translated(box.width() - side, -(box.height() - side));
    QPainterPath behind;
    behind.moveTo(back.left() + 0.75, front.top());
    behind.lineTo(back.left() + 0.75, back.top() + 0.75);
    behind.lineTo(back.right() - 0.75, back.top() + 0.75);
    behind.lineTo(back.right() - 0.75, back.bottom() - 0.75);
    behind.lineTo(front.right(), back.bottom() - 0.75);
    painter.drawPath(behind);
    painter.restore();
}

// Three lines: the host's menu.
void paintMenuIcon(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (const qreal share : {0.25, 0.5, 0.75}) {
        const qreal y = box.top() + box.height() * share;
        painter.drawLine(QPointF(box.left() + 1, y), QPointF(box.right() - 1, y));
    }
    painter.restore();
}

Qt::CursorShape resizeCursor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                   ? Qt::SizeFDiagCursor
                   : Qt::SizeBDiagCursor;
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// Where an edge the pointer holds goes when it has moved `by`: the length between it and the
// opposite edge, which stays, within the least and the greatest.
int heldEdge(int edge, int opposite, int by, int least, int most) {
    const int towards = edge < opposite ? -1 : 1;
    const int shortest = opposite + towards * (least - 1);
    const int longest = opposite + towards * (most - 1);
    return std::clamp(edge + by, std::min(shortest, longest), std::max(shortest, longest));
}

} // namespace

MivoWindowFrame* MivoWindowFrame::install(QMainWindow& window,
                                          std::unique_ptr<WindowPlatform> platform) {
    window.setWindowFlag(Qt::FramelessWindowHint);
    // Translucent only where something composites the desktop; black corners otherwise.
    if (platform->composites())
        window.setAttribute(Qt::WA_TranslucentBackground);
    return new MivoWindowFrame(window, std::move(platform));
}

MivoWindowFrame::MivoWindowFrame(QMainWindow& window, std::unique_ptr<WindowPlatform> platform)
    : QWidget(&window)
    , _window(window)
    , _platform(std::move(platform))
    , _layout(WindowButtonLayout::parse(QString())) {
    // The buttons follow the desktop: the interface's direction never mirrors them.
    setLayoutDirection(Qt::LeftToRight);
    const auto make = [this](WindowPart part, MivoIcon icon) {
        auto* button = new MivoIconButton(icon, QString(), this);
        button->setDiameter(buttonDiameter);
        button->setIconSize(iconSize);
        button->setFill(buttonFill);
        // As a desktop title bar's: no Tab stop, so that no Return from the page closes the
        // window. The menu opens with its key.
        button->setFocusPolicy(Qt::NoFocus);
        _buttons[part] = button;
        return button;
    };
    connect(make(WindowPart::close, MivoIcon::x), &MivoPressable::tapped, &_window,
            &QWidget::close);
    connect(make(WindowPart::minimize, MivoIcon::minus), &MivoPressable::tapped, &_window,
            &QWidget::showMinimized);
    connect(make(WindowPart::maximize, MivoIcon::square), &MivoPressable::tapped, this,
            &MivoWindowFrame::toggleMaximized);
    MivoIconButton* menu = make(WindowPart::menu, MivoIcon::list);
    menu->setCustomIcon(paintMenuIcon);
    connect(menu, &MivoPressable::tapped, this, [this] { _openMenu(false); });

    // The toolkit's menu bar would stand above the strip: the menu button stands in for it. A
    // global one stays where it is.
    auto* bar = qobject_cast<QMenuBar*>(window.menuWidget());
    if (bar && !bar->isNativeMenuBar()) {
        _menuBar = bar;
        bar->hide();
    }
    _window.installEventFilter(this);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), &_window);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] { _openMenu(true); });
    _content = window.centralWidget();
    if (_content) {
        _content->installEventFilter(this);
        setLocale(_content->locale());
    }
    _hookWindowHandle();
    _relabel();
    _place();
    raise();
    show();
}

MivoWindowFrame::~MivoWindowFrame() {
    _endDesktopTool();
}

MivoWindowFrame* MivoWindowFrame::of(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    return window ? window->findChild<MivoWindowFrame*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool MivoWindowFrame::titleAreaEvent(QWidget* area, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        return false;
    }
    MivoWindowFrame* frame = of(area);
    return frame && frame->_titleEvent(event);
}

void MivoWindowFrame::setButtonLayout(const WindowButtonLayout& layout) {
    _layout = layout;
    _place();
}

void MivoWindowFrame::followDesktopButtonLayout() {
    _layoutFromFile = desktopButtonLayoutFromSettingsFile(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    setButtonLayout(WindowButtonLayout::parse(_layoutFromFile, systemRightToLeft()));
}

void MivoWindowFrame::askDesktopButtonLayout() {
    // GNOME's own setting, asked on GNOME only: elsewhere its tool answers with GNOME's default.
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    if (!_layoutFromFile.isEmpty() ||
        !desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
        return;
    if (_desktopTool)
        return; // the question asked answers
    // It answers in quotes.
    auto* settings = new QProcess(this);
    _desktopTool = settings;
    connect(qApp, &QCoreApplication::aboutToQuit, settings, [this] { _endDesktopTool(); });
    connect(settings, &QProcess::finished, this, [this, settings](int code) {
        const QString answer = QString::fromUtf8(settings->readAllStandardOutput()).trimmed();
        settings->deleteLater();
        if (code == 0 && answer.size() > 2 && answer.startsWith(u'\'') && answer.endsWith(u'\''))
            setButtonLayout(
                WindowButtonLayout::parse(answer.mid(1, answer.size() - 2), systemRightToLeft()));
    });
    connect(settings, &QProcess::errorOccurred, settings, &QObject::deleteLater);
    settings->start(QStringLiteral("gsettings"),
                    {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.wm.preferences"),
                     QStringLiteral("button-layout")});
}

void MivoWindowFrame::_endDesktopTool() {
    // What it would answer no longer matters: it is killed rather than waited for, and only the
    // few moments the system takes to reap it are waited.
    QProcess* tool = _desktopTool;
    if (!tool || tool->state() == QProcess::NotRunning)
        return;
    disconnect(tool, nullptr, this, nullptr);
    tool->kill();
    tool->waitForFinished(toolEndMs);
    delete tool;
}

WindowButtonLayout MivoWindowFrame::buttonLayout() const {
    return _hostMenuBar() ? _layout.withMenu() : _layout.withoutMenu();
}

MivoIconButton* MivoWindowFrame::button(WindowPart part) const {
    const WindowButtonLayout layout = buttonLayout();
    if (!layout.left.contains(part) && !layout.right.contains(part))
        return nullptr;
    return _buttons.at(part);
}

Qt::Edges MivoWindowFrame::edgesAt(const QPoint& point) const {
    if (_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    const QRect all = _window.rect();
    if (!all.contains(point))
        return {};
    const int fromLeft = point.x() - all.left();
    const int fromRight = all.right() - point.x();
    const int fromTop = point.y() - all.top();
    const int fromBottom = all.bottom() - point.y();
    // Near a corner, each of its edges reaches further along the other.
    const bool onSide = std::min(fromLeft, fromRight) < edgeGrip;
    const bool onEnd = std::min(fromTop, fromBottom) < edgeGrip;
    const int across = onEnd ? cornerGrip : edgeGrip;
    const int along = onSide ? cornerGrip : edgeGrip;
    Qt::Edges edges;
    if (fromLeft < across)
        edges |= Qt::LeftEdge;
    else if (fromRight < across)
        edges |= Qt::RightEdge;
    if (fromTop < along)
        edges |= Qt::TopEdge;
    else if (fromBottom < along)
        edges |= Qt::BottomEdge;
    return edges;
}

void MivoWindowFrame::toggleMaximized() {
    if (_window.isMaximized())
        _window.showNormal();
    else
        _window.showMaximized();
}

bool MivoWindowFrame::event(QEvent* event) {
    if (titleAreaEvent(this, event))
        return true;
    return QWidget::event(event);
}

bool MivoWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _handle.data())
        return _windowHandleEvent(event);
    if (watched == &_window) {
        switch (event->type()) {
        case QEvent::Resize:
            _place();
            break;
        case QEvent::WindowStateChange:
            _relabel();
            break;
        case QEvent::Show:
        case QEvent::WinIdChange:
            _hookWindowHandle();
            break;
        default:
            break;
        }
    } else if (watched == _content.data() && event->type() == QEvent::LocaleChange) {
        setLocale(_content->locale());
    }
    return QWidget::eventFilter(watched, event);
}

void MivoWindowFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        _relabel();
    }
}

bool MivoWindowFrame::_titleEvent(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        _pressAt = mouse->globalPosition();
        return true;
    case QEvent::MouseMove: {
        if (!_pressAt || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // A drag, not a click: a move that started at the press would swallow a double click.
        if ((mouse->globalPosition() - *_pressAt).manhattanLength() <
            QApplication::startDragDistance())
            return true;
        const QPointF pressedAt = *_pressAt;
        _pressAt.reset();
        QWindow* handle = _window.windowHandle();
        if (handle && !_platform->startSystemMove(*handle)) {
            // The window follows the pointer itself until the button is let go.
            _pointerDrag = PointerDrag{pressedAt, _window.geometry(), {}};
            _followPointer(mouse->globalPosition());
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!_pressAt)
            return false;
        _pressAt.reset();
        return true;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton)
            return false;
        _pressAt.reset();
        toggleMaximized();
        return true;
    default:
        return false;
    }
}

bool MivoWindowFrame::_windowHandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton || !edges)
            return false;
        if (!_platform->startSystemResize(*_handle, edges))
            _pointerDrag = PointerDrag{mouse->globalPosition(), _window.geometry(), edges};
        // Either way the press resizes: nothing beneath it starts a move.
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The widget that took the press still sees it let go.
        _pointerDrag.reset();
        return false;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (_pointerDrag && (mouse->buttons() & Qt::LeftButton)) {
            _followPointer(mouse->globalPosition());
            return true;
        }
        if (mouse->buttons() != Qt::NoButton)
            return false;
        const QPoint point = mouse->position().toPoint();
        if (const Qt::Edges edges = edgesAt(point)) {
            _handle->setCursor(resizeCursor(edges));
            _edgeCursor = true;
            // The widget beneath keeps its hover; the cursor stays the resize one.
            return true;
        }
        if (_edgeCursor)
            _restoreCursor(point);
        return false;
    }
    case QEvent::Leave:
        if (_edgeCursor)
            _restoreCursor(QPoint(-1, -1));
        return false;
    default:
        return false;
    }
}

void MivoWindowFrame::_followPointer(const QPointF& at) {
    const QPoint by = (at - _pointerDrag->pressedAt).toPoint();
    const QRect from = _pointerDrag->from;
    const Qt::Edges edges = _pointerDrag->edges;
    if (!edges) {
        _window.move(from.topLeft() + by);
        return;
    }
    // Each edge held moves with the pointer, as far as the window's least and greatest size let
    // it; the edges opposite stay.
    const QSize least = _window.minimumSize().expandedTo(QSize(1, 1));
    const QSize most = _window.maximumSize();
    QRect to = from;
    if (edges & Qt::LeftEdge)
        to.setLeft(heldEdge(from.left(), from.right(), by.x(), least.width(), most.width()));
    else if (edges & Qt::RightEdge)
        to.setRight(heldEdge(from.right(), from.left(), by.x(), least.width(), most.width()));
    if (edges & Qt::TopEdge)
        to.setTop(heldEdge(from.top(), from.bottom(), by.y(), least.height(), most.height()));
    else if (edges & Qt::BottomEdge)
        to.setBottom(heldEdge(from.bottom(), from.top(), by.y(), least.height(), most.height()));
    _window.setGeometry(to);
}

void MivoWindowFrame::_hookWindowHandle() {
    QWindow* handle = _window.windowHandle();
    if (!handle || handle == _handle)
        return;
    if (_handle)
        _handle->removeEventFilter(this);
    _handle = handle;
    _handle->installEventFilter(this);
}

void MivoWindowFrame::_restoreCursor(const QPoint& point) {
    _edgeCursor = false;
    const QWidget* under = _window.childAt(point);
    _handle->setCursor((under ? under : &_window)->cursor());
}

QMenuBar* MivoWindowFrame::_hostMenuBar() const {
    return _menuBar && !_menuBar->actions().isEmpty() ? _menuBar.data() : nullptr;
}

void MivoWindowFrame::_openMenu(bool byKey) {
    QMenuBar* bar = _hostMenuBar();
    if (!bar)
        return;
    const QList<QAction*> menus = bar->actions();
    QMenu* menu = menus.size() == 1 ? menus.first()->menu() : nullptr;
    if (!menu) {
        // Several menus: one holding them all.
        delete _menu;
        _menu = new QMenu(this);
        _menu->setPalette(bar->palette());
        _menu->setLayoutDirection(_readingDirection());
        _menu->addActions(menus);
        menu = _menu;
    }
    MivoIconButton* menuButton = _buttons.at(WindowPart::menu);
    QPoint at = menuButton->mapToGlobal(QPoint(0, menuButton->height() + 4));
    if (buttonLayout().right.contains(WindowPart::menu))
        at.rx() += menuButton->width() - menu->sizeHint().width();
    menu->popup(at);
    // Opened by its key, the menu is walked by the keyboard from its first item.
    if (byKey && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().first());
}

void MivoWindowFrame::_relabel() {
    const AppStrings strings = AppStrings::of(this);
    // The host's menu speaks the interface's language and reads in its direction.
    if (auto* host = qobject_cast<QMainWindow*>(&_window))
        mivoTranslateWindowMenu(*host, strings);
    if (_menuBar) {
        for (QMenu* menu : _menuBar->findChildren<QMenu*>())
            menu->setLayoutDirection(_readingDirection());
    }
    if (_menu)
        _menu->setLayoutDirection(_readingDirection());
    const bool maximized = _window.isMaximized();
    _buttons.at(WindowPart::close)->setLabel(strings.text(QStringLiteral("windowClose")));
    _buttons.at(WindowPart::minimize)->setLabel(strings.text(QStringLiteral("windowMinimize")));
    MivoIconButton* maximize = _buttons.at(WindowPart::maximize);
    maximize->setLabel(strings.text(maximized ? QStringLiteral("windowRestore")
                                              : QStringLiteral("windowMaximize")));
    if (maximized)
        maximize->setCustomIcon(paintRestoreIcon);
    else
        maximize->setCustomIcon({});
    QString menuTitle;
    if (QMenuBar* bar = _hostMenuBar(); bar && bar->actions().size() == 1)
        menuTitle = bar->actions().first()->text().remove(u'&');
    _buttons.at(WindowPart::menu)
        ->setLabel(menuTitle.isEmpty() ? strings.text(QStringLiteral("appName")) : menuTitle);
}

void MivoWindowFrame::_place() {
    setGeometry(0, 0, _window.width(), stripHeight);
    const WindowButtonLayout layout = buttonLayout();
    for (const auto& [part, partButton] : _buttons)
        partButton->setVisible(layout.left.contains(part) || layout.right.contains(part));
    const int top = (stripHeight - buttonDiameter) / 2;
    int x = sideMargin;
    for (const WindowPart part : layout.left) {
        _buttons.at(part)->move(x, top);
        x += buttonDiameter + buttonGap;
    }
    x = width() - sideMargin - buttonDiameter;
    for (auto part = layout.right.crbegin(); part != layout.right.crend(); ++part) {
        _buttons.at(*part)->move(x, top);
        x -= buttonDiameter + buttonGap;
    }
}

Qt::LayoutDirection MivoWindowFrame::_readingDirection() const {
    // The frame itself is laid out from the left whatever the language: the interface's
    // language gives the direction.
    return locale().textDirection();
}

} // namespace mivo
