/*
 * Builds the card for a tutoring submission from two inputs, the node title and the status string.
 * The helper content() assembles the finished column of chip, title, status words, step bar and
 * labels, and hands it to the MivoCard base; the constructor then picks the bar out of the tree
 * again by object name. Words and filled pills both come from the status through two static
 * functions. They are worked out once, while the card is being made, and nothing here updates them
 * afterwards.
 */
#include "screens/home/home_bonus_card.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_chip.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int stepHeight = 6;
constexpr int stepGap = 6;

// Four equal pills, the first `filled` of them in amber.
class StepBar : public QWidget {
public:
    explicit StepBar(int filled)
        : _filled(filled) {
        setFixedHeight(stepHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The width left after three gaps is shared by four pills: at 318 wide, (318 - 18) / 4 =
        // 75. Dividing by a qreal keeps the fraction, so the last pill ends at the edge at other
        // widths too.
        const qreal step =
            (width() - (HomeBonusCard::stepCount - 1) * stepGap) / qreal(HomeBonusCard::stepCount);
        for (int i = 0; i < HomeBonusCard::stepCount; ++i) {
            // At 318 wide the starts are 0, 81, 162 and 243. Right to left the same offset counts
            // from the right edge, so the first pill stands at 318 - 0 - 75 = 243.
            const qreal start = i * (step + stepGap);
            // Steps run from the start side.
            const qreal x = layoutDirection() == Qt::RightToLeft ? width() - start - step : start;
            painter.setBrush(i < _filled ? MivoColors::gold : MivoColors::raised);
            painter.drawRoundedRect(QRectF(x, 0, step, height()), height() / 2.0, height() / 2.0);
        }
    }

private:
    int _filled;
};

QWidget* content(const TutorSubmission& submission, const AppStrings& strings) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        new MivoChip(strings.text(QStringLiteral("homeBonusOptional")), MivoChipKind::plus), 0,
        Qt::AlignLeading);
    auto* title = new DirectedText(displayTitle(submission.nodeTitle(), strings),
                                   MivoText::bodyStrong().withSize(17));
    title->setMaxLines(2);
    title->setEllipsis(true);
    layout->addWidget(title);
    layout->addWidget(new DirectedText(HomeBonusCard::statusText(strings, submission.status()),
                                       MivoText::small()));
    layout->addSpacing(4);
    auto* steps = new StepBar(HomeBonusCard::filledSteps(submission.status()));
    // The constructor looks the bar up by this exact name; if the two differ, steps() returns
    // null.
    steps->setObjectName(QStringLiteral("steps"));
    layout->addWidget(steps);
    auto* labels = new QHBoxLayout;
    // The same gap as between the pills, with an equal stretch for each label, lets a label sit
    // under its pill.
    labels->setSpacing(stepGap);
    for (const QString& text : {strings.text(QStringLiteral("homeStepSent")),
                                strings.text(QStringLiteral("homeStepReview")),
                                strings.text(QStringLiteral("homeStepFeedback")),
                                strings.text(QStringLiteral("homeStepDone"))}) {
        auto* label = new DirectedText(text, MivoText::caption());
        label->setMaxLines(1);
        label->setEllipsis(true);
        labels->addWidget(label, 1);
    }
    layout->addLayout(labels);
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    return column;
}

} // namespace

// The base is initialised before _steps, so the column already exists when findChild searches for
// the bar.
HomeBonusCard::HomeBonusCard(const TutorSubmission& submission, const AppStrings& strings,
                             QWidget* parent)
    : MivoCard(content(submission, strings), parent)
    , _steps(findChild<QWidget*>(QStringLiteral("steps"))) {
    setLabel(submission.nodeTitle());
    setTappable(true);
}

// A status other than the two compared, an empty one included, reads as submitted.
QString HomeBonusCard::statusText(const AppStrings& strings, const QString& status) {
    if (status == u"changes_requested")
        return strings.text(QStringLiteral("homeBonusChanges"));
    if (status == u"approved")
        return strings.text(QStringLiteral("homeBonusApproved"));
    return strings.text(QStringLiteral("homeBonusSubmitted"));
}

// "changes_requested" fills 2 just like a fresh submission, so only the words tell them apart.
int HomeBonusCard::filledSteps(const QString& status) {
    return status == u"approved" ? 4 : 2;
}

} // namespace mivo
