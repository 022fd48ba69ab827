// The gallery's course path elements, section list, plus card and badge medals.

#include "gallery_page.h"
#include "gallery_samples.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_chip.h"
#include "ui/kit/mivo_exam_gate.h"
#include "ui/kit/mivo_path_row.h"
#include "ui/kit/mivo_plus_card.h"
#include "ui/kit/mivo_score_bar.h"
#include "ui/kit/mivo_section_list.h"

#include <QBoxLayout>

using namespace Qt::StringLiterals;

namespace mivo {

void GalleryPage::_addPath() {
    QBoxLayout* section = _section(_pick(u"مسیر دوره"_s, u"Course path"_s));
    QBoxLayout* column = _column(section, 460);
    // Replaces the 8 px that _column() sets, so that the rows of the path follow each other
    // without a gap.
    column->setSpacing(0);
    const AppStrings strings = AppStrings::of(this);
    // Captures by reference, which holds because it is called only within this method.
    const auto lesson = [&](int n) { return _pick(u"درس "_s, u"Lesson "_s) + strings.number(n); };
    using State = MivoPathState;
    // One row for each case the path can show here. Fields left out keep their defaults, and those
    // named must stay in the order of their declaration. A row does not know its neighbours:
    // isFirst, isLast and previousDone are set by hand and have to be put right when rows are
    // moved. The second row has previousDone because the first is done; the optional practice
    // follows a current lesson and goes without it. The practice has no lesson number, so the
    // count runs on from 3 to 4 past it.
    const QList<MivoPathRow::Inputs> rows{
        {.state = State::done,
         .title = u"Hej och hej då"_s,
         .subtitle = lesson(1),
         .tappable = true,
         .isFirst = true},
        {.state = State::done,
         .title = u"Vad heter du?"_s,
         .subtitle = lesson(2),
         .tappable = true,
         .previousDone = true},
        {.state = State::current,
         .title = u"Beställa fika"_s,
         .subtitle = lesson(3),
         .number = strings.number(3),
         .cta = _pick(u"ادامه"_s, u"Continue"_s),
         .tappable = true,
         .previousDone = true},
        {.state = State::current,
         .title = _pick(u"تمرین تلفظ با استاد"_s, u"Pronunciation practice with a tutor"_s),
         .subtitle = _pick(u"تمرین اختیاری"_s, u"Optional practice"_s),
         .side = true,
         .tappable = true},
        {.state = State::locked, .title = u"På stationen"_s, .subtitle = lesson(4)},
        {.state = State::skipped,
         .title = u"Ett, två, tre"_s,
         .subtitle = _pick(u"رد شده با آزمون تعیین سطح"_s, u"Skipped by the placement test"_s),
         .isLast = true},
    };
    for (const MivoPathRow::Inputs& inputs : rows) {
        auto* row = new MivoPathRow(inputs);
        // The chips follow from the inputs, so a new locked or side row gets its chip without more
        // code. The two conditions are separate, and no sample row meets both.
        if (inputs.state == State::locked)
            row->setChip(
                new MivoChip(strings.text(u"mivoPlus"_s), MivoChipKind::plus, MivoIcon::lock));
        if (inputs.side)
            row->setChip(new MivoChip(strings.text(u"optionalChip"_s), MivoChipKind::optional));
        column->addWidget(row);
    }
}

void GalleryPage::_addExamGates() {
    QBoxLayout* section = _section(_pick(u"آزمون بخش"_s, u"Section exams"_s));
    QBoxLayout* column = _column(section, 460);
    const AppStrings strings = AppStrings::of(this);
    // The base for the other gates, which are copies with a few fields changed. A new value here
    // reaches each of them unless they set that field themselves. The best score of 55 lies below
    // the passing score of 70, in keeping with an exam still to be passed. The 70% in the subtitle
    // is written by hand and has to follow passingScore.
    MivoExamGate::Inputs open{
        .state = MivoGateState::available,
        .title = _pick(u"آزمون بخش: در کافه"_s, u"Section exam: At the café"_s),
        .subtitle =
            _pick(u"برای باز شدن بخش بعد، دست‌کم ۷۰٪ بگیرید."_s,
                  u"Score at least 70% to open the next section."_s),
        .passingScore = 70,
        .bestScore = 55,
        .attempts = 1,
        .passingLabel = _pick(u"نمره قبولی"_s, u"Passing score"_s),
        .bestLabel = _pick(u"بهترین نمره"_s, u"Best score"_s),
        .attemptsLabel = _pick(u"تلاش‌ها"_s, u"Attempts"_s),
        .actionLabel = _pick(u"شروع آزمون"_s, u"Start exam"_s),
        .tappable = true,
    };
    column->addWidget(new MivoExamGate(open));

    // Made before the locked and skipped gates, which take over its optional label and its
    // attempts of 0 through their copies.
    MivoExamGate::Inputs optional = open;
    optional.subtitle = _pick(u"این آزمون اختیاری است."_s, u"This exam is optional."_s);
    optional.attempts = 0;
    optional.optionalLabel = strings.text(u"optionalChip"_s);
    column->addWidget(new MivoExamGate(optional));

    // Copied from the first gate and not from the optional one, so it carries no optional label.
    // Its best score of 92 is above the 70 needed.
    MivoExamGate::Inputs passed = open;
    passed.state = MivoGateState::passed;
    passed.subtitle = _pick(u"قبول شدید."_s, u"Passed."_s);
    passed.bestScore = 92;
    passed.attempts = 2;
    column->addWidget(new MivoExamGate(passed));

    MivoExamGate::Inputs locked = optional;
    locked.state = MivoGateState::locked;
    locked.subtitle =
        _pick(u"پس از پایان درس‌های این بخش باز می‌شود."_s,
              u"Opens when the lessons of this section are done."_s);
    column->addWidget(new MivoExamGate(locked));

    // Copied from the locked gate, so only the state and the subtitle differ.
    MivoExamGate::Inputs skipped = locked;
    skipped.state = MivoGateState::skipped;
    skipped.subtitle = _pick(u"با آزمون تعیین سطح رد شد."_s, u"Skipped by the placement test."_s);
    column->addWidget(new MivoExamGate(skipped));

    // Each entry is the score, the threshold and whether it passes. They try the ends of the
    // range, with a score of 130 against a threshold of 0 and a threshold of 100, and then a near
    // miss, 64 against 70. The flag is given and not worked out here, so keep it in step with the
    // numbers.
    for (const auto& [score, threshold, passing] :
         {std::tuple{130, 0, true}, {40, 100, false}, {64, 70, false}}) {
        auto* bar = new MivoScoreBar({score, threshold, passing, MivoColors::ink});
        column->addWidget(bar);
    }
}

void GalleryPage::_addSectionList() {
    QBoxLayout* section = _section(_pick(u"فهرست بخش‌ها"_s, u"Section list"_s));
    QBoxLayout* column = _column(section, 460);
    // The sample roadmap is made for the page's language, and PathSection::of() turns it into the
    // sections the list takes.
    column->addWidget(
        new MivoSectionList(PathSection::of(GallerySamples::roadmap(_persian)), true));
}

void GalleryPage::_addPlusCard() {
    QBoxLayout* section = _section(_pick(u"کارت پلاس"_s, u"Plus card"_s));
    const AppStrings strings = AppStrings::of(this);
    QBoxLayout* column = _column(section, 600);
    // The same count goes into the text, in place of its n, and into the card as the last value,
    // so that the two agree. The values are given by position, so their order matters.
    for (const int count : {12, 5}) {
        column->addWidget(new MivoPlusCard({
            strings.text(u"mivoPlus"_s),
            strings.text(u"coursePreviewPlusActiveN"_s, {{u"n"_s, count}}),
            strings.text(u"coursePreviewPlusBody"_s),
            count,
        }));
    }
}

void GalleryPage::_addBadgeMedals() {
    QBoxLayout* section = _section(_pick(u"نشان‌ها"_s, u"Badges"_s));
    QBoxLayout* row = _row(section);
    for (const BadgeItem& badge : GallerySamples::badges())
        row->addWidget(new MivoBadgeMedal(MivoBadgeMedal::Inputs::of(badge), 64));
    // Shows the sixth badge again at 40 beside the ones at 64. The sample list must therefore hold
    // at least six badges.
    auto* small = new MivoBadgeMedal(MivoBadgeMedal::Inputs::of(GallerySamples::badges()[5]), 40);
    // Centred in height, so that the smaller medal lines up with the middle of the row.
    row->addWidget(small, 0, Qt::AlignVCenter);
    row->addStretch();
}

} // namespace mivo
