/*
 * Builds a page of samples for one language, all of it in the constructor. The constructor settles
 * language, locale and direction first and then runs the section builders one after another, which
 * fixes their order on the page. The builders here open a section with _section(), fill it
 * directly or through _row(), _column() and _addAtStart(), and choose their sample texts with
 * _pick(), which reads _persian. The layouts hang from _page, so the widgets put into them become
 * children of the page or of a widget on it, and Qt deletes them along with it.
 */
#include "gallery_page.h"

#include "gallery_swatch.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_filter_chip.h"
#include "ui/kit/mivo_icon_button.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_loading.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/kit/mivo_progress_ring.h"
#include "ui/kit/mivo_toggle.h"
#include "ui/language_look.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_text.h"

#include <QGridLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// One glyph of the icon font at 24 px.
class GlyphTile : public QWidget {
public:
    explicit GlyphTile(MivoIcon icon)
        : _icon(icon) {
        // Leaves 8 px more than the 24 px glyph in each direction.
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The tile inherits its direction from the page, so the painter is told which way the page
        // reads.
        MivoIconPainter::paint(painter, rect(), _icon, 24, MivoColors::text, layoutDirection());
    }

private:
    MivoIcon _icon;
};

} // namespace

// _persian is set before the body runs, because the builders called there depend on it through
// _pick(). A locale in any language but Persian gives the English page.
GalleryPage::GalleryPage(const QLocale& locale, QWidget* parent)
    : QWidget(parent)
    , _persian(locale.language() == QLocale::Persian)
    , _page(new QVBoxLayout(this)) {
    // Locale and direction have to be in place before the builders run: they look up the app's
    // strings through the page, and _addLongLists() loads its own from locale(). Child widgets
    // inherit both settings from the page.
    setLocale(locale);
    setLayoutDirection(_persian ? Qt::RightToLeft : Qt::LeftToRight);
    _page->setContentsMargins(32, 24, 32, 32);
    _page->setSpacing(12);

    // _section() appends to the end of _page, so the order of these calls is the order on the
    // page; move a call to move its section.
    _addTextStyles();
    _addButtons();
    _addControls();
    _addProgress();
    _addDirectedText();
    _addPageElements();
    _addDisplayElements();
    _addFields();
    _addCodeAndDate();
    _addSelection();
    _addOverlays();
    _addLanguageLooks();
    _addPath();
    _addExamGates();
    _addSectionList();
    _addPlusCard();
    _addBadgeMedals();
    _addBookCovers();
#ifdef MIVO_GALLERY_STORE
    // The store's elements need the application layer, which the accessibility walk of the
    // interface does not link.
    _addStore();
#endif
    _addLongLists();
    _addIcons();
    _addPalette();
    // Takes up spare height, so that the sections stay together at the top when the page is taller
    // than its content.
    _page->addStretch();
}

// The choice is made while the widgets are built, so a later change of locale leaves the sample
// texts as they are.
QString GalleryPage::_pick(const QString& persian, const QString& english) const {
    return _persian ? persian : english;
}

QBoxLayout* GalleryPage::_section(const QString& title) {
    auto* heading = new DirectedText(title, MivoText::heading().withSize(18));
    // Comes on top of the page's own spacing, so that a heading stands nearer to its own section
    // than to the one before.
    _page->addSpacing(12);
    _page->addWidget(heading);
    auto* section = new QVBoxLayout;
    section->setSpacing(12);
    // Joined to the page while still empty, so that widgets added by the caller get the page as
    // their parent at once.
    _page->addLayout(section);
    return section;
}

QBoxLayout* GalleryPage::_row(QBoxLayout* section) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Joined to the section first, as in _section(). The row gets no stretch here: a caller whose
    // widgets should keep to the start adds one after the last of them.
    section->addLayout(row);
    return row;
}

void GalleryPage::_addAtStart(QBoxLayout* section, QWidget* widget) {
    // In a row of its own: a vertical box would hand the widget's fixed width to its neighbours'
    // height for width.
    QBoxLayout* row = _row(section);
    row->addWidget(widget);
    // Takes the rest of the row, which leaves the widget at the start side: the left in English,
    // the right in Persian.
    row->addStretch();
}

