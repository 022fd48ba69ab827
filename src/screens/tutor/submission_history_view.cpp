/*
 * Turns a submission's history into a column of cards, built once in the constructor. Each entry's
 * kind picks the colours and title, while date, comment and file count appear only when the entry
 * has them. Comments whose script gives no direction are remembered in _undirected, and
 * changeEvent() realigns them when the view's own direction changes.
 */
#include "screens/tutor/submission_history_view.h"

#include "l10n/app_strings.h"
#include "l10n/tutor_time_texts.h"
#include "screens/tutor/tutor_glyph.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_card.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mivo {

SubmissionHistoryView::SubmissionHistoryView(const TutorSubmission& submission,
                                             const AppStrings& strings, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // One card per entry, so a position in cards() is also the position in the history; an empty
    // history leaves the view empty.
    for (const TutorHistoryEntry& entry : submission.history()) {
        const AppStrings::Values revision{{QStringLiteral("n"), entry.revision()}};
        // The defaults are those of a submitted attempt, and any kind other than the two tested
        // below keeps them.
        QColor fill = MivoColors::surface;
        QColor titleColor = MivoColors::text;
        QString title = strings.text(QStringLiteral("historySubmitted"), revision);
        if (entry.kind() == u"approved") {
            fill = MivoColors::tealDeep;
            titleColor = MivoColors::teal;
            title = strings.text(QStringLiteral("historyApproved"), revision);
        } else if (entry.kind() == u"changes_requested") {
            fill = MivoColors::warm;
            titleColor = MivoColors::goldText;
            title = strings.text(QStringLiteral("historyChanges"), revision);
        }

        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        header->addWidget(new DirectedText(title, MivoText::bodyStrong().withColor(titleColor)), 1);
        if (entry.createdAt()) {
            // Converted once, before day and time are formatted, so the two belong together: 23:30
            // UTC shown two hours ahead reads as 01:30 on the next day.
            const QDateTime local = entry.createdAt()->toLocalTime();
            auto* when = new DirectedText(tutorDay(strings, local) + QStringLiteral(" · ") +
                                              tutorTime(strings, local),
                                          MivoText::caption());
            // The date keeps its own width, and the title, which has the stretch, takes the rest
            // of the row.
            when->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            header->addWidget(when, 0, Qt::AlignTop);
        }
        lines->addLayout(header);
        // Trimming serves only this test, so a comment of mere spaces adds no line; other comments
        // are shown with their spacing as written.
        if (!entry.text().trimmed().isEmpty()) {
            auto* text = new DirectedText(entry.text(), MivoText::body());
            const std::optional<Qt::LayoutDirection> direction = commentDirection(entry.text());
            text->setTextDirection(direction.value_or(layoutDirection()));
            // Only comments that borrowed the view's direction are kept for updating. One with a
            // direction of its own must not turn with the view.
            if (!direction)
                _undirected << text;
            text->setObjectName(QStringLiteral("comment"));
            lines->addWidget(text);
        }
        if (!entry.assetIds().isEmpty()) {
            auto* files = new QHBoxLayout;
            files->setSpacing(6);
            files->addWidget(new TutorGlyph(MivoIcon::note, 18, MivoColors::muted));
            files->addWidget(new DirectedText(strings.text(QStringLiteral("attachmentsCount"),
                                                           {{QStringLiteral("n"),
                                                             int(entry.assetIds().size())}}),
                                              MivoText::small()),
                             1);
            lines->addLayout(files);
        }
        auto* card = new MivoCard(content, this);
        card->setFill(fill);
        card->setPadding(QMargins(16, 14, 16, 14));
        column->addWidget(card);
        _cards << card;
    }
}

// The constructor used the direction the view had then, which can change later, for example when a
// parent with another direction takes it over.
void SubmissionHistoryView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        for (DirectedText* text : std::as_const(_undirected))
            text->setTextDirection(layoutDirection());
    }
}

// The first character in one of the ranges decides: "12 abc" skips the digits and the space, then
// runs left to right because of the "a". The test goes by code range, so Arabic-Indic digits,
// which lie within U+0600 to U+06FF, count as right to left. Emoji come as surrogates outside the
// ranges and are skipped, and an empty text gives none.
std::optional<Qt::LayoutDirection> SubmissionHistoryView::commentDirection(const QString& text) {
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x0600 && code <= 0x06FF)
            return Qt::RightToLeft;
        const bool latin = (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') ||
                           (code >= 0x00C0 && code <= 0x00FF);
        if (latin)
            return Qt::LeftToRight;
    }
    return std::nullopt;
}

} // namespace mivo
