// The gallery's inputs: text and search fields, selects, the one-time code and the date picker.

#include "gallery_page.h"
#include "l10n/app_strings.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_card.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_latin_digits_formatter.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/kit/mivo_search_field.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_selectable.h"
#include "ui/kit/mivo_selection_controls.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/mivo_text_painter.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// A line of text with a selection and the handles a touch selection shows at its ends.
class HandleSample : public QWidget {
public:
    explicit HandleSample(const QString& text)
        : _text(text) {
        // The size is fixed because paintEvent() counts on it: the text is laid out in 300 - 40 =
        // 260 px and starts 20 px in, which leaves 20 px free on either side.
        setFixedSize(300, 72);
    }

protected:
    // Lays the text out afresh at each paint, then draws in three layers: the selection's boxes,
    // the text over them and the handles on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const MivoTextStyle style = MivoText::body();
        MivoTextPainter text = MivoTextPainter::directed(_text, style);
        text.layout(width() - 40);
        const QPointF topLeft(20, 4);
        // Selects from after the first space up to the last one, so the first and last words stay
        // out. In "Some selected text with handles" the spaces found are at 4 and 23, which gives
        // 5 to 23, "selected text with". The text needs at least two spaces: with only one, from
        // would come out greater than to.
        const int from = int(_text.indexOf(u' ')) + 1;
        const int to = int(_text.lastIndexOf(u' '));
        // The boxes come in the text's own coordinates and are moved by the same topLeft the text
        // is painted at; filling them after the text would cover it.
        for (const QRectF& box : text.rangeRects(from, to))
            painter.fillRect(box.translated(topLeft), MivoColors::selection);
        text.paint(painter, topLeft);
        const MivoSelectionControls& controls = MivoSelectionControls::shared();
        // Runs once for each end of the selection. Taking the anchor off the caret's position puts
        // the handle's anchor point on the caret's top left corner.
        for (const int end : {from, to}) {
            const QRectF caret = text.caretRect(end).translated(topLeft);
            controls.paintHandle(painter, caret.topLeft() - controls.handleAnchor(),
                                 caret.height());
        }
    }

private:
    QString _text;
};

} // namespace

void GalleryPage::_addFields() {
    QBoxLayout* section = _section(_pick(u"ورودی‌ها"_s, u"Inputs"_s));
    QBoxLayout* first = _row(section);
    auto* phone = new MivoTextField;
    phone->setLabel(_pick(u"شماره موبایل"_s, u"Phone number"_s));
    phone->setHint(u"0912 345 6789"_s);
    phone->setNote(_pick(u"کد را با پیامک می‌فرستیم."_s,
                         u"We send the code by text message."_s));
    phone->setLeadingIcon(MivoIcon::deviceMobile);
    // A phone number reads from left to right in Persian too, so its direction is set here and not
    // left to the page's.
    phone->setTextDirection(Qt::LeftToRight);
    // The 11 is the number of digits in the hint, 4 + 3 + 4, without its two spaces.
    phone->setFormatters({MivoLatinDigitsFormatter()}, 11);
    first->addWidget(phone, 1);
    auto* wrong = new MivoTextField;
    wrong->setLabel(_pick(u"کد ملی"_s, u"National ID"_s));
    wrong->setText(u"12345"_s);
    // The error is set by hand to go with the five digits above; nothing here checks the number.
    wrong->setError(_pick(u"کد ملی باید ۱۰ رقم باشد."_s, u"A national ID has 10 digits."_s));
    wrong->setNote(u"unused"_s);
    wrong->setTrailingIcon(MivoIcon::alertCircle, MivoColors::danger);
    first->addWidget(wrong, 1);

    QBoxLayout* second = _row(section);
    auto* birth = new MivoTextField;
    birth->setLabel(_pick(u"تاریخ تولد"_s, u"Date of birth"_s));
    birth->setText(_pick(u"۱۳۷۵/۰۶/۱۲"_s, u"1996-09-02"_s));
    // Read-only and tappable together stand for a value that is picked and not typed. No handler
    // is connected, so a tap opens nothing from here. The two sample dates are the same day in the
    // two calendars.
    birth->setReadOnly(true);
    birth->setTapAction(true);
    birth->setTrailingIcon(MivoIcon::calendar, MivoColors::muted);
    second->addWidget(birth, 1);
    auto* off = new MivoTextField;
    off->setLabel(_pick(u"نام"_s, u"First name"_s));
    off->setText(_pick(u"سارا"_s, u"Sara"_s));
    off->setEnabled(false);
    second->addWidget(off, 1);

    auto* note = new MivoTextField(3, 6);
    note->setLabel(_pick(u"یادداشت"_s, u"Note"_s));
    note->setHint(_pick(u"یادداشت خود را بنویسید"_s, u"Write your note"_s));
    note->setMaxLength(5000);
    section->addWidget(note);

    const AppStrings strings = AppStrings::of(this);
    QBoxLayout* search = _row(section);
    // Both search fields are made with the same arguments and only the second gets a text, so the
    // empty and the filled state stand side by side.
    auto* empty = new MivoSearchField(strings.text(u"choiceSearch"_s),
                                      strings.text(u"searchClear"_s), MivoColors::surface);
    search->addWidget(empty, 1);
    auto* typed = new MivoSearchField(strings.text(u"choiceSearch"_s),
                                      strings.text(u"searchClear"_s), MivoColors::surface);
    typed->setText(_pick(u"دستور زبان"_s, u"grammar"_s));
    search->addWidget(typed, 1);

    // The first value of an option identifies it and stays the same in both languages; the second
    // is the label shown. That is why the loop below can select "female" on either page.
    const QList<MivoChoiceOption> genders{{u"female"_s, _pick(u"زن"_s, u"Female"_s)},
                                          {u"male"_s, _pick(u"مرد"_s, u"Male"_s)}};
    QBoxLayout* selects = _row(section);
    // Three states: nothing chosen, a choice made, and nothing chosen with an error. Only the
    // first entry spells out its type, which the braces of the other two then follow.
    for (const auto& [selected, error] :
         {std::pair<QVariant, bool>{QVariant(), false}, {u"female"_s, false}, {QVariant(), true}}) {
        auto* select =
            new MivoSelect(_pick(u"جنسیت"_s, u"Gender"_s), _pick(u"انتخاب کنید"_s, u"Choose"_s));
        select->setOptions(genders);
        select->setSelected(selected);
        if (error)
            select->setError(_pick(u"یکی را انتخاب کنید."_s, u"Please choose one."_s));
        // The page keeps no value for the select, so the select's own signal is led back to its
        // setter. It is sender and receiver at once, so the connection ends with it.
        connect(select, &MivoSelect::changed, select, &MivoSelect::setSelected);
        // Aligned to the top, each select keeps its own height, so an error text under one does
        // not stretch or shift the others. The width is still shared equally.
        selects->addWidget(select, 1, Qt::AlignTop);
    }
}

