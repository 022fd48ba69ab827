/*
 * Draws study time as bars and reports which bar the pointer is on. Inputs, language and layout
 * direction are gathered by _renew into a Painter, which holds one state to draw; painting and the
 * position getters both go through its BarGeometry, so they agree on where things stand. A pointer
 * event becomes an index and a barSelected signal, and the highlight moves only when the owner
 * returns the index through setInputs.
 */
#include "screens/home/study_bars.h"

#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_corners.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// In seconds: the lowest top the scale can have, which also keeps the divisions by it away from
// zero when there is neither study time nor a goal.
constexpr qreal minimumTop = 60;
constexpr qreal topRoom = 1.12;
constexpr qreal emptyBar = 4;
constexpr qreal shortestBar = 6;
constexpr qreal bottomRadius = 2;
constexpr qreal highlightRadius = 10;
constexpr qreal dash = 4;
constexpr qreal dashStep = 9;
constexpr qreal labelGap = 6;
constexpr qreal labelSize = 12;
// Month bars: the newest and every fifth before it carry the day.
constexpr int monthLabelStep = 5;
// Quarter bars that start in the first week of a month carry its name.
constexpr int firstWeekDays = 7;

// Where the bars stand in a drawing of a size: written left to right, the centres mirrored in
// right to left.
struct BarGeometry {
    qreal width;
    qreal height;
    int count;
    bool rightToLeft;
    bool week;
    qreal top;

    qreal baseline() const { return height - StudyBars::labelBand; }
    qreal slot() const { return width / count; }
    qreal centre(int index) const {
        // With 7 bars in a width of 350 a slot is 50, so bar 0 is centred at 25, or at 325 from
        // right to left.
        const qreal x = (index + 0.5) * slot();
        return rightToLeft ? width - x : x;
    }
    qreal barWidth() const {
        // The bars follow the slot up to a cap: in a week a slot of 50 gives 26, while a slot of
        // 100 would give 52 and is held at 34.
        return week ? std::min(0.52 * slot(), 34.0) : std::min(0.62 * slot(), 18.0);
    }
    qreal topRadius() const { return std::min(week ? 10.0 : 5.0, barWidth() / 2); }
    qreal y(qreal seconds) const {
        // Zero lies on the baseline and the scale's top at the headroom. At height 190 the
        // baseline is 166, leaving 152 for the scale; with a top of 4032, 3600 seconds lands at
        // about 30.3. barHeight uses the same scale, so a bar that just meets the goal ends on the
        // goal line.
        return StudyBars::headroom + (1 - seconds / top) * (baseline() - StudyBars::headroom);
    }
    qreal barHeight(qint64 seconds) const {
        if (seconds <= 0)
            return emptyBar;
        // The least height is above emptyBar, so even a second of study looks taller than none.
        return std::max(shortestBar, qreal(seconds) / top * (baseline() - StudyBars::headroom));
    }
    QRectF bar(int index, qint64 seconds) const {
        const qreal h = barHeight(seconds);
        return {centre(index) - barWidth() / 2, baseline() - h, barWidth(), h};
    }
};

QColor barColor(qint64 seconds, qint64 goalSeconds) {
    if (seconds <= 0)
        return MivoColors::raised;
    // Without the first test a goal of 0 would count as met by any bar with study time.
    if (goalSeconds >= 1 && seconds >= goalSeconds)
        return MivoColors::gold;
    return MivoColors::progress;
}

} // namespace

// Paints one state of the bars; a new one is made for every change of the inputs, and the
// widget repaints only when it differs from the one before.
class StudyBars::Painter {
public:
    QList<StudyBucket> buckets;
    QStringList labels;
    qint64 goalSeconds = 0;
    int selected = -1;
    bool rightToLeft = false;
    bool week = true;

    BarGeometry geometry(QSizeF size) const {
        return {size.width(), size.height(), int(buckets.size()),
                rightToLeft,  week,          StudyBars::scaleTop(buckets, goalSeconds)};
    }

    bool differsFrom(const Painter& other) const {
        // Compares the shared buffer, not the contents. The old painter still holds its list, so a
        // write through another copy detaches first, and the same buffer and size mean the same
        // buckets. Equal buckets in a separate buffer count as different and cost a repaint.
        const bool sameBuckets = buckets.constData() == other.buckets.constData() &&
                                 buckets.size() == other.buckets.size();
        return !sameBuckets || selected != other.selected || goalSeconds != other.goalSeconds ||
               rightToLeft != other.rightToLeft || week != other.week ||
               labels.join(QString()) != other.labels.join(QString());
    }

    void paint(QPainter& painter, QSizeF size, Qt::LayoutDirection direction) const {
        if (buckets.isEmpty() || size.width() <= 0)
            return;
        const BarGeometry at = geometry(size);
        painter.setRenderHint(QPainter::Antialiasing);
        if (goalSeconds > 0) {
            // Behind the bars: dashes from the left edge, the last one cut at the right.
            const qreal y = at.y(qreal(goalSeconds));
            painter.setPen(QPen(mivoFaded(MivoColors::line, 0.7), 1));
            // In a width of 20 the dashes run 0 to 4, 9 to 13 and 18 to 20.
            for (qreal x = 0; x < at.width; x += dashStep)
                painter.drawLine(QPointF(x, y), QPointF(std::min(x + dash, at.width), y));
        }
        painter.setPen(Qt::NoPen);
        const MivoCorners corners{at.topRadius(), at.topRadius(), bottomRadius, bottomRadius};
        const MivoTextStyle labelStyle = MivoText::caption().withSize(labelSize);
        for (int i = 0; i < at.count; ++i) {
            const qint64 seconds = buckets[i].seconds();
            if (i == selected) {
                // Fills the slot but for one pixel on either side, and is drawn before the bar so
                // that the bar lies on top.
                const QRectF highlight(at.centre(i) - at.slot() / 2 + 1, 0, at.slot() - 2,
                                       at.baseline());
                painter.setBrush(mivoFaded(MivoColors::white, 0.08));
                painter.drawRoundedRect(highlight, highlightRadius, highlightRadius);
            }
            painter.fillPath(corners.path(at.bar(i, seconds)), barColor(seconds, goalSeconds));
            const QString& label = labels.at(i);
            if (label.isEmpty())
                continue;
            MivoTextPainter text(
                label, labelStyle.withColor(i == selected ? MivoColors::text : MivoColors::muted),
                direction);
            text.setMaxLines(1);
            // Laid out at the text's own width, not the slot's, so a month's name may reach past a
            // narrow slot while staying centred on its bar.
            const QSizeF taken = text.layout(text.naturalWidth() + 1);
            text.paint(painter,
                       QPointF(at.centre(i) - taken.width() / 2, at.baseline() + labelGap));
        }
    }
};

