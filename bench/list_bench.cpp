// Scrolling through a list of 5,000 painted rows page by page in a scroll view, against painting
// the same rows straight from the delegate into an image of the view's size. Prints the view's
// ratio.

#include "ui/kit/mivo_list_view.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace mivo;

namespace {

constexpr int rows = 5000;
constexpr int rowHeight = 56;
constexpr QSize viewSize(480, 800);
constexpr int rounds = 5;

class RowPainter : public MivoListDelegate {
public:
    int rowHeight(const QModelIndex&, int) const override { return ::rowHeight; }

    void paint(QPainter& painter, const QRect& box, const QModelIndex& index,
               const MivoListRowState& state, Qt::LayoutDirection direction) const override {
        painter.fillRect(box, state.hovered ? MivoColors::raised : MivoColors::surface);
        MivoTextPainter text(index.data().toString(), MivoText::bodyStrong(), direction);
        text.setMaxLines(1);
        text.setEllipsis(true);
        text.paintIn(painter, QRectF(box).adjusted(16, 0, -16, 0),
                     Qt::AlignLeading | Qt::AlignVCenter, direction);
    }
};

template <typename Run>
qint64 fastest(Run run) {
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("Order %1 · سفارش").arg(i + 1));
    QStringListModel model(texts);

    auto* list = new MivoListView;
    list->setModel(&model);
    list->setDelegate(std::make_unique<RowPainter>());
    list->setRowHeight(rowHeight);
    MivoScrollView view(list);
    view.resize(viewSize);
    view.show();
    QScrollBar* bar = view.verticalScrollBar();
    QImage target(viewSize, QImage::Format_ARGB32_Premultiplied);

    const qint64 scrolled = fastest([&] {
        for (int at = 0; at <= bar->maximum(); at += view.page()) {
            bar->setValue(at);
            view.render(&target);
        }
    });
    // The same rows, painted by the delegate alone.
    RowPainter painter;
    const qint64 bare = fastest([&] {
        for (int at = 0; at <= bar->maximum(); at += view.page()) {
            target.fill(MivoColors::ink);
            QPainter on(&target);
            for (int row = at / rowHeight; row < rows && row * rowHeight < at + viewSize.height();
                 ++row) {
                const QRect box(0, row * rowHeight - at, viewSize.width(), rowHeight);
                painter.paint(on, box, model.index(row), {}, Qt::LeftToRight);
            }
        }
    });
    std::printf("list of %d rows, scrolled page by page: %.2f ms, %.2f x the delegate alone "
                "(%.2f ms)\n",
                rows, scrolled / 1e6, double(scrolled) / double(bare), bare / 1e6);
    return 0;
}
