#include "screens/about_screen.h"

#include "app/mivo_layout.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "build_config.h"
#include "l10n/app_strings.h"
#include "screens/release_card.h"
#include "services/updates/release_notes.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/widget_task.h"

#include <QEvent>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int columnWidth = 640;
constexpr int cardGap = 12;

} // namespace

AboutScreen::AboutScreen(QWidget* parent)
    : AboutScreen(AssetSource(), parent) {}

AboutScreen::AboutScreen(AssetSource assets, QWidget* parent)
    : QWidget(parent)
    , _assets(std::move(assets))
    // This build's own version: known at once, nothing to wait for.
    , _version(QString::fromUtf8(build::appVersion)) {
    _column = new QWidget;
    // The page's entry: what is new in this version, else the ways to reach support.
    mivoSetEntry(_column);
    _items = new QVBoxLayout(_column);
    _items->setContentsMargins(0, 0, 0, 0);
    _items->setSpacing(0); // the section title keeps its own space below
    _frame = new MivoScreen(mivoScrollPage(new MivoColumn(_column, columnWidth)),
                            MivoScreenOptions(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    rebuild();
}

void AboutScreen::rebuild() {
    SessionScope::of(this); // the interface language comes with the session
    const QString code = AppStrings::of(this).languageCode();
    _applyFrame();
    if (code != _renderedIn)
        _render();
    if (code != _languageCode)
        _load(code);
}

void AboutScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _frame)
        rebuild();
}

QList<QWidget*> AboutScreen::items() const {
    QList<QWidget*> shown;
    for (int i = 0; i < _items->count(); ++i) {
        if (QWidget* item = _items->itemAt(i)->widget())
            shown << item;
    }
    return shown;
}

void AboutScreen::_load(QString code) {
    _languageCode = code; // later builds do not start it again
    runFor(
        this, loadReleaseNotes(_assets, code),
        [code](AboutScreen& screen, QList<ReleaseEntry> notes) {
            screen._loaded(code, std::move(notes));
        },
        [](AboutScreen&, std::exception_ptr) {
            // The notes stay as they were.
        });
}

void AboutScreen::_loaded(const QString& code, QList<ReleaseEntry> notes) {
    if (_languageCode != code)
        return; // a newer load for another language is on its way
    _notes = std::move(notes);
    _render();
}

void AboutScreen::_applyFrame() {
    const AppStrings strings = AppStrings::of(this);
    MivoScreenOptions options = MivoScreenOptions::page(MivoDest::account);
    options.title = strings.text(QStringLiteral("aboutTitle"));
    if (_version)
        options.subtitle = strings.text(QStringLiteral("appVersionLabel"),
                                        {{QStringLiteral("version"), strings.number(*_version)}});
    options.showBack = true;
    options.largeTitle = true;
    _frame->setOptions(options);
}

void AboutScreen::_render() {
    const AppStrings strings = AppStrings::of(this);
    _renderedIn = strings.languageCode();
    // The notes come after the page has shown: the keyboard stays in the column built anew.
    QWidget* focus = window()->focusWidget();
    const bool keyboardInColumn = focus && _column->isAncestorOf(focus);
    if (keyboardInColumn)
        focus->clearFocus();                        // else Qt hands it on as its control goes
    while (QLayoutItem* item = _items->takeAt(0)) { // the widgets and the spacings
        if (item->widget())
            dropLater(item->widget());
        delete item;
    }
    if (!_notes.isEmpty()) {
        _items->addWidget(new HomeSectionTitle(strings.text(QStringLiteral("aboutWhatsNew")),
                                               std::nullopt, _column));
        for (qsizetype i = 0; i < _notes.size(); ++i) {
            if (i > 0)
                _items->addSpacing(cardGap);
            _items->addWidget(new ReleaseCard(strings, _notes[i], i == 0, _column));
        }
        _items->addSpacing(cardGap);
    }
    _items->addWidget(new HomeSupport(strings, _column));
    if (keyboardInColumn)
        mivoFocusEntryOnceShown(_column);
}

} // namespace mivo
