/*
 * Builds the reader's side panel and the contents sheet shown in it. ReaderPanelLayout places the
 * book and at most one panel, beside each other or with the panel on top, and looks after the
 * keyboard focus when the panel closes. ContentsModel holds the outline, the found headings and
 * the scan's state, and its changed signal makes ReaderContentsSheet rebuild itself. The sheet
 * remakes its tabs and progress line on each rebuild, but keeps the page field and, when nothing
 * visible has changed, the list. Choosing an entry or a page calls onClose first and then the
 * callback that moves the book.
 */
#include "screens/reader/reader_panel.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mivo {

namespace {

// A row with a short title is 44 px high and the list puts 2 px between rows. Longer titles make
// taller rows, so offsets worked out from this are approximate.
constexpr qreal rowHeightEstimate = 46;

// Compares what a row draws: title, page and level. _rebuildList() uses it to leave an unchanged
// list in place.
bool sameItems(const QList<ContentsItem>& a, const QList<ContentsItem>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].title != b[i].title || a[i].page != b[i].page || a[i].level != b[i].level)
            return false;
    }
    return true;
}

// A pill-shaped tab of the contents sheet; the selected one has the accent fill and bold accent
// text.
class SheetTab : public MivoPressable {
public:
    SheetTab(const QString& label, bool selected, QWidget* parent)
        : MivoPressable(parent)
        , _selected(selected) {
        setLabel(label);
        setSelectedMark(selected);
        setAccessibleRole(QAccessible::PageTab);
        setBorderRadius(MivoCorners::all(18));
        setFixedHeight(36);
    }

    QSize sizeHint() const override {
        // Measured in the same style it is painted in, since the bold text of the selected tab is
        // wider. The 32 px leave 16 on each side of the centred label: a text of 50.3 px gives a
        // tab of 83.
        MivoTextPainter text(label(), style(), layoutDirection());
        return {int(std::ceil(text.naturalWidth())) + 32, 36};
    }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The selected fill wins over hovering, so a selected tab looks the same under the
        // pointer.
        if (_selected)
            painter.fillPath(pill, MivoColors::blueDeep);
        else if (state.hovered || state.pressed)
            painter.fillPath(pill, MivoColors::hoveredEntry);
        MivoTextPainter text(label(), style(), layoutDirection());
        text.setMaxLines(1);
        text.paintIn(painter, QRectF(rect()), Qt::AlignCenter, layoutDirection());
    }

private:
    MivoTextStyle style() const {
        return _selected
                   ? MivoText::small().withWeight(QFont::Bold).withColor(MivoColors::blueLight)
                   : MivoText::small().withColor(MivoColors::muted);
    }

    bool _selected;
};

// One entry of the contents: its title (up to 3 lines, in the script's own direction), its page
// at the end, indented by its depth; the current entry on the accent background.
class ContentsRow : public MivoPressable {
public:
    ContentsRow(ContentsItem item, bool current, QString pageText, QWidget* parent)
        : MivoPressable(parent)
        , _item(std::move(item))
        , _current(current)
        , _page(std::move(pageText)) {
        setLabel(_item.title);
        setBorderRadius(MivoCorners::all(10));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    const ContentsItem& item() const { return _item; }
    bool isCurrent() const { return _current; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        MivoTextPainter title = titlePainter();
        // The title's width must be reckoned as in paintContent(), or the text would wrap into a
        // different number of lines than the height allows for. The lower limit of 1 covers a row
        // narrower than its indent and page number.
        const QSizeF size = title.layout(std::max(1, width - indent() - pageWidth() - 24));
        // 10 px above and below the title, and never less than 44 px: a title 17 px high would
        // need 37 and gets 44.
        return int(std::ceil(std::max<qreal>(size.height() + 20, 44)));
    }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        if (_current)
            painter.fillPath(box, MivoColors::blueDeep);
        else if (state.hovered || state.pressed)
            painter.fillPath(box, MivoColors::hoveredEntry);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int page = pageWidth();
        // Start side: the indent; end side: the page number.
        const int start = indent();
        // In a left-to-right row 300 px wide, with an indent of 20 and a page number of 24, the
        // title runs from 20 to 252 and the number from 264 to 288.
        const QRectF titleBox =
            rtl ? QRectF(12 + page, 10, width() - start - page - 24, height() - 20)
                : QRectF(start, 10, width() - start - page - 24, height() - 20);
        MivoTextPainter title = titlePainter();
        title.layout(std::max<qreal>(titleBox.width(), 1));
        // The title stands at the start side of the surrounding direction.
        const qreal x = rtl ? titleBox.right() - title.size().width() : titleBox.left();
        title.paint(painter, QPointF(x, titleBox.top()));
        MivoTextPainter number(_page, MivoText::caption().withColor(MivoColors::muted),
                               layoutDirection());
        number.setMaxLines(1);
        const QRectF pageBox =
            rtl ? QRectF(12, 0, page, height()) : QRectF(width() - 12 - page, 0, page, height());
        number.paintIn(painter, pageBox, Qt::AlignTrailing | Qt::AlignVCenter, layoutDirection());
    }

private:
    // A level of 2 gives 52 px; a negative level is treated as 0.
    int indent() const { return 20 + 16 * std::max(_item.level, 0); }
    int pageWidth() const {
        MivoTextPainter number(_page, MivoText::caption(), layoutDirection());
        // Rounded up with 4 px to spare, so the number has room on its single line.
        return int(std::ceil(number.naturalWidth())) + 4;
    }
    // Used both for measuring and for painting, so the line breaks agree. The weight depends on
    // the level and changes the text's width; the colour marks the current entry only.
    MivoTextPainter titlePainter() const {
        const MivoTextStyle base =
            _item.level <= 0 ? MivoText::small().withWeight(QFont::DemiBold) : MivoText::small();
        MivoTextPainter title(_item.title,
                              base.withColor(_current ? MivoColors::blueLight : MivoColors::text),
                              directionOf(_item.title));
        title.setMaxLines(3);
        title.setEllipsis(true);
        return title;
    }

