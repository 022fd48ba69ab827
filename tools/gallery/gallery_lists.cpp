// The gallery's long list and grid: 5,000 painted rows each, in a scrolling view.

#include "gallery_page.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_list_view.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// The model only reports this number and makes a row's text on request, so a higher count takes no
// more memory in the model.
constexpr int sampleCount = 5000;

// Made-up orders, numbered, made when asked for.
class SampleOrders : public QAbstractListModel {
public:
    SampleOrders(AppStrings strings, bool persian, QObject* parent)
        : QAbstractListModel(parent)
        , _strings(std::move(strings))
        , _persian(persian) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A valid parent is a row, and rows have no children here. Returning the count for it too
        // would turn the flat list into an endless tree.
        return parent.isValid() ? 0 : sampleCount;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Display is the role index.data() asks for by default, as SampleDelegate::paint() does;
        // other roles get an empty value.
        if (role != Qt::DisplayRole)
            return {};
        // Rows count from 0 and orders from 1, so the last row, 4999, is order 5000.
        const QString number = _strings.number(index.row() + 1);
        return _persian ? u"سفارش "_s + number : u"Order "_s + number;
    }

private:
    AppStrings _strings;
    bool _persian;
};

// A card per row: the row's text on the surface, lighter under the pointer, edged in blue
// when current.
class SampleDelegate : public MivoListDelegate {
public:
    // The same 56 that sampleList() sets on the view; change both together.
    int rowHeight(const QModelIndex&, int) const override { return 56; }

    void paint(QPainter& painter, const QRect& box, const QModelIndex& index,
               const MivoListRowState& state, Qt::LayoutDirection direction) const override {
        painter.setPen(state.current ? QPen(MivoColors::blueLight, 2) : QPen(Qt::NoPen));
        painter.setBrush(state.hovered || state.pressed ? MivoColors::raised : MivoColors::surface);
        // A pen of 2 px lies half outside the outline it follows, so the box is drawn in by 1 px
        // to keep the edge of the current row inside it.
        painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 12, 12);
        // A delegate is no widget of the page and inherits no direction, so it uses the one handed
        // in, both for the text and for the leading side.
        MivoTextPainter text(index.data().toString(), MivoText::bodyStrong(), direction);
        text.setMaxLines(1);
        text.setEllipsis(true);
        text.paintIn(painter, QRectF(box).adjusted(16, 0, -16, 0),
                     Qt::AlignLeading | Qt::AlignVCenter, direction);
    }
};

// The model is a child of the list and is deleted with it; the delegate is handed over for good.
MivoScrollView* sampleList(const AppStrings& strings, bool persian, int cellWidth,
                           const QString& name) {
    auto* list = new MivoListView;
    list->setAccessibleName(name);
    list->setModel(new SampleOrders(strings, persian, list));
    list->setDelegate(std::make_unique<SampleDelegate>());
    list->setRowHeight(56);
    list->setSpacing(8);
    list->setMinimumCellWidth(cellWidth);
    auto* view = new MivoScrollView(list);
    view->setPadding(QMargins(0, 0, 18, 0));
    // With 56 px rows and gaps of 8, five rows take 5 × 56 + 4 × 8 = 312 px, so about five show at
    // a time.
    view->setFixedHeight(320);
    return view;
}

} // namespace

void GalleryPage::_addLongLists() {
    QBoxLayout* section = _section(_pick(u"فهرست‌های بلند"_s, u"Long lists"_s));
    QBoxLayout* row = _row(section);
    const AppStrings strings = AppStrings::load(locale());
    // The two calls differ in the least cell width, 0 for the list and 150 for the grid, and in
    // the stretch, which gives the grid about twice the list's width.
    row->addWidget(sampleList(strings, _persian, 0,
                              _pick(u"سفارش‌ها، فهرست"_s, u"Orders, list"_s)),
                   1);
    row->addWidget(sampleList(strings, _persian, 150,
                              _pick(u"سفارش‌ها، جدول"_s, u"Orders, grid"_s)),
                   2);
}

} // namespace mivo