QBoxLayout* GalleryPage::_column(QBoxLayout* section, int width) {
    auto* column = new QWidget;
    column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Placed while still empty; the caller fills the layout it gets back, and what is added there
    // becomes a child of the column and is held to its width.
    _addAtStart(section, column);
    return layout;
}

void GalleryPage::_addTextStyles() {
    QBoxLayout* section = _section(_pick(u"سبک‌های متن"_s, u"Text styles"_s));
    const QString sample =
        _pick(u"هر روز کمی سوئدی یاد بگیرید."_s, u"Learn a little Swedish every day."_s);
    const QList<std::pair<QString, MivoTextStyle>> styles{
        {u"small"_s, MivoText::small()},
        {u"caption"_s, MivoText::caption()},
        {u"body"_s, MivoText::body()},
        {u"bodyStrong"_s, MivoText::bodyStrong()},
        {u"heading"_s, MivoText::heading()},
        {u"button"_s, MivoText::button()},
        {u"display 28"_s, mivoDisplay(this, 28)},
    };
    // Each line is written in the style it names, so the list doubles as the label and the sample.
    for (const auto& [name, style] : styles)
        section->addWidget(new DirectedText(name + u" · "_s + sample, style));
    // These two lines skip _pick(), so that the target style shows with Latin and with Persian
    // script on either page.
    section->addWidget(
        new DirectedText(u"target 22 · Jag lär mig svenska varje dag."_s, mivoTarget(22)));
    section->addWidget(new DirectedText(u"target 22 · سلام، حال شما چطور است؟"_s, mivoTarget(22)));
}

void GalleryPage::_addButtons() {
    QBoxLayout* section = _section(_pick(u"دکمه‌ها"_s, u"Buttons"_s));
    const QString label = _pick(u"ادامه"_s, u"Continue"_s);
    const QList<std::pair<MivoButtonKind, QString>> kinds{
        {MivoButtonKind::primary, _pick(u"ادامه"_s, u"Continue"_s)},
        {MivoButtonKind::secondary, _pick(u"انصراف"_s, u"Cancel"_s)},
        {MivoButtonKind::outline, _pick(u"تلاش دوباره"_s, u"Try again"_s)},
        {MivoButtonKind::ghost, _pick(u"بعداً"_s, u"Later"_s)},
    };
    // Made row by row, so that Tab reads the grid as it is read.
    QBoxLayout* normal = _row(section);
    for (const auto& [kind, text] : kinds)
        normal->addWidget(new MivoButton(text, kind));
    QBoxLayout* compact = _row(section);
    for (const auto& [kind, text] : kinds) {
        auto* small = new MivoButton(text, kind);
        small->setCompact(true);
        // The arrow points onward in the reading direction, which is left in Persian, so the icon
        // is chosen by language.
        small->setIcon(_persian ? MivoIcon::arrowLeft : MivoIcon::arrowRight);
        compact->addWidget(small);
    }
    normal->addStretch();
    compact->addStretch();

    QBoxLayout* states = _row(section);
    auto* loading = new MivoButton(_pick(u"در حال ارسال"_s, u"Sending"_s));
    loading->setLoading(true);
    states->addWidget(loading);
    auto* disabled = new MivoButton(label);
    disabled->setEnabled(false);
    states->addWidget(disabled);
    auto* disabledGhost = new MivoButton(label, MivoButtonKind::ghost);
    disabledGhost->setEnabled(false);
    states->addWidget(disabledGhost);
    auto* cut = new MivoButton(_pick(u"ادامهٔ درس بعدی از همین‌جا"_s,
                                     u"Continue with the next lesson from here"_s),
                               MivoButtonKind::secondary);
    // Narrower than the long label is likely to need, to show how a button deals with a text that
    // does not fit.
    cut->setFixedWidth(200);
    states->addWidget(cut);
    states->addStretch();

    auto* wide = new MivoButton(_pick(u"شروع دوره"_s, u"Start course"_s));
    wide->setExpand(true);
    wide->setIcon(MivoIcon::playerPlay);
    section->addWidget(wide);

    QBoxLayout* links = _row(section);
    links->addWidget(new MivoLink(_pick(u"همه"_s, u"See all"_s)));
    links->addWidget(new MivoLink(_pick(u"دانلود"_s, u"Download"_s), MivoIcon::download));
    links->addStretch();
}