    ContentsItem _item;
    bool _current;
    QString _page;
};

// Keeps the digits 0 to 9 and moves the cursor back by one for each character dropped in front of
// it. "1a2" with the cursor at 2 becomes "12" with the cursor at 1, still between the two digits.
// Digits of other scripts are dropped too, as toInt() in goToPage() would not read them.
MivoEditValue digitsOnly(const MivoEditValue& value) {
    QString text;
    int cursor = value.cursor;
    // The comparison below uses the cursor of the incoming value, not the one being moved, because
    // the index counts characters of the incoming text.
    for (qsizetype i = 0; i < value.text.size(); ++i) {
        const QChar c = value.text[i];
        if (c >= u'0' && c <= u'9')
            text.append(c);
        else if (i < value.cursor)
            --cursor;
    }
    return {text, std::clamp(cursor, 0, int(text.size()))};
}

} // namespace

ReaderPanel::ReaderPanel(const QString& title, std::function<void()> onClose, QWidget* body,
                         QWidget* parent)
    : QWidget(parent)
    , _body(body) {
    const AppStrings strings = AppStrings::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 10, 8, 6);
    auto* heading = new DirectedText(title, MivoText::heading().withSize(17), this);
    heading->setHeading(true);
    heading->setMaxLines(1);
    heading->setEllipsis(true);
    header->addWidget(heading, 1);
    auto* close =
        new MivoIconButton(MivoIcon::x, strings.text(QStringLiteral("readerClose")), this);
    close->setDiameter(44);
    close->setIconSize(22);
    close->setIconColor(MivoColors::muted);
    if (onClose)
        connect(close, &MivoPressable::tapped, this, std::move(onClose));
    header->addWidget(close);
    column->addLayout(header);
    // The body becomes a child of the panel and is deleted with it; it must not be null.
    body->setParent(this);
    column->addWidget(body, 1);
    setAutoFillBackground(false);
}

void ReaderPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), MivoColors::raised);
    // The divider faces the book: on the start side.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 1 : 0;
    painter.fillRect(QRect(x, 0, 1, height()), MivoColors::divider);
}

ReaderPanelLayout::ReaderPanelLayout(QWidget* reader, QWidget* parent)
    : QWidget(parent)
    , _reader(reader) {
    // Setting a new parent hides a widget, so it has to be shown again.
    reader->setParent(this);
    reader->show();
}

// Takes over the new panel and deletes the one it replaces; null closes the panel. Passing the
// panel already shown does nothing, which also keeps it from being deleted.
void ReaderPanelLayout::setPanel(QWidget* panel) {
    if (panel == _panel)
        return;
    // Remembered only when a panel opens where none was. Replacing one panel by another keeps the
    // first opener, as the focus may by then lie inside the panel that goes.
    if (!_panel)
        _opener = QApplication::focusWidget();
    if (_panel) {
        // Before the panel hides, or Qt passes the keyboard on to the window's first control.
        if (!panel)
            _handBackFocus();
        _panel->hide();
        // Deleted from the event loop, because the call may come from a button inside this very
        // panel.
        _panel->deleteLater();
    }
    _panel = panel;
    if (panel) {
        panel->setParent(this);
        panel->show();
        panel->raise();
    }
    _place();
}

