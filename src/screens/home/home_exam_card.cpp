/*
 * Turns an exam notification into a card in three steps: Result::of() reads the JSON payload,
 * Texts::of() words it, and content() builds the widgets. The same Texts feed both the visible
 * column and the accessible name, so what is heard matches what is seen. The score and passing
 * score also go to the gauge as plain numbers, and the passed flag comes from the payload and is
 * not worked out from them.
 */
#include "screens/home/home_exam_card.h"

#include "l10n/app_strings.h"
#include "l10n/spoken_list.h"
#include "screens/home/gauge.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace mivo {

namespace {

constexpr qreal scoreSize = 52;

// A JSON number as a whole number toward zero; anything else, or a number out of range, 0.
int wholeOf(const QJsonValue& value) {
    // A number written as a JSON string, such as "80", is not a double and gives 0.
    if (!value.isDouble())
        return 0;
    // 79.9 becomes 79 and -3.7 becomes -3. The range is checked before the cast, because
    // converting a double that does not fit an int is undefined; 3e9 therefore gives 0.
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min())
        return 0;
    return int(number);
}

// What the card shows, top to bottom.
struct Texts {
    QString title;
    QString score;
    QString percent;
    QString verdict;
    QString passing;

    // A change of wording belongs here, where it reaches both the widgets and the accessible name.
    static Texts of(const HomeExamCard::Result& result, const AppStrings& strings) {
        return {.title = strings.text(QStringLiteral("homeExamTitle")) + QStringLiteral(" · ") +
                         result.section,
                .score = strings.number(result.score),
                .percent = strings.text(QStringLiteral("percentSign")),
                .verdict = strings.text(result.passed ? QStringLiteral("homeExamPassed")
                                                      : QStringLiteral("homeExamRetry")),
                .passing =
                    strings.text(QStringLiteral("homeExamPassing"), {{"n", result.passingScore}})};
    }
};

QWidget* content(const HomeExamCard::Result& result, const AppStrings& strings) {
    const Texts texts = Texts::of(result, strings);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* title = new DirectedText(texts.title, MivoText::caption());
    title->setMaxLines(1);
    title->setEllipsis(true);
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* score = new DirectedText(texts.score, mivoTarget(scoreSize));
    // Score, sign and verdict keep the width they ask for, so the stretch between them takes the
    // spare room and pushes the verdict to the end side.
    score->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(score, 0, Qt::AlignBottom);
    auto* percent = new DirectedText(texts.percent, MivoText::small());
    percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(percent, 0, Qt::AlignBottom);
    row->addStretch(1);
    auto* outcome = new DirectedText(
        texts.verdict, MivoText::small()
                           .withWeight(QFont::Bold)
                           .withColor(result.passed ? MivoColors::teal : MivoColors::gold));
    outcome->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(outcome, 0, Qt::AlignBottom);
    layout->addLayout(row);

    auto* gauge = new Gauge(result.score, result.passingScore, result.passed);
    // The constructor finds the gauge by this name and its type; a mismatch leaves gauge() null.
    gauge->setObjectName(QStringLiteral("gauge"));
    layout->addWidget(gauge);
    layout->addWidget(new DirectedText(texts.passing, MivoText::caption()));
    // Presses on the texts and the gauge fall through to the card, which takes the tap.
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    return column;
}

} // namespace

HomeExamCard::Result HomeExamCard::Result::of(const AppNotification& notification) {
    const QJsonObject& payload = notification.payload();
    const QJsonValue section = payload.value(QStringLiteral("section"));
    // A missing key yields an undefined value, which fails each type check. Only a JSON true
    // counts as passed: score 71.6, passing_score "60" and passed 1 are read as 71, 0 and not
    // passed.
    return {.score = wholeOf(payload.value(QStringLiteral("score"))),
            .passingScore = wholeOf(payload.value(QStringLiteral("passing_score"))),
            .passed = payload.value(QStringLiteral("passed")) == QJsonValue(true),
            .section = section.isString() ? section.toString() : QString()};
}

// The payload is read twice because the base needs its content before _result is initialised.
// _gauge comes last, when the tree it searches is in place.
HomeExamCard::HomeExamCard(const AppNotification& notification, const AppStrings& strings,
                           QWidget* parent)
    : MivoCard(content(Result::of(notification), strings), parent)
    , _result(Result::of(notification))
    , _gauge(findChild<Gauge*>(QStringLiteral("gauge"))) {
    setLabel(_result.section);
    // Heard as it reads: the section alone would leave out the score and what comes next.
    const Texts texts = Texts::of(_result, strings);
    // Score and sign are joined into one item, so they are spoken together and not as two entries
    // of the list.
    setAccessibleName(spokenList(strings.locale(), {texts.title, texts.score + texts.percent,
                                                    texts.verdict, texts.passing}));
    setTappable(true);
}

} // namespace mivo
