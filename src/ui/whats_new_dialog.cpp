/*
 * Builds a dialog from a release entry's version and notes, with one button that closes it, and
 * waits for it to end.
 */
#include "ui/whats_new_dialog.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/mivo_text.h"
#include "ui/note_lines.h"

#include <QLayout>

namespace mivo {

namespace {

constexpr int dotGap = 10;
constexpr int rowGap = 8;
constexpr int notesTop = 12;

QWidget* notesOf(const ReleaseEntry& entry) {
    QWidget* notes = noteLines(entry.notes(), MivoText::body(), rowGap, dotGap);
    // Replaces all four margins, leaving space only above the notes.
    notes->layout()->setContentsMargins(0, notesTop, 0, 0);
    return notes;
}

} // namespace

// The entry is taken by value, so the coroutine keeps its own copy while suspended.
QCoro::Task<> showWhatsNewDialog(QWidget* context, ReleaseEntry entry) {
    const AppStrings strings = AppStrings::of(context);
    auto* done = new MivoButton(strings.text(QStringLiteral("whatsNewDone")));
    done->setCompact(true);
    // With the button as context object, the connection ends when the button is destroyed.
    QObject::connect(done, &MivoPressable::tapped, done, [done] { MivoModalRoute::close(done); });
    auto* body = new MivoDialogBody(strings.text(QStringLiteral("whatsNewTitle"),
                                                 {{QStringLiteral("version"), entry.version()}}),
                                    std::nullopt, {done}, notesOf(entry));
    co_await showMivoDialog(context, body);
}

} // namespace mivo