void ReaderPanelLayout::_handBackFocus() {
    QWidget* focused = QApplication::focusWidget();
    // A focus outside the panel is left where it is.
    if (!focused || !_panel->isAncestorOf(focused))
        return;
    QWidget* back = _opener;
    // An opener that is missing, hidden, disabled or part of the closing panel cannot take the
    // keyboard. The reader's first tab stop gets it instead, or the reader itself if it has none.
    if (!back || !back->isVisible() || !back->isEnabled() || _panel->isAncestorOf(back))
        back = mivoTabStops(_reader).value(0, _reader);
    back->setFocus(Qt::OtherFocusReason);
}

QList<QWidget*> ReaderPanelLayout::focusParts() const {
    // The second entry is null while no panel is open.
    return {_reader, _panel};
}

QSize ReaderPanelLayout::sizeHint() const {
    return _reader->sizeHint();
}

void ReaderPanelLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void ReaderPanelLayout::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

void ReaderPanelLayout::_place() {
    const QRect all = rect();
    if (!_panel) {
        _reader->setGeometry(all);
        return;
    }
    // Without room for both, the book keeps the full size underneath and the panel covers it.
    if (!isSideBySide()) {
        _reader->setGeometry(all);
        _panel->setGeometry(all);
        _panel->raise();
        return;
    }
    // The panel keeps its fixed width and the book gets the rest, never a negative width.
    const int bookWidth = std::max(all.width() - panelWidth, 0);
    // The panel stands on the end side: the left in a right-to-left window.
    if (layoutDirection() == Qt::RightToLeft) {
        _panel->setGeometry(0, 0, panelWidth, all.height());
        _reader->setGeometry(panelWidth, 0, bookWidth, all.height());
    } else {
        _reader->setGeometry(0, 0, bookWidth, all.height());
        _panel->setGeometry(bookWidth, 0, panelWidth, all.height());
    }
}

// An argument that is not given leaves its field alone, while an empty list replaces the old one.
// The signal comes once, after all fields are set, so listeners never see a half-updated state; it
// comes even when the values are the same.
void ContentsModel::update(std::optional<QList<ContentsItem>> contents,
                           std::optional<QList<ContentsItem>> headings,
                           std::optional<bool> scanning, std::optional<qreal> scanProgress) {
    if (contents)
        _contents = std::move(*contents);
    if (headings)
        _headings = std::move(*headings);
    if (scanning)
        _scanning = *scanning;
    if (scanProgress)
        _scanProgress = *scanProgress;
    emit changed();
}

void ContentsModel::setScanProgress(qreal progress) {
    _scanProgress = progress;
    emit changed();
}

// Gives the last entry that begins on or before the page, or -1 when there is none. Entries on the
// pages 1, 5, 5 and 9 give index 2 for page 6. The loop runs to the end, so the list need not be
// sorted by page.
int ContentsModel::currentIndex(const QList<ContentsItem>& items, int page) {
    int current = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].page <= page)
            current = int(i);
    }
    return current;
}

int ContentsModel::initialOffset(int currentIndex) {
    if (currentIndex < 3)
        return 0;
    // Leaves about two rows visible above the current one: index 5 scrolls by 3 * 46 = 138 px. The
    // first three rows, and -1 for no current entry, start at the top.
    return int((currentIndex - 2) * rowHeightEstimate);
}

