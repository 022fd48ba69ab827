/*
 * Shows a labelled box for a choice and leaves the choosing to a choice sheet. The owner supplies
 * the options and the selected value, and the shown text is looked up from them each time, so they
 * can be set in either order. A tap opens the sheet, and a pick goes out through changed() without
 * touching _selected: the box shows it once the owner calls setSelected(). The box keeps no text
 * of its own but asks its select for it when painting and when its accessible value is read.
 */
#include "ui/kit/mivo_select.h"

#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_icon_painter.h"
#include "ui/mivo_label_row.h"
#include "ui/mivo_row.h"
#include "ui/mivo_text.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace mivo {

namespace {

// As tall as a one-line text field, which it stands beside in forms.
constexpr int boxHeight = 60;
constexpr qreal padding = 14;
constexpr qreal radius = 10;
constexpr qreal chevronSize = 22;
constexpr qreal chevronGap = 10;
constexpr int gap = 6;

// The box of the select: the shown text and the chevron, its border red with an error and light
// while hovered.
class SelectBox : public MivoPressable {
public:
    explicit SelectBox(const MivoSelect* select);

    bool error = false;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override {
        qreal width = 1;
        QColor border = state.hovered ? MivoColors::text : MivoColors::line;
        // An error takes precedence over hovering: the border stays red and 2 px wide under the
        // mouse.
        if (error) {
            width = 2;
            border = MivoColors::fieldError;
        }
        painter.setPen(QPen(border, width));
        painter.setBrush(MivoColors::field);
        // The stroke is centred on its path, so the path moves in by half the width to stay inside
        // the box. The radius shrinks by the same amount to keep the outer corner at 10 px: with
        // an error the inset is 1 and the path's radius 9.
        const qreal inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                radius - inset, radius - inset);

        MivoRow row;
        const QRectF inner = QRectF(rect()).adjusted(padding, 0, -padding, 0);
        // The text asks for the whole inner width and gives up what the gap and the chevron need,
        // which leaves the chevron at the end side. The returned numbers index the list from
        // place().
        const int text = row.addShrinking(inner.width());
        row.addGap(chevronGap);
        const int chevron = row.add(chevronSize);
        const QList<QRectF> places = row.place(inner, Qt::AlignLeading, layoutDirection());
        const QColor color = _select->showsPlaceholder() ? MivoColors::muted : MivoColors::text;
        MivoLabelRow(_select->shownText(), MivoText::body().withSize(17).withColor(color),
                     layoutDirection())
            .paint(painter, places[text], Qt::AlignLeading);
        MivoIconPainter::paint(painter, places[chevron], MivoIcon::chevronDown, chevronSize,
                               MivoColors::muted);
    }

    // The chosen option's label; none while the placeholder shows.
    QString accessibleValue() const override {
        return _select->showsPlaceholder() ? QString() : _select->shownText();
    }

private:
    const MivoSelect* _select;
};

// Runs from the select's own initialiser list, before _errorText is set, so it may store the
// pointer but must not call the select yet.
SelectBox::SelectBox(const MivoSelect* select)
    : _select(select) {
    setAccessibleRole(QAccessible::ComboBox);
    setBorderRadius(MivoCorners::all(radius));
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

} // namespace

MivoSelect::MivoSelect(const QString& label, const QString& placeholder, QWidget* parent)
    : QWidget(parent)
    , _label(label)
    , _placeholder(placeholder)
    , _box(new SelectBox(this))
    , _errorText(new DirectedText(
          QString(), MivoText::small().withLineHeight(1.55).withColor(MivoColors::danger))) {
    _box->setLabel(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(new DirectedText(
        label, MivoText::small().withWeight(QFont::DemiBold).withColor(MivoColors::text)));
    column->addWidget(_box);
    column->addWidget(_errorText);
    _errorText->hide();
    _errorText->setLive(true);
    connect(_box, &MivoPressable::tapped, this, [this] { _open(); });
}

void MivoSelect::setOptions(const QList<MivoChoiceOption>& options) {
    // Taken before the options change, because the same selected value can have another label, or
    // none, in the new list.
    const QString shown = shownText();
    _options = options;
    _shownChanged(shown);
}

void MivoSelect::setSelected(const QVariant& value) {
    const QString shown = shownText();
    _selected = value;
    _shownChanged(shown);
}

// Both setters pass in the text from before their change. The box is repainted even when the text
// is the same, as a placeholder and an option's label can read alike yet differ in colour. The
// accessibility event is sent only for a different text.
void MivoSelect::_shownChanged(const QString& before) {
    _box->update();
    if (shownText() == before)
        return;
    QAccessibleValueChangeEvent event(_box, shownText());
    QAccessible::updateAccessibility(&event);
}

void MivoSelect::setError(const std::optional<QString>& error) {
    if (error != _error) {
        _error = error;
        _box->setAccessibleDescription(error.value_or(QString()));
    }
    // The cast holds because the constructor always makes _box a SelectBox; the header knows only
    // its base class. Whether there is an error depends on the optional, not on its text, so an
    // empty string still turns the border red.
    static_cast<SelectBox*>(_box)->error = error.has_value();
    _errorText->setText(error.value_or(QString()));
    _errorText->setVisible(error.has_value());
    _box->update();
}

// The first option with an equal value wins. An invalid _selected matches nothing, so the
// placeholder shows until a value is set. The pointer leads into _options and must not be kept
// across setOptions().
const MivoChoiceOption* MivoSelect::_selectedOption() const {
    for (const MivoChoiceOption& option : _options) {
        if (_selected.isValid() && option.value == _selected)
            return &option;
    }
    return nullptr;
}

bool MivoSelect::showsPlaceholder() const {
    return _selectedOption() == nullptr;
}

QString MivoSelect::shownText() const {
    const MivoChoiceOption* option = _selectedOption();
    return option ? option->label : _placeholder;
}

QCoro::Task<> MivoSelect::_open() {
    // The select can be destroyed while the sheet is open. The guarded pointer is therefore tested
    // after the wait, before anything of this object is used. A sheet that returns no value emits
    // nothing.
    const QPointer<MivoSelect> self(this);
    const std::optional<QVariant> picked =
        co_await showMivoChoice(this, _options, _selected, _label);
    if (self && picked)
        emit self->changed(*picked);
}

} // namespace mivo
