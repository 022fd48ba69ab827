/*
 * Builds the card of a release from its version and notes. The content is made by free functions,
 * because the base class takes it before any member of the card exists; the constructor then sets
 * the looks, with wider padding and rounder corners for the large form.
 */
#include "screens/release_card.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/note_lines.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

// Between a note's dot and its line.
constexpr int dotGap = 14;

QString headingOf(const AppStrings& strings, const ReleaseEntry& entry) {
    return strings.text(QStringLiteral("aboutVersionNotes"),
                        {{QStringLiteral("version"), strings.number(entry.version())}});
}

// The context serves only the display heading of the large form. The widget is made without a
// parent and handed to the card.
QWidget* contentOf(const QString& heading, const ReleaseEntry& entry, bool large,
                   const QWidget* context) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(large ? 12 : 8);
    auto* title =
        new DirectedText(heading, large ? mivoDisplay(context, 26)
                                        : MivoText::bodyStrong().withColor(MivoColors::muted));
    title->setHeading(true);
    column->addWidget(title);
    column->addWidget(noteLines(entry.notes(), large ? MivoText::body() : MivoText::small(),
                                column->spacing(), dotGap));
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    return content;
}

} // namespace

// The base reads the parameter before it is moved into _entry. The heading is then made from
// _entry, which must stay declared before _heading.
ReleaseCard::ReleaseCard(const AppStrings& strings, ReleaseEntry entry, bool large, QWidget* parent)
    : MivoCard(contentOf(headingOf(strings, entry), entry, large, parent), parent)
    , _entry(std::move(entry))
    , _large(large)
    , _heading(headingOf(strings, _entry)) {
    setFill(MivoColors::surface);
    if (large) {
        setPadding(QMargins(26, 24, 26, 26));
        setCornerRadius(24);
    }
}

} // namespace mivo
