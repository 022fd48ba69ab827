/*
 * Shows one section as a row that paints its own parts, except the progress bar, which is a child
 * widget. _layout() is the one source of geometry: the height for a width, the bar's place and the
 * painting all come from it, so a part added to the row needs its room made there. It measures
 * from the start side, and the bar and the painting mirror its rectangles for the layout
 * direction. The section and the active flag are fixed at construction, while strings and
 * direction are read when they are needed.
 */
#include "ui/kit/mivo_section_row.h"

#include "l10n/app_strings.h"
#include "l10n/direction_of.h"
#include "ui/kit/mivo_progress_bar.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_geometry.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace mivo {

namespace {

constexpr qreal radius = 12;
constexpr qreal verticalPadding = 12;
constexpr qreal markSize = 34;
constexpr qreal markRing = 1.5;
// The text column starts after the mark and its gap; dividers line up with it.
constexpr qreal textStart = 48;
constexpr qreal lineGap = 6;
constexpr qreal examGap = 10;
constexpr int barHeight = 5;

MivoTextStyle numberStyle(const QColor& color) {
    return MivoText::caption().withWeight(QFont::ExtraBold).withColor(color);
}

MivoTextStyle examStyle(const QColor& color) {
    return MivoText::caption().withWeight(QFont::Bold).withColor(color);
}

} // namespace

// Rectangles written from the start side; mirrored where they are used.
struct MivoSectionRow::Layout {
    QRectF mark;
    QRectF title;
    QRectF counts;
    QRectF bar;
    QRectF next;
    qreal height = 0;
};