ReaderContentsSheet::ReaderContentsSheet(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _column(new QVBoxLayout(this)) {
    _column->setContentsMargins(12, 4, 12, 12);
    _column->setSpacing(10);
    // A document without an outline opens on the found headings.
    _headings = !_inputs.model || _inputs.model->contents().isEmpty();
    if (_inputs.model)
        connect(_inputs.model, &ContentsModel::changed, this, &ReaderContentsSheet::rebuild);
    rebuild();
}

void ReaderContentsSheet::setInputs(Inputs inputs) {
    // Cut before the inputs change, so a replaced model no longer reaches this sheet and one
    // passed again is not connected twice. The chosen tab is kept.
    if (_inputs.model)
        disconnect(_inputs.model, nullptr, this, nullptr);
    _inputs = std::move(inputs);
    if (_inputs.model)
        connect(_inputs.model, &ContentsModel::changed, this, &ReaderContentsSheet::rebuild);
    rebuild();
}

void ReaderContentsSheet::showHeadings(bool headings) {
    if (headings == _headings)
        return;
    _headings = headings;
    // Makes the list afresh so that it opens near the current entry. The rebuild after it renews
    // the tabs and the progress line, and finds the list already up to date.
    _rebuildList(true);
    rebuild();
}

void ReaderContentsSheet::goToPage() {
    if (!_pageField || !_inputs.pageCount)
        return;
    bool ok = false;
    const int page = _pageField->text().trimmed().toInt(&ok);
    // An empty field, a 0 or a number beyond the last page does nothing, and the panel stays open.
    if (!ok || page < 1 || page > *_inputs.pageCount)
        return;
    // The callbacks may close the panel and so delete this sheet: take copies first.
    const auto onClose = _inputs.onClose;
    const auto onGoToPage = _inputs.onGoToPage;
    if (onClose)
        onClose();
    if (onGoToPage)
        onGoToPage(page);
}

// Brings the parts up to date from top to bottom: tabs, page row, progress line, list. The page
// row is made once and kept, so a scan that reports its progress does not wipe out a number being
// typed.
void ReaderContentsSheet::rebuild() {
    const AppStrings strings = AppStrings::of(this);
    const ContentsModel* model = _inputs.model;
    const bool hasOutline = model && !model->contents().isEmpty();

    // Tabs. One that has the keyboard passes it on to its successor.
    int focusedTab = -1;
    if (_tabs) {
        // The tab is remembered by its position, because the widget itself is replaced.
        const QList<MivoPressable*> old = _tabs->findChildren<MivoPressable*>();
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (old[i]->hasFocus())
                focusedTab = int(i);
        }
    }
    // The old row goes once the new one holds the keyboard.
    QWidget* oldTabs = std::exchange(_tabs, nullptr);
    QList<MivoPressable*> madeTabs;
    if (hasOutline) {
        _tabs = new QWidget(this);
        auto* row = new QHBoxLayout(_tabs);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        // The flag is the value given to showHeadings(): false for the outline, true for the
        // headings.
        const std::pair<QString, bool> tabs[] = {
            {strings.text(QStringLiteral("readerContents")), false},
            {strings.text(QStringLiteral("readerHeadings")), true}};
        for (const auto& [label, headings] : tabs) {
            auto* tab = new SheetTab(label, _headings == headings, _tabs);
            const bool wanted = headings;
            connect(tab, &MivoPressable::tapped, this, [this, wanted] {
                // Switching is queued: the tab that was tapped goes with the rebuild.
                QMetaObject::invokeMethod(
                    this, [this, wanted] { showHeadings(wanted); }, Qt::QueuedConnection);
            });
            row->addWidget(tab);
            madeTabs.append(tab);
        }
        row->addStretch(1);
        _column->insertWidget(0, _tabs);
        if (focusedTab >= 0 && focusedTab < madeTabs.size())
            madeTabs[focusedTab]->setFocus(Qt::OtherFocusReason);
    }
    if (oldTabs) {
        _column->removeWidget(oldTabs);
        oldTabs->hide();
        oldTabs->deleteLater();
    }

    // Go to page.
    if (_inputs.pageCount && !_pageRow) {
        _pageRow = new QWidget(this);
        auto* row = new QHBoxLayout(_pageRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        _pageField = new MivoTextField(1, 1, _pageRow);
        _pageField->setFixedHeight(44);
        _pageField->setFormatters({digitsOnly}, std::nullopt);
        _pageField->setTextDirection(Qt::LeftToRight);
        connect(_pageField, &MivoTextField::submitted, this, [this] { goToPage(); });
        row->addWidget(_pageField, 1);
        auto* go = new MivoButton(strings.text(QStringLiteral("readerGoToPage")),
                                  MivoButtonKind::secondary, _pageRow);
        go->setCompact(true);
        connect(go, &MivoPressable::tapped, this, [this] { goToPage(); });
        row->addWidget(go);
        // Below the tabs when there are any, at the top otherwise.
        _column->insertWidget(_tabs ? 1 : 0, _pageRow);
    } else if (!_inputs.pageCount && _pageRow) {
        _pageRow->hide();
        _pageRow->deleteLater();
        // Cleared at once, although the widgets go later: goToPage() and the next rebuild go by
        // these pointers.
        _pageRow = nullptr;
        _pageField = nullptr;
    }
    // Renewed on each rebuild, as new inputs can bring another page count to the same field.
    if (_pageField && _inputs.pageCount)
        _pageField->setHint(strings.text(QStringLiteral("readerGoToPageHint"),
                                         {{QStringLiteral("n"), *_inputs.pageCount}}));

    // The scan's progress, on the headings list only.
    if (_scanLine) {
        _scanLine->hide();
        _scanLine->deleteLater();
        _scanLine = nullptr;
    }
    if (_headings && model && model->scanning()) {
        const int percent = int(std::round(model->scanProgress() * 100));
        auto* line = new DirectedText(strings.text(QStringLiteral("readerHeadingsScanning"),
                                                   {{QStringLiteral("n"), percent}}),
                                      MivoText::caption().withColor(MivoColors::muted), this);
        _scanLine = line;
        // Counts the parts above the line: with both tabs and page row it goes to index 2, just
        // before the list.
        const int at = (_tabs ? 1 : 0) + (_pageRow ? 1 : 0);
        _column->insertWidget(at, _scanLine);
    }
    _rebuildList(false);
}

QList<QWidget*> ReaderContentsSheet::focusParts() const {
    return {_tabs, _pageRow, _scroll};
}

// Makes the list again if it has changed, or in any case when fresh is set. A fresh list opens
// near the current entry; one made again for the same tab keeps its scroll position.
void ReaderContentsSheet::_rebuildList(bool fresh) {
    const AppStrings strings = AppStrings::of(this);
    const ContentsModel* model = _inputs.model;
    // Gives the reference below something to refer to when there is no model.
    const QList<ContentsItem> empty;
    const QList<ContentsItem>& items =
        !model ? empty : (_headings ? model->headings() : model->contents());
    const int current = ContentsModel::currentIndex(items, _inputs.currentPage);
    // The scan notifies every few pages: the list is made again only when it changed.
    const bool emptyText = items.isEmpty() && _headings && model && model->scanning();
    // The scanning state is compared too: a scan that ends without headings changes neither the
    // items nor the current entry, yet the blank line must give way to the text that says there
    // are none.
    if (!fresh && _scroll && _listHeadings == _headings && sameItems(items, _shownItems) &&
        current == _shownCurrent && emptyText == _shownScanning)
        return;
    _shownItems = items;
    _shownCurrent = current;
    _shownScanning = emptyText;

    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    QList<QWidget*> rows;
    if (items.isEmpty()) {
        // Stays empty while the headings are being scanned, when the progress line above already
        // tells what is going on.
        QString text;
        if (!_headings)
            text = strings.text(QStringLiteral("readerNoContents"));
        else if (!(model && model->scanning()))
            text = strings.text(QStringLiteral("readerHeadingsNone"));
        auto* line =
            new DirectedText(text, MivoText::small().withColor(MivoColors::muted), content);
        list->addWidget(line);
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* row = new ContentsRow(items[i], i == current, strings.number(items[i].page), content);
        // The row holds its own copy, so a tap does not depend on the model's list. The callbacks
        // are copied at the tap for the same reason as in goToPage().
        const ContentsItem item = items[i];
        connect(row, &MivoPressable::tapped, this, [this, item] {
            const auto onClose = _inputs.onClose;
            const auto onSelect = _inputs.onSelect;
            if (onClose)
                onClose();
            if (onSelect)
                onSelect(item);
        });
        list->addWidget(row);
        rows.append(row);
    }
    list->addStretch(1);

    // Worked out while _scroll and _listHeadings still describe the old list; both are replaced
    // further down.
    const bool keepScroll = !fresh && _scroll && _listHeadings == _headings;
    const int offset =
        keepScroll ? _scroll->verticalScrollBar()->value() : ContentsModel::initialOffset(current);
    if (_scroll) {
        _scroll->hide();
        _scroll->deleteLater();
    }
    _scroll = new MivoScrollView(content, this);
    _column->addWidget(_scroll, 1);
    _rows = rows;
    _listHeadings = _headings;
    QPointer<MivoScrollView> scroll = _scroll;
    // Queued because a scroll bar limits its value to its range, and new content has its full
    // range only once it is laid out. The list may be replaced before then, hence the guarded
    // pointer.
    QMetaObject::invokeMethod(
        _scroll,
        [scroll, offset] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(offset);
        },
        Qt::QueuedConnection);
}

} // namespace mivo
