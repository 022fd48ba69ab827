// The gallery's page and display elements.

#include "gallery_page.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/hero_button.h"
#include "ui/kit/home_section_title.h"
#include "ui/kit/home_support.h"
#include "ui/kit/mivo_avatar.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_chevron.h"
#include "ui/kit/mivo_column.h"
#include "ui/kit/mivo_icon_circle.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_pastel_tile.h"
#include "ui/kit/mivo_upsell.h"
#include "ui/mivo_text.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace mivo {

// The helpers do the layout here: _row() sets widgets side by side, _addAtStart() leaves a widget
// at its own width, and what is added to the section itself can use the section's full width. The
// widgets are made without a parent; adding them to a layout that belongs to the page makes them
// the page's children.
void GalleryPage::_addPageElements() {
    QBoxLayout* section = _section(_pick(u"اجزای صفحه"_s, u"Page elements"_s));
    QBoxLayout* cards = _row(section);
    auto* plain = new MivoCard(new DirectedText(
        _pick(u"کارت ساده بدون لمس"_s, u"A plain card, not tappable"_s), MivoText::body()));
    // The three cards have the same stretch of 1, so they share the row's width in equal parts.
    cards->addWidget(plain, 1);
    auto* tappable = new MivoCard(new DirectedText(
        _pick(u"کارت لمس‌پذیر"_s, u"A tappable card"_s), MivoText::bodyStrong()));
    tappable->setTappable(true);
    // The sample text is given twice, once as the card's content and once as its label; change the
    // two together.
    tappable->setLabel(_pick(u"کارت لمس‌پذیر"_s, u"A tappable card"_s));
    cards->addWidget(tappable, 1);
    auto* teal = new MivoCard(new DirectedText(
        _pick(u"کارت فیروزه‌ای"_s, u"Teal highlight"_s), MivoText::body()));
    // This card sets its own fill, border, corners and padding, while the two before it keep the
    // defaults for comparison.
    teal->setFill(MivoColors::tealDeep);
    teal->setBorder(MivoColors::teal);
    teal->setCornerRadius(14);
    teal->setPadding(QMargins(16, 16, 16, 16));
    cards->addWidget(teal, 1);

    QBoxLayout* marks = _row(section);
    marks->addWidget(new MivoIconCircle(MivoIcon::cloudOff));
    marks->addWidget(new MivoPastelTile(LanguageLook::of({u"sv"_s}), u"?"_s));
    // These two tiles share one look and differ only in the script of their text. Neither goes
    // through _pick(), so both scripts show on either page.
    marks->addWidget(new MivoPastelTile(LanguageLook::of({u"esperanto"_s}), u"اسپرانتو"_s));
    marks->addWidget(new MivoPastelTile(LanguageLook::of({u"esperanto"_s}), u"Esperanto"_s));
    marks->addWidget(new MivoAvatar(_pick(u"س"_s, u"S"_s), 44));
    // An avatar without a letter, at the same 44 as the one before it.
    marks->addWidget(new MivoAvatar(std::nullopt, 44));
    marks->addWidget(new MivoAvatar(_pick(u"م"_s, u"M"_s), 72));
    marks->addWidget(new MivoChevron(MivoColors::text));
    marks->addStretch();

    _addAtStart(section, new MivoLockup(_pick(u"میوو"_s, u"Mivo"_s), 36));
    section->addWidget(new MivoNotice(
        MivoIcon::infoCircle,
        _pick(u"پس از پایان هر درس، پیشرفت شما ذخیره می‌شود."_s,
              u"Your progress is saved after every lesson."_s),
        false));
    section->addWidget(new MivoNotice(
        MivoIcon::alertCircle, _pick(u"اتصال اینترنت برقرار نیست."_s, u"No internet connection."_s),
        true, new MivoLink(_pick(u"تلاش دوباره"_s, u"Try again"_s))));
    section->addWidget(new MivoUpsell(
        _pick(u"با میوو پلاس همه درس‌ها باز می‌شوند"_s,
              u"Unlock every lesson with Mivo Plus"_s)));

    auto* inner = new MivoCard(
        new DirectedText(_pick(u"ستون با عرض داخلی ۳۲۰"_s, u"Column with an inner width of 320"_s),
                         MivoText::small()));
    // The 320 is also written out in both sample texts above, so a new width has to be changed in
    // three places.
    section->addWidget(new MivoColumn(inner, 320));
}

void GalleryPage::_addDisplayElements() {
    QBoxLayout* section = _section(_pick(u"اجزای نمایشی"_s, u"Display elements"_s));
    section->addWidget(new HomeSectionTitle(_pick(u"دوره‌های من"_s, u"My courses"_s),
                                            _pick(u"همه"_s, u"See all"_s)));
    section->addWidget(new HomeSectionTitle(_pick(u"پیشرفت"_s, u"Progress"_s)));

    auto* panel = new QWidget;
    // A plain QWidget leaves its background unpainted; with this on, Qt fills it with the window
    // colour, which a QPalette made from one colour takes from that colour.
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(MivoColors::blue));
    auto* heroes = new QHBoxLayout(panel);
    heroes->setContentsMargins(16, 16, 16, 16);
    heroes->addWidget(new HeroButton(_pick(u"شروع"_s, u"Start"_s)));
    heroes->addWidget(new HeroButton(
        _pick(u"ادامه یادگیری سوئدی"_s, u"Continue learning Swedish"_s), MivoIcon::playerPlay));
    heroes->addStretch();
    section->addWidget(panel);
    // Added to the section and not to the panel, so that the button can expand over the whole
    // width.
    auto* wide = new HeroButton(_pick(u"ورود"_s, u"Sign in"_s));
    wide->setExpand(true);
    section->addWidget(wide);
    section->addWidget(new HomeSupport(AppStrings::of(this)));
}

} // namespace mivo