MivoSectionRow::MivoSectionRow(int index, PathSection section, bool active, bool tappable,
                               QWidget* parent)
    : MivoPressable(parent)
    , _index(index)
    , _section(std::move(section))
    , _active(active)
    , _tappable(tappable) {
    setLabel(_section.title());
    setBorderRadius(MivoCorners::all(radius));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The title can wrap to a second line, so the height depends on the width. Layouts ask
    // heightForWidth() only when the policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const qsizetype count = _section.states().size();
    // A section without lessons gets no bar, which also keeps the division from meeting a zero.
    // _bar then stays null and _layout() leaves no room for it. With 3 of 8 lessons done the bar's
    // value is 0.375.
    if (count > 0) {
        _bar = new MivoProgressBar(qreal(_section.done()) / qreal(count), barHeight, this);
        _bar->setFillColor(_section.isFinished() ? MivoColors::blueLight : MivoColors::gold);
        _bar->setTrackColor(MivoColors::raised);
        _bar->setLabel(_section.title());
        // Presses and hovering over the bar go to the row beneath it, so the whole row reacts as
        // one.
        _bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// The order of the tests decides: a finished section shows its check even when it is also active,
// and an active one shows its number even when all of it is locked.
MivoSectionRow::Mark MivoSectionRow::markOf(const PathSection& section, bool active) {
    if (section.isFinished())
        return Mark::finished;
    if (active)
        return Mark::active;
    return section.isAllLocked() ? Mark::locked : Mark::waiting;
}

// A section that was started keeps the full text colour even while another one is active.
bool MivoSectionRow::_dim() const {
    return !_section.isFinished() && !_active && !_section.isStarted();
}

// _layout() and paintContent() both ask this, so the line is painted exactly when room was made
// for it.
bool MivoSectionRow::_showsNext() const {
    return _active && !_section.currentTitle().isEmpty();
}

// Measuring and painting both build the title here, so the height reserved in _layout() belongs to
// the same text, style and two-line limit that are drawn.
MivoTextPainter MivoSectionRow::_title() const {
    const QString text = displayTitle(_section.title(), layoutDirection());
    MivoTextPainter title(text,
                          MivoText::bodyStrong().withLineHeight(1.45).withColor(
                              _dim() ? MivoColors::muted : MivoColors::text),
                          directionOf(text, layoutDirection()));
    title.setMaxLines(2);
    title.setEllipsis(true);
    return title;
}

MivoSectionRow::Layout MivoSectionRow::_layout(qreal width) const {
    Layout layout;
    // A row narrower than the text's start would give a negative width, so it stops at 0.
    const qreal textWidth = std::max<qreal>(0, width - textStart);
    layout.mark = QRectF(0, verticalPadding, markSize, markSize);

    MivoTextPainter title = _title();
    // Only one line's height enters the centring, so a second line of the title grows downwards
    // and the first stays level with the mark. A 24 px line, for example, would start at 12 + (34
    // - 24) / 2 = 17.
    const qreal titleLine = MivoText::bodyStrong().withLineHeight(1.45).lineBoxHeight();
    // The first line of the title sits on the mark's centre line.
    layout.title = QRectF(textStart, verticalPadding + (markSize - titleLine) / 2, textWidth,
                          title.layout(textWidth).height());
    layout.counts =
        QRectF(textStart, layout.title.bottom(), textWidth, MivoText::caption().lineBoxHeight());
    // Moves down past each optional part that is present. Without a bar, the next lesson follows
    // the counts directly.
    qreal bottom = layout.counts.bottom();
    if (_bar) {
        layout.bar = QRectF(textStart, bottom + lineGap, textWidth, barHeight);
        bottom = layout.bar.bottom();
    }
    if (_showsNext()) {
        layout.next =
            QRectF(textStart, bottom + lineGap, textWidth, MivoText::small().lineBoxHeight());
        bottom = layout.next.bottom();
    }
    // The mark can reach lower than the text, so the lower of the two counts. A row is therefore
    // at least 12 + 34 + 12 = 58 px high.
    layout.height = std::max(bottom, layout.mark.bottom()) + verticalPadding;
    return layout;
}

int MivoSectionRow::heightForWidth(int width) const {
    // Rounded up, since cutting off the fraction would leave the row shorter than its content.
    return int(std::ceil(_layout(width).height));
}

QSize MivoSectionRow::sizeHint() const {
    // A nominal width for callers that want a size before the real width is known.
    constexpr int width = 360;
    return {width, heightForWidth(width)};
}

void MivoSectionRow::_placeBar() {
    if (_bar)
        _bar->setGeometry(
            mivoMirrored(_layout(width()).bar, rect(), layoutDirection()).toAlignedRect());
}

void MivoSectionRow::resizeEvent(QResizeEvent* event) {
    _placeBar();
    MivoPressable::resizeEvent(event);
}

void MivoSectionRow::changeEvent(QEvent* event) {
    // A change of direction moves the bar to the other side without any resize, so it has to be
    // placed again. The painted parts read the direction at each paint.
    if (event->type() == QEvent::LayoutDirectionChange)
        _placeBar();
    MivoPressable::changeEvent(event);
}

void MivoSectionRow::paintContent(QPainter& painter, const MivoPressState&) {
    const QRectF bounds = rect();
    const Qt::LayoutDirection direction = layoutDirection();
    const Layout layout = _layout(bounds.width());
    _paintMark(painter, mivoMirrored(layout.mark, bounds, direction));
    _title().paintIn(painter, mivoMirrored(layout.title, bounds, direction),
                     Qt::AlignLeading | Qt::AlignTop, direction);
    _paintCounts(painter, mivoMirrored(layout.counts, bounds, direction));
    if (_showsNext())
        _paintNext(painter, mivoMirrored(layout.next, bounds, direction));
}

void MivoSectionRow::_paintMark(QPainter& painter, const QRectF& box) const {
    // _index counts from 0, so the first section shows 1.
    const QString number = AppStrings::of(this).number(_index + 1);
    const Mark mark = markOf(_section, _active);
    painter.setPen(Qt::NoPen);
    switch (mark) {
    case Mark::finished:
        painter.setBrush(MivoColors::blue);
        painter.drawEllipse(box);
        MivoIconPainter::paint(painter, box, MivoIcon::check, 18, MivoColors::white);
        return;
    case Mark::active:
        painter.setBrush(MivoColors::gold);
        painter.drawEllipse(box);
        MivoLabelRow(number, numberStyle(MivoColors::onGold), layoutDirection())
            .paint(painter, box, Qt::AlignHCenter);
        return;
    case Mark::locked:
    case Mark::waiting:
        break;
    }
    painter.setPen(QPen(MivoColors::line, markRing));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path. Drawing the ring 0.75 px further in keeps its whole 1.5 px
    // stroke inside the box.
    const qreal inset = markRing / 2;
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    if (mark == Mark::locked)
        MivoIconPainter::paint(painter, box, MivoIcon::lock, 15, MivoColors::muted);
    else
        MivoLabelRow(number, MivoText::caption(), layoutDirection())
            .paint(painter, box, Qt::AlignHCenter);
}

QString MivoSectionRow::examLine() const {
    const AppStrings strings = AppStrings::of(this);
    // A placed exam also counts as passed, so it must be tested before the next case, which would
    // write a score for it. exam() is dereferenced only after examPassed(), which has to imply
    // that there is an exam.
    if (_section.examPassed() && _section.exam()->state() == u"placed")
        return strings.text(QStringLiteral("sectionListExamPlaced"));
    if (_section.examPassed())
        return strings.text(QStringLiteral("sectionListExamPassed"),
                            {{QStringLiteral("score"), _section.exam()->bestScore()}});
    if (_section.examOpen())
        return strings.text(QStringLiteral("progressExamOpen"));
    return {};
}

void MivoSectionRow::_paintCounts(QPainter& painter, const QRectF& line) const {
    const AppStrings strings = AppStrings::of(this);
    const MivoLabelRow count(strings.text(QStringLiteral("lessonCount"),
                                          {{QStringLiteral("completed"), _section.done()},
                                           {QStringLiteral("total"), _section.states().size()}}),
                             MivoText::caption(), layoutDirection());
    std::optional<MivoLabelRow> exam;
    // This line is the exam's text and hides the rectangle of the same name only within the if;
    // place() below gets the rectangle.
    if (const QString line = examLine(); !line.isEmpty())
        exam.emplace(line,
                     examStyle(_section.examPassed() ? MivoColors::teal : MivoColors::goldLabel),
                     layoutDirection());

    MivoRow row;
    row.add(count.naturalWidth());
    // The count keeps its natural width and the exam's text is the part that gives way when the
    // row is narrow.
    if (exam) {
        row.addGap(examGap);
        row.addShrinking(exam->naturalWidth());
    }
    // The rectangles come in the order the parts were added, with none for the gap, so rects[1]
    // may be read only when there is an exam.
    const QList<QRectF> rects = row.place(line, Qt::AlignLeading, layoutDirection());
    count.paint(painter, rects[0], Qt::AlignLeading);
    if (exam)
        exam->paint(painter, rects[1], Qt::AlignLeading);
}

void MivoSectionRow::_paintNext(QPainter& painter, const QRectF& line) const {
    const MivoLabelRow label(AppStrings::of(this).text(QStringLiteral("sectionListNext")),
                             MivoText::caption().withColor(MivoColors::goldText),
                             layoutDirection());
    const QString text = displayTitle(_section.currentTitle(), layoutDirection());
    // The title's direction is worked out from its own text, as a course's titles need not run the
    // same way as the interface.
    MivoTextPainter title(text,
                          MivoText::small().withWeight(QFont::DemiBold).withColor(MivoColors::text),
                          directionOf(text, layoutDirection()));
    title.setMaxLines(1);
    title.setEllipsis(true);

    MivoRow row;
    row.add(label.naturalWidth());
    row.addGap(lineGap);
    // The label keeps its width, so a long title is what gets cut, ending in an ellipsis on its
    // single line.
    row.addShrinking(title.naturalWidth());
    const QList<QRectF> rects = row.place(line, Qt::AlignLeading, layoutDirection());
    label.paint(painter, rects[0], Qt::AlignLeading);
    title.paintIn(painter, rects[1], Qt::AlignLeading | Qt::AlignVCenter, layoutDirection());
}

} // namespace mivo