void GalleryPage::_addControls() {
    QBoxLayout* section = _section(_pick(u"کنترل‌ها"_s, u"Controls"_s));
    QBoxLayout* icons = _row(section);
    auto* plain = new MivoIconButton(MivoIcon::search, _pick(u"جست‌وجو"_s, u"Search"_s));
    icons->addWidget(plain);
    auto* raised = new MivoIconButton(MivoIcon::x, _pick(u"بستن"_s, u"Close"_s));
    raised->setDiameter(36);
    raised->setIconSize(18);
    raised->setFill(MivoColors::raised);
    icons->addWidget(raised);
    auto* muted = new MivoIconButton(MivoIcon::bookmark, _pick(u"نشانک"_s, u"Bookmark"_s));
    muted->setDiameter(40);
    muted->setIconSize(20);
    muted->setIconColor(MivoColors::muted);
    icons->addWidget(muted);
    auto* on = new MivoIconButton(MivoIcon::bookmarkFilled, _pick(u"نشانک"_s, u"Bookmark"_s));
    on->setDiameter(56);
    on->setIconSize(24);
    on->setFill(MivoColors::blue);
    icons->addWidget(on);
    auto* off = new MivoIconButton(MivoIcon::refresh, _pick(u"تلاش دوباره"_s, u"Try again"_s));
    off->setFill(MivoColors::surface);
    off->setEnabled(false);
    icons->addWidget(off);

    const QString notify = _pick(u"اعلان‌ها"_s, u"Notifications"_s);
    // Each pair is the value and the enabled flag: on, off, and on but disabled. The first entry
    // gives the type for the other two.
    for (const auto& [value, enabled] : {std::pair{true, true}, {false, true}, {true, false}}) {
        auto* toggle = new MivoToggle(value, notify);
        toggle->setEnabled(enabled);
        // As with the selects among the inputs, the toggle's signal is led back to its own setter,
        // since the page keeps no value for it.
        connect(toggle, &MivoToggle::changed, toggle, &MivoToggle::setValue);
        icons->addWidget(toggle);
    }
    icons->addStretch();

    // These chip texts come from the app's own strings; the filter chips below have sample texts
    // chosen by _pick().
    const AppStrings strings = AppStrings::of(this);
    QBoxLayout* chips = _row(section);
    chips->addWidget(new MivoChip(strings.text(u"mivoPlus"_s), MivoChipKind::plus, MivoIcon::lock));
    chips->addWidget(new MivoChip(strings.text(u"optionalChip"_s), MivoChipKind::optional));
    chips->addWidget(new MivoChip(strings.text(u"free"_s), MivoChipKind::free));
    chips->addWidget(new MivoFilterChip(_pick(u"همه"_s, u"All"_s), true));
    chips->addWidget(new MivoFilterChip(_pick(u"رایگان"_s, u"Free"_s), false));
    chips->addWidget(new MivoFilterChip(_pick(u"پرفروش‌ها"_s, u"Best sellers"_s), false));
    chips->addStretch();
}

void GalleryPage::_addProgress() {
    QBoxLayout* section = _section(_pick(u"پیشرفت"_s, u"Progress"_s));
    QBoxLayout* row = _row(section);
    row->addWidget(new MivoSpinner(18, MivoColors::text));
    auto* loading = new MivoLoading;
    loading->setFixedSize(96, 56);
    row->addWidget(loading);
    row->addWidget(new MivoProgressRing(0.25, 56, 4));
    auto* ring = new MivoProgressRing(0.7, 92, 9);
    // The 70 is written by hand to match the ring's 0.7; change both together. The number and the
    // percent sign each follow the language.
    const QString percent = AppStrings::of(this).number(70) + _pick(u"٪"_s, u"%"_s);
    ring->setChild(new DirectedText(percent, mivoDisplay(this, 22)));
    row->addWidget(ring);
    row->addStretch();

    // Gets no width of its own and goes straight into the section, while the second bar has a set
    // width of 240 and goes through _addAtStart().
    auto* course = new MivoProgressBar(0.42, 6);
    course->setLabel(_pick(u"پیشرفت دوره"_s, u"Course progress"_s));
    section->addWidget(course);
    auto* level = new MivoProgressBar(0.8, 10);
    level->setFillColor(MivoColors::gold);
    level->setBarWidth(240);
    _addAtStart(section, level);
}