StudyBars::StudyBars(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs)) {
    // Without tracking, move events would come only while a button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(_inputs.height);
    _renew();
}

// Defined here because the unique_ptr needs the full Painter to delete it, and the header only
// declares that class.
StudyBars::~StudyBars() = default;

void StudyBars::setInputs(Inputs inputs) {
    _inputs = std::move(inputs);
    setFixedHeight(_inputs.height);
    _renew();
}

qreal StudyBars::scaleTop(const QList<StudyBucket>& buckets, qint64 goalSeconds) {
    qint64 largest = goalSeconds;
    for (const StudyBucket& bucket : buckets)
        largest = std::max(largest, bucket.seconds());
    // A goal of 3600 with a largest bar of 5400 gives 6048, so neither a bar nor the goal line
    // reaches the top.
    return std::max(topRoom * qreal(largest), minimumTop);
}

int StudyBars::indexAt(qreal x, qreal width, int count, Qt::LayoutDirection direction) {
    if (count <= 0 || width <= 0)
        return -1;
    const qreal distance = direction == Qt::RightToLeft ? width - x : x;
    // At x 120 in a width of 350 with 7 bars this gives 2.4, so bar 2; from right to left the
    // distance is 230 and the bar is 4. The clamp keeps the right edge, which would give 7, on bar
    // 6, and points outside on the nearest end bar.
    const qreal index = std::floor(distance / width * count);
    return int(std::clamp(index, 0.0, qreal(count - 1)));
}

QStringList StudyBars::labelsOf(const AppStrings& strings, const QList<StudyBucket>& buckets,
                                StudyRange range) {
    QStringList labels;
    const qsizetype count = buckets.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QDate start = buckets[i].start().date();
        switch (range) {
        case StudyRange::week:
            labels.append(firstGrapheme(weekdayName(strings, start)));
            break;
        case StudyRange::month:
            // Counted back from the newest: of 30 bars, 29, 24, 19, 14, 9 and 4 carry a number.
            // The others get an empty label, since paint() looks labels up by bar index.
            labels.append((count - 1 - i) % monthLabelStep == 0
                              ? strings.number(calendarDayOf(strings, start).day)
                              : QString());
            break;
        case StudyRange::quarter:
            // Starts a week apart fall just once into a month's first seven days, so a month is
            // named on one bar. An invalid date is caught before its calendar day is asked for.
            labels.append(start.isValid() && calendarDayOf(strings, start).day <= firstWeekDays
                              ? monthName(strings, start)
                              : QString());
            break;
        }
    }
    return labels;
}

qreal StudyBars::baseline() const {
    return height() - labelBand;
}

qreal StudyBars::centreOf(int index) const {
    return _painter->geometry(size()).centre(index);
}

QRectF StudyBars::barRect(int index) const {
    if (index < 0 || index >= _inputs.buckets.size())
        return {};
    return _painter->geometry(size()).bar(index, _inputs.buckets[index].seconds());
}

std::optional<qreal> StudyBars::goalLineY() const {
    if (_inputs.goalSeconds <= 0)
        return std::nullopt;
    return _painter->geometry(size()).y(qreal(_inputs.goalSeconds));
}

QSize StudyBars::sizeHint() const {
    return {0, _inputs.height};
}

void StudyBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    _painter->paint(painter, size(), layoutDirection());
}

void StudyBars::mouseMoveEvent(QMouseEvent* event) {
    _select(event->position().x());
    QWidget::mouseMoveEvent(event);
}

void StudyBars::mousePressEvent(QMouseEvent* event) {
    _select(event->position().x());
    QWidget::mousePressEvent(event);
}

void StudyBars::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange)
        _renew();
}

void StudyBars::_select(qreal x) {
    const int index = indexAt(x, width(), int(_inputs.buckets.size()), layoutDirection());
    // Emitted on every move, also within the same bar; the owner has to ignore repeats.
    if (index >= 0)
        emit barSelected(index);
}

void StudyBars::_renew() {
    auto next = std::make_unique<Painter>();
    next->buckets = _inputs.buckets;
    next->labels = labelsOf(AppStrings::of(this), _inputs.buckets, _inputs.range);
    next->goalSeconds = _inputs.goalSeconds;
    next->selected = _inputs.selected;
    next->rightToLeft = layoutDirection() == Qt::RightToLeft;
    next->week = _inputs.range == StudyRange::week;
    // Compared before the move below replaces the old painter. The new painter is kept even when
    // nothing differs, so the position getters follow the latest inputs; the first one counts as a
    // repaint.
    const bool differs = !_painter || next->differsFrom(*_painter);
    _labels = next->labels;
    _painter = std::move(next);
    if (differs) {
        ++_repaintsAsked;
        update();
    }
}

} // namespace mivo
