#include "ui/whats_new_dialog.h"

#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int dot = 6;
constexpr int dotGap = 10;
constexpr int rowGap = 8;
constexpr int notesTop = 12;

// The amber dot before a note line, on the line's first row.
class BulletDot : public QWidget {
public:
    BulletDot() { setFixedSize(dot, int(MivoText::body().lineBoxHeight())); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MivoColors::gold);
        painter.drawEllipse(QRectF(0, (height() - dot) / 2.0, dot, dot));
    }
};

QWidget* notesOf(const ReleaseEntry& entry) {
    auto* notes = new QWidget;
    auto* column = new QVBoxLayout(notes);
    column->setContentsMargins(0, notesTop, 0, 0);
    column->setSpacing(rowGap);
    for (const QString& line : entry.notes()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(dotGap);
        row->addWidget(new BulletDot, 0, Qt::AlignTop);
        row->addWidget(new DirectedText(line, MivoText::body()), 1);
        column->addLayout(row);
    }
    return notes;
}

} // namespace

QCoro::Task<> showWhatsNewDialog(QWidget* context, ReleaseEntry entry) {
    const AppStrings strings = AppStrings::of(context);
    auto* done = new MivoButton(strings.text(QStringLiteral("whatsNewDone")));
    done->setCompact(true);
    QObject::connect(done, &MivoPressable::tapped, done, [done] { MivoModalRoute::close(done); });
    auto* body = new MivoDialogBody(strings.text(QStringLiteral("whatsNewTitle"),
                                                 {{QStringLiteral("version"), entry.version()}}),
                                    std::nullopt, {done}, notesOf(entry));
    co_await showMivoDialog(context, body);
}

} // namespace mivo