void GalleryPage::_addDirectedText() {
    QBoxLayout* section = _section(_pick(u"متن جهت‌دار"_s, u"Directed text"_s));
    const QString english = u"The Little Prince and the Swedish Grammar Handbook"_s;
    const QString persian = u"شازده کوچولو و کتاب دستور زبان سوئدی برای همه"_s;
    // Both texts appear on either page, so that one runs with the page's direction and the other
    // against it. Each is shown whole and then held to one line of 260 px with an ellipsis.
    for (const QString& text : {english, persian}) {
        section->addWidget(new DirectedText(text, MivoText::body()));
        auto* cut = new DirectedText(text, MivoText::bodyStrong());
        cut->setMaxLines(1);
        cut->setEllipsis(true);
        cut->setFixedWidth(260);
        _addAtStart(section, cut);
    }
}

void GalleryPage::_addLanguageLooks() {
    QBoxLayout* section = _section(_pick(u"زبان‌ها"_s, u"Language looks"_s));
    QBoxLayout* row = _row(section);
    const QStringList hints{u"sv-SE"_s,      u"nb"_s,          u"english"_s,
                            u"Deutsch B1"_s, u"کره\u200cای"_s, u"esperanto"_s};
    for (const QString& hint : hints) {
        const LanguageLook look = LanguageLook::of({hint});
        // A look may come without a name; a dash then stands in for it.
        row->addWidget(new GallerySwatch(look.color(), look.name().value_or(u"—"_s)));
    }
    row->addStretch();
}

void GalleryPage::_addIcons() {
    QBoxLayout* section = _section(_pick(u"نمادها"_s, u"Icons"_s));
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    constexpr int columns = 16;
    int index = 0;
    // Goes through the whole icon list, so an icon added there shows up here without a change.
    for (MivoIcon icon : allMivoIcons) {
        // Fills the grid row by row: index 17 gives row 17 / 16 = 1 and column 17 % 16 = 1, the
        // second tile of the second row.
        grid->addWidget(new GlyphTile(icon), index / columns, index % columns);
        ++index;
    }
    // The tiles use columns 0 to 15, so this is an empty column after them. It takes the spare
    // width, which would otherwise spread the tiles apart.
    grid->setColumnStretch(columns, 1);
    section->addLayout(grid);
}

void GalleryPage::_addPalette() {
    QBoxLayout* section = _section(_pick(u"رنگ‌ها"_s, u"Palette"_s));
    // Names and colours are paired by hand, so a new colour has to be added here to be shown.
    const QList<std::pair<QString, QColor>> colors{
        {u"ink"_s, MivoColors::ink},
        {u"surface"_s, MivoColors::surface},
        {u"raised"_s, MivoColors::raised},
        {u"line"_s, MivoColors::line},
        {u"text"_s, MivoColors::text},
        {u"muted"_s, MivoColors::muted},
        {u"onPastel"_s, MivoColors::onPastel},
        {u"blue"_s, MivoColors::blue},
        {u"blueHover"_s, MivoColors::blueHover},
        {u"blueDeep"_s, MivoColors::blueDeep},
        {u"blueLight"_s, MivoColors::blueLight},
        {u"progress"_s, MivoColors::progress},
        {u"gold"_s, MivoColors::gold},
        {u"onGold"_s, MivoColors::onGold},
        {u"danger"_s, MivoColors::danger},
        {u"dangerFill"_s, MivoColors::dangerFill},
        {u"peach"_s, MivoColors::peach},
        {u"divider"_s, MivoColors::divider},
        {u"warm"_s, MivoColors::warm},
        {u"goldText"_s, MivoColors::goldText},
        {u"goldLabel"_s, MivoColors::goldLabel},
        {u"teal"_s, MivoColors::teal},
        {u"tealDeep"_s, MivoColors::tealDeep},
    };
    constexpr int perRow = 9;
    QBoxLayout* row = nullptr;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Starts a row at 0, 9 and 18 and closes the one before it with a stretch; the 23 colours
        // make rows of 9, 9 and 5. At the first colour there is no row to close yet.
        if (i % perRow == 0) {
            if (row)
                row->addStretch();
            row = _row(section);
        }
        row->addWidget(new GallerySwatch(colors[i].second, colors[i].first));
    }
    // Closes the last row, which the loop leaves open. It relies on the list not being empty, as
    // row is null until the first colour.
    row->addStretch();
}

} // namespace mivo