void GalleryPage::_addCodeAndDate() {
    QBoxLayout* section =
        _section(_pick(u"کد یک‌بارمصرف و تاریخ"_s, u"One-time code and date"_s));
    const AppStrings strings = AppStrings::of(this);
    const QString label = strings.text(u"oneTimeCode"_s);
    // Each entry is the text, the error flag and the enabled flag, in that order: a plain code of
    // four digits, one of six with an error, and a disabled one of two.
    const QList<std::tuple<QString, bool, bool>> codes{
        {u"1234"_s, false, true}, {u"123456"_s, true, true}, {u"12"_s, false, false}};
    for (const auto& [text, error, enabled] : codes) {
        auto* code = new MivoOtpField(label);
        code->setPersianDigits(_persian);
        code->setText(text);
        code->setError(error);
        code->setEnabled(enabled);
        code->setFixedWidth(360);
        _addAtStart(section, code);
    }

    // The dates are constants and not taken from today, so the sample does not change from day to
    // day. _persian goes in as the calendar flag and also picks the list of month names; the two
    // must agree. The lambda copies strings because the picker lives on after this method has
    // returned.
    auto* picker = new MivoDatePicker(
        _pick(u"تاریخ تولد"_s, u"Date of birth"_s), _pick(u"تأیید"_s, u"Confirm"_s),
        QDate(1900, 1, 1), QDate(2026, 12, 14), QDate(1996, 9, 2), _persian,
        strings.list(_persian ? u"jalaliMonths"_s : u"gregorianMonths"_s),
        [strings](int number) { return strings.number(number); });
    auto* card = new MivoCard(picker);
    // A default QMargins is zero on all sides, so the card adds no padding of its own around the
    // picker.
    card->setPadding(QMargins());
    card->setCornerRadius(22);
    card->setFixedWidth(400);
    _addAtStart(section, card);
}

void GalleryPage::_addSelection() {
    QBoxLayout* section = _section(_pick(u"متن قابل انتخاب"_s, u"Selectable text"_s));
    auto* column = new QWidget;
    auto* texts = new QVBoxLayout(column);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(new DirectedText(
        _pick(u"درس امروز دربارهٔ زمان گذشته است."_s, u"Today's lesson is about the past tense."_s),
        MivoText::body()));
    // English on both pages, so on the Persian page the column mixes a right-to-left text with a
    // left-to-right one.
    texts->addWidget(new DirectedText(u"I walked to school yesterday."_s, MivoText::body()));
    auto* selectable = new MivoSelectable(column);
    // The end points are fixed numbers, the same for both languages, so they have to suit the
    // Persian and the English version of the first text.
    selectable->select({0, 5}, {1, 8});
    selectable->setFixedWidth(360);
    _addAtStart(section, selectable);
    _addAtStart(section,
                new HandleSample(_pick(u"یک متن برگزیده با دستگیره‌ها"_s,
                                       u"Some selected text with handles"_s)));
}

} // namespace mivo
