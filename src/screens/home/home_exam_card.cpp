#include "screens/home/home_exam_card.h"

#include "l10n/app_strings.h"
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
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number > std::numeric_limits<int>::max() ||
        number < std::numeric_limits<int>::min())
        return 0;
    return int(number);
}

QWidget* content(const HomeExamCard::Result& result, const AppStrings& strings) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* title = new DirectedText(strings.text(QStringLiteral("homeExamTitle")) +
                                       QStringLiteral(" · ") + result.section,
                                   MivoText::caption());
    title->setMaxLines(1);
    title->setEllipsis(true);
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* score = new DirectedText(strings.number(result.score), mivoTarget(scoreSize));
    score->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(score, 0, Qt::AlignBottom);
    auto* percent =
        new DirectedText(strings.text(QStringLiteral("percentSign")), MivoText::small());
    percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(percent, 0, Qt::AlignBottom);
    row->addStretch(1);
    const MivoTextStyle verdict = MivoText::small().withWeight(QFont::Bold);
    auto* outcome = result.passed ? new DirectedText(strings.text(QStringLiteral("homeExamPassed")),
                                                     verdict.withColor(MivoColors::teal))
                                  : new DirectedText(strings.text(QStringLiteral("homeExamRetry")),
                                                     verdict.withColor(MivoColors::gold));
    outcome->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(outcome, 0, Qt::AlignBottom);
    layout->addLayout(row);

    auto* gauge = new Gauge(result.score, result.passingScore, result.passed);
    gauge->setObjectName(QStringLiteral("gauge"));
    layout->addWidget(gauge);
    layout->addWidget(new DirectedText(
        strings.text(QStringLiteral("homeExamPassing"), {{"n", result.passingScore}}),
        MivoText::caption()));
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    return column;
}

} // namespace

HomeExamCard::Result HomeExamCard::Result::of(const AppNotification& notification) {
    const QJsonObject& payload = notification.payload();
    const QJsonValue section = payload.value(QStringLiteral("section"));
    return {.score = wholeOf(payload.value(QStringLiteral("score"))),
            .passingScore = wholeOf(payload.value(QStringLiteral("passing_score"))),
            .passed = payload.value(QStringLiteral("passed")) == QJsonValue(true),
            .section = section.isString() ? section.toString() : QString()};
}

HomeExamCard::HomeExamCard(const AppNotification& notification, const AppStrings& strings,
                           QWidget* parent)
    : MivoCard(content(Result::of(notification), strings), parent)
    , _result(Result::of(notification))
    , _gauge(findChild<Gauge*>(QStringLiteral("gauge"))) {
    setLabel(_result.section);
    setTappable(true);
}

} // namespace mivo
