/*
 * Collects a person's profile in a form, checks it and saves it, either as the full-window
 * onboarding page or as an edit page in a frame. Fields and members hold the state, and _apply
 * carries it to the errors, selections, busy look and preview card, so a change of state has to
 * end there. _buildForm makes the fields, and _placeForm and _layOut put them on a page. A new
 * language builds the form anew with its texts kept, while a crossed width limit only moves it.
 * _save checks, then starts saveProfile, which ends in _saved or _failed.
 */
#include "screens/profile_completion_screen.h"

#include "app/app_session.h"
#include "app/mivo_layout.h"
#include "app/mivo_nav.h"
#include "app/mivo_screen.h"
#include "app/session_scope.h"
#include "l10n/app_strings.h"
#include "l10n/date_texts.h"
#include "screens/language_switch.h"
#include "screens/profile_card.h"
#include "services/clock.h"
#include "services/core_api.h"
#include "services/national_id.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/drop_later.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_date_picker.h"
#include "ui/kit/mivo_focus_order.h"
#include "ui/kit/mivo_latin_digits_formatter.h"
#include "ui/kit/mivo_link.h"
#include "ui/kit/mivo_lockup.h"
#include "ui/kit/mivo_notice.h"
#include "ui/kit/mivo_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/kit/mivo_select.h"
#include "ui/kit/mivo_text_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_media_padding.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int formWidthOnboarding = 560;
constexpr int formWidthEdit = 640;
constexpr int nameLimit = 120;
// Windows narrower than this stack the pairs of the edit mode.
constexpr int editStackedBelow = 560;

bool isIran(const QString& code) {
    return code == QLatin1String("IR");
}

// Keeps only the characters the identity number may hold, the caret with them.
MivoTextFormatter allowOnly(bool digitsOnly) {
    // Rebuilds the text from the allowed characters and counts those kept before the old caret.
    // With digits only, "12a4" and the caret at 3 become "124" and 2, so the caret does not jump
    // past the 4.
    return [digitsOnly](const MivoEditValue& value) {
        const auto allowed = [digitsOnly](QChar c) {
            // Only ASCII digits pass; digits of other scripts are dropped if they get this far.
            if (c >= u'0' && c <= u'9')
                return true;
            if (digitsOnly)
                return false;
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
        };
        MivoEditValue kept;
        for (qsizetype i = 0; i < value.text.size(); ++i) {
            if (!allowed(value.text[i]))
                continue;
            kept.text.append(value.text[i]);
            if (i < value.cursor)
                ++kept.cursor;
        }
        return kept;
    };
}

// Saves the profile and hands the account to the session, whether or not the screen that asked
// is still there.
QCoro::Task<> saveProfile(QPointer<AppSession> session, ProfileUpdate update) {
    // The session has to be alive at the start. It can go during the request, so it is tested
    // again before use. A failed request throws out of the await, skips profileSaved and reaches
    // the failure handler given in _save.
    CoreApi& api = session->api();
    const AccountProfile account = co_await api.updateProfile(update);
    if (session)
        session->profileSaved(account);
}

DirectedText* groupTitle(QWidget* parent) {
    auto* title = new DirectedText(
        QString(), MivoText::small().withWeight(QFont::DemiBold).withColor(MivoColors::muted),
        parent);
    title->setHeading(true);
    return title;
}

QMargins editPadding(QWidget* context) {
    return mivoBodyPadding(context, QMargins(16, 8, 16, 40));
}

} // namespace

// Each pair is the code that is stored and sent, and the key of its text. The select is given them
// in this order.
const QList<std::pair<QString, QString>>& ProfileCompletionScreen::nationalities() {
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("IR"), QStringLiteral("country.IR")},
        {QStringLiteral("AF"), QStringLiteral("country.AF")},
        {QStringLiteral("IQ"), QStringLiteral("country.IQ")},
        {QStringLiteral("TR"), QStringLiteral("country.TR")},
        {QStringLiteral("AZ"), QStringLiteral("country.AZ")},
        {QStringLiteral("AM"), QStringLiteral("country.AM")},
        {QStringLiteral("TJ"), QStringLiteral("country.TJ")},
        {QStringLiteral("PK"), QStringLiteral("country.PK")},
        {QStringLiteral("IN"), QStringLiteral("country.IN")},
        {QStringLiteral("CN"), QStringLiteral("country.CN")},
        {QStringLiteral("KR"), QStringLiteral("country.KR")},
        {QStringLiteral("DE"), QStringLiteral("country.DE")},
        {QStringLiteral("SE"), QStringLiteral("country.SE")},
        {QStringLiteral("NO"), QStringLiteral("country.NO")},
        {QStringLiteral("GB"), QStringLiteral("country.GB")},
        {QStringLiteral("US"), QStringLiteral("country.US")},
        {QStringLiteral("CA"), QStringLiteral("country.CA")},
        {QStringLiteral("AE"), QStringLiteral("country.AE")},
        {QStringLiteral("ZZ"), QStringLiteral("country.ZZ")},
    };
    return list;
}

// The first part is compared with the account's gender and sent back on saving, so changing one
// breaks the match with stored values; the second is a text key.
const QList<std::pair<QString, QString>>& ProfileCompletionScreen::genders() {
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("female"), QStringLiteral("genderFemale")},
        {QStringLiteral("male"), QStringLiteral("genderMale")},
        {QStringLiteral("other"), QStringLiteral("genderOther")},
        {QStringLiteral("prefer_not_to_say"), QStringLiteral("genderPreferNotToSay")},
    };
    return list;
}

// The order matters: the nationality is set before the form is built, as the identity field
// depends on it, and the account's texts go in before the form is placed, so that the first _apply
// sees them.
ProfileCompletionScreen::ProfileCompletionScreen(bool onboarding, QWidget* parent)
    : QWidget(parent)
    , _onboarding(onboarding) {
    // Read once: the form never reloads the account while it is open.
    const std::optional<AccountProfile>& account = SessionScope::read(this).account();
    _birthDateValue = account ? account->birthDate() : QString();
    _nationality = account && !account->nationality().isEmpty() ? account->nationality()
                                                                : QStringLiteral("IR");
    if (account) {
        // A stored gender that is not in the list leaves the choice open, so the person has to
        // pick one before saving.
        for (const auto& [key, label] : genders())
            if (key == account->gender())
                _gender = key;
    }
    _buildForm();
    if (account) {
        _firstName->setText(account->firstName());
        _lastName->setText(account->lastName());
        _city->setText(account->city());
        _occupation->setText(account->occupation());
        _nationalId->setText(account->nationalId());
        _birthDate->setText(account->birthDate());
    }
    _placeForm();
    rebuild();
}

// --- Following the session ---

void ProfileCompletionScreen::rebuild() {
    SessionScope::of(this); // the interface language
    _followLanguage();
}

// A language change can arrive here before the form exists, and both this and rebuild can report
// the same one; _followLanguage drops the repeat.
void ProfileCompletionScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange && _form)
        _followLanguage();
}

void ProfileCompletionScreen::_followLanguage() {
    const QString language = AppStrings::of(this).languageCode();
    if (_shownLanguage == language)
        return;
    // The constructor has just built the form in this language, so the first call notes the
    // language without building it twice.
    const bool first = !_shownLanguage.has_value();
    _shownLanguage = language;
    if (!first) {
        // Every text of the form in the new language; the values stay.
        _buildForm();
        _placeForm();
    }
    // The text carried over is still in the former language's form, so it is written anew from the
    // ISO value, which does not depend on the language.
    if (_parseDate(_birthDateValue))
        _showBirthDate();
    _apply();
}

// --- Building ---

void ProfileCompletionScreen::_buildForm() {
    const AppStrings strings = AppStrings::of(this);
    // On the first call there is no old form and nothing is carried. Later the texts have to be
    // read here, before the field pointers are moved to the new widgets.
    QWidget* old = _form;
    const auto carried = [old](MivoTextField* field) {
        return old && field ? std::optional<QString>(field->text()) : std::nullopt;
    };
    const std::optional<QString> firstName = carried(_firstName);
    const std::optional<QString> lastName = carried(_lastName);
    const std::optional<QString> birthDate = carried(_birthDate);
    const std::optional<QString> city = carried(_city);
    const std::optional<QString> occupation = carried(_occupation);
    const std::optional<QString> nationalId = carried(_nationalId);

    _form = new QWidget(this);
    _form->hide(); // until it has its place
    auto* column = new QVBoxLayout(_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _pairs.clear();
    _groupTitles.clear();

    _title = new DirectedText(strings.text(_onboarding ? QStringLiteral("profileIntroTitle")
                                                       : QStringLiteral("updateDetails")),
                              mivoDisplay(this, 36), _form);
    _title->setHeading(true);
    column->addWidget(_title);
    column->addSpacing(8);
    _lead = new DirectedText(strings.text(_onboarding ? QStringLiteral("profileIntroBody")
                                                      : QStringLiteral("profileEditBody")),
                             MivoText::body().withColor(MivoColors::muted), _form);
    column->addWidget(_lead);

    const auto textField = [&](const QString& label, Qt::InputMethodHints hints) {
        auto* field = new MivoTextField(1, 1, _form);
        field->setLabel(label);
        field->setMaxLength(nameLimit);
        field->editor()->setInputMethodHints(hints);
        connect(field, &MivoTextField::textEdited, this, [this] { _apply(); });
        // Enter moves on to the next field, as the keyboard's next action does.
        connect(field, &MivoTextField::submitted, this, [this] { focusNextChild(); });
        return field;
    };
    const auto addGroup = [&](const QString& text) {
        column->addSpacing(32);
        DirectedText* title = groupTitle(_form);
        title->setText(text);
        _groupTitles.append(title);
        column->addWidget(title);
        column->addSpacing(14);
    };
    const auto addPair = [&](QWidget* first, QWidget* second, bool last) {
        auto* pair = new profile::FormPair(first, second, _form);
        _pairs.append(pair);
        column->addWidget(pair);
        if (!last)
            column->addSpacing(20);
    };

    addGroup(strings.text(QStringLiteral("profileGroupWho")));
    _firstName = textField(strings.text(QStringLiteral("firstName")), Qt::ImhNoPredictiveText);
    // The page's entry, past the language switch above the form.
    mivoSetEntry(_firstName->editor());
    _lastName = textField(strings.text(QStringLiteral("lastName")), Qt::ImhNoPredictiveText);
    addPair(_firstName, _lastName, true);

    addGroup(strings.text(QStringLiteral("profileGroupAbout")));
    _birthDate = new MivoTextField(1, 1, _form);
    _birthDate->setLabel(strings.text(QStringLiteral("dateOfBirth")));
    _birthDate->setHint(strings.text(QStringLiteral("chooseDate")));
    _birthDate->setTrailingIcon(MivoIcon::calendar, MivoColors::muted);
    // The date cannot be typed: a tap opens the picker, and _birthDateValue keeps the value while
    // the field only shows it.
    _birthDate->setReadOnly(true);
    _birthDate->setTapAction(true);
    connect(_birthDate, &MivoTextField::tapped, this, [this] {
        if (!_busy) {
            // The task starts at once and runs on without its handle; _chooseBirthDate guards
            // itself against the screen going away.
            [[maybe_unused]] QCoro::Task<> chosen = _chooseBirthDate();
        }
    });
    _genderSelect = new MivoSelect(strings.text(QStringLiteral("gender")),
                                   strings.text(QStringLiteral("chooseOption")), _form);
    QList<MivoChoiceOption> genderOptions;
    for (const auto& [key, label] : genders())
        genderOptions.append({key, strings.text(label)});
    _genderSelect->setOptions(genderOptions);
    connect(_genderSelect, &MivoSelect::changed, this,
            [this](const QVariant& value) { setGender(value.toString()); });
    addPair(_birthDate, _genderSelect, false);
    _city = textField(strings.text(QStringLiteral("city")), Qt::ImhNoPredictiveText);
    _occupation = textField(strings.text(QStringLiteral("occupation")), Qt::ImhNone);
    addPair(_city, _occupation, true);

    addGroup(strings.text(QStringLiteral("profileGroupIdentity")));
    _nationalitySelect = new MivoSelect(strings.text(QStringLiteral("nationality")),
                                        strings.text(QStringLiteral("chooseOption")), _form);
    QList<MivoChoiceOption> countryOptions;
    for (const auto& [code, label] : nationalities())
        countryOptions.append({code, strings.text(label)});
    _nationalitySelect->setOptions(countryOptions);
    connect(_nationalitySelect, &MivoSelect::changed, this,
            [this](const QVariant& value) { setNationality(value.toString()); });
    _nationalId = new MivoTextField(1, 1, _form);
    // The number runs left to right in each interface language, also where the form around it is
    // mirrored.
    _nationalId->setTextDirection(Qt::LeftToRight);
    _nationalId->setTextAlignment(Qt::AlignLeft);
    connect(_nationalId, &MivoTextField::textEdited, this, [this] { _apply(); });
    // This is the last field, so Enter saves instead of moving on.
    connect(_nationalId, &MivoTextField::submitted, this, [this] { _save(); });
    addPair(_nationalitySelect, _nationalId, true);
    _configureIdField();

    column->addSpacing(28);
    _notice = new MivoNotice(MivoIcon::alertCircle, QString(), true, nullptr, _form);
    column->addWidget(_notice);
    column->addSpacing(16);
    _saveButton = new MivoButton(strings.text(_onboarding ? QStringLiteral("saveAndContinue")
                                                          : QStringLiteral("saveProfile")),
                                 MivoButtonKind::primary, _form);
    _saveButton->setExpand(true);
    connect(_saveButton, &MivoButton::tapped, this, &ProfileCompletionScreen::_save);
    column->addWidget(_saveButton);

    // Edit mode has no such line, and after a rebuild the old pointer would lead into the dropped
    // form.
    _signedInAs = nullptr;
    if (_onboarding) {
        column->addSpacing(24);
        const std::optional<AccountProfile>& account = SessionScope::read(this).account();
        _signedInAs = new profile::SignedInAs(account ? account->phone() : QString(), _form);
        connect(_signedInAs, &profile::SignedInAs::signOutRequested, this, [this] {
            // The session's new phase takes the page away; nothing runs here afterwards.
            [[maybe_unused]] QCoro::Task<> out = SessionScope::read(this).signOut();
        });
        column->addWidget(_signedInAs);
    }
    column->addStretch(1);

    // The texts are carried all together or not at all, so testing one is enough. Gender and
    // nationality live in members and come back through _apply.
    if (firstName) {
        _firstName->setText(*firstName);
        _lastName->setText(*lastName);
        _birthDate->setText(*birthDate);
        _city->setText(*city);
        _occupation->setText(*occupation);
        _nationalId->setText(*nationalId);
    }
    if (old)
        dropLater(old);
}

// Runs for a new form and after each change of nationality. An Iranian code is limited to 10
// digits; other documents may have 20 characters of ASCII letters, digits and hyphens.
void ProfileCompletionScreen::_configureIdField() {
    const AppStrings strings = AppStrings::of(this);
    const bool iran = isIran(_nationality);
    _nationalId->setLabel(
        strings.text(iran ? QStringLiteral("nationalCode") : QStringLiteral("idNumber")));
    _nationalId->setNote(
        strings.text(iran ? QStringLiteral("nationalCodeHelp") : QStringLiteral("idNumberHelp")));
    _nationalId->setFormatters({MivoLatinDigitsFormatter(), allowOnly(iran)}, iran ? 10 : 20);
    _nationalId->editor()->setInputMethodHints(
        iran ? Qt::ImhDigitsOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText
             : Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
}

void ProfileCompletionScreen::_placeForm() {
    if (!_onboarding) {
        _form->show();
        auto* view = new MivoScrollView(new MivoPage(_form, formWidthEdit));
        view->setPadding(editPadding);
        MivoScreenOptions options = MivoScreenOptions::page(MivoDest::account);
        options.title = AppStrings::of(this).text(QStringLiteral("yourProfile"));
        options.showBack = true;
        options.maxWidth = 720;
        // The frame and the layout around it are made once. After a language change just the
        // options, with the translated title, and the body are replaced, as a widget can hold only
        // one layout.
        if (_frame) {
            _frame->setOptions(options);
            _frame->setBody(view);
        } else {
            _frame = new MivoScreen(view, options, this);
            auto* fill = new QVBoxLayout(this);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(_frame);
        }
        _stackPairs();
        return;
    }
    // The choice between the narrow and the wide page needs a width. Without one the flag stays
    // false and the first resizeEvent lays the page out.
    _laidOut = false;
    if (width() > 0)
        _layOut();
}

void ProfileCompletionScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!_onboarding) {
        _stackPairs();
        return;
    }
    const bool wide = width() >= wideFrom;
    // Only a first layout or crossing wideFrom builds a new page; other sizes just stretch the
    // present one.
    if (!_laidOut || wide != _wide) {
        _wide = wide;
        _layOut();
    }
    // The onboarding screen has no layout of its own, so the page has to be given its size by
    // hand.
    if (_page)
        _page->setGeometry(rect());
}

// A width of 559 stacks the pairs and 560 does not. A width of 0, before the screen has a size,
// counts as wide.
void ProfileCompletionScreen::_stackPairs() {
    // Side by side in the frame; stacked only where two fields would not fit their texts.
    const bool stacked = width() > 0 && width() < editStackedBelow;
    for (profile::FormPair* pair : _pairs)
        pair->setStacked(stacked);
}

void ProfileCompletionScreen::paintEvent(QPaintEvent*) {
    if (_onboarding)
        QPainter(this).fillRect(rect(), MivoColors::ink);
}

// Builds the page around the form for the present width. The form itself is kept, with its texts
// and connections, and only changes its parent.
void ProfileCompletionScreen::_layOut() {
    _laidOut = true;
    _wide = width() >= wideFrom;
    const AppStrings strings = AppStrings::of(this);
    // The form moves to the new page; the rest of the old one goes.
    _form->setParent(this);
    // The form has to be out of the page by now, or it would be deleted along with it.
    if (_page)
        dropLater(_page);
    // Both point into the page that goes; cleared, they keep _apply from writing to the old card.
    _card = nullptr;
    _cardField = nullptr;

    _page = new QWidget(this);
    _page->setGeometry(rect());
    _languageLink = makeLanguageSwitch(this);
    const QMargins safe = mivoSafeInsets(this);
    for (profile::FormPair* pair : _pairs)
        pair->setStacked(!_wide);
    _title->setStyle(mivoDisplay(this, _wide ? 36 : 30));

    if (_wide) {
        auto* row = new QHBoxLayout(_page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* start = new QWidget(_page);
        auto* column = new QVBoxLayout(start);
        // At least 24 from the top, or 8 below the safe area: an inset of 30 gives 38.
        column->setContentsMargins(0, std::max(safe.top() + 8, 24), 0, 0);
        column->setSpacing(0);
        _languageLink->setParent(start);
        auto* linkRow = new QHBoxLayout;
        linkRow->setContentsMargins(32, 0, 32, 0);
        linkRow->addStretch(1);
        linkRow->addWidget(_languageLink);
        column->addLayout(linkRow);
        auto* view = new MivoScrollView(new MivoPage(_form, formWidthOnboarding), start);
        view->setPadding(QMargins(32, 16, 32, 48));
        column->addWidget(view, 1);
        // Stretch 6 against 5 splits a width of 1100 into about 600 for the form and 500 for the
        // panel.
        row->addWidget(start, 6);

        auto* end = new QWidget(_page);
        auto* endColumn = new QVBoxLayout(end);
        endColumn->setContentsMargins(16, 16, 16, 16);
        _cardField = new profile::CardField(strings.text(QStringLiteral("appName")), {}, end);
        endColumn->addWidget(_cardField);
        row->addWidget(end, 5);
        _card = _cardField->card();
    } else {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* top = new QHBoxLayout;
        top->addWidget(new MivoLockup(strings.text(QStringLiteral("appName")), 40, content), 0,
                       Qt::AlignLeading | Qt::AlignVCenter);
        top->addStretch(1);
        _languageLink->setParent(content);
        top->addWidget(_languageLink, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        column->addLayout(top);
        column->addSpacing(20);
        _card = new profile::StudentCard({.compact = true}, content);
        column->addWidget(_card);
        column->addSpacing(28);
        _form->setParent(content);
        column->addWidget(_form);
        auto* view = new MivoScrollView(new MivoPage(content, formWidthOnboarding), _page);
        // Given as a function, so the safe area is read from the context each time the view calls
        // it instead of being fixed here.
        view->setPadding([](QWidget* context) {
            const QMargins insets = mivoSafeInsets(context);
            return QMargins(20 + insets.left(), std::max(insets.top() + 8, 24), 20 + insets.right(),
                            40 + insets.bottom());
        });
        auto* fill = new QVBoxLayout(_page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(view);
    }
    // Moving a widget to another parent hides it, so the form has to be shown again.
    _form->show();
    _page->show();
    _apply();
}

// --- State to elements ---

QString ProfileCompletionScreen::_trimmed(MivoTextField* field) const {
    return field->text().trimmed();
}

// Counts up to 8: four texts, the identity number, the date, the gender and the nationality. As
// the nationality starts filled, an otherwise empty form counts 1.
int ProfileCompletionScreen::_filled() const {
    int filled = 0;
    for (MivoTextField* field : {_firstName, _lastName, _city, _occupation})
        filled += _trimmed(field).isEmpty() ? 0 : 1;
    // An identity number counts once it is one the form would send.
    filled += _idError(_nationality, _nationalId->text(), true) ? 0 : 1;
    filled += _birthDateValue.isEmpty() ? 0 : 1;
    filled += _gender ? 1 : 0;
    filled += _nationality.isEmpty() ? 0 : 1;
    return filled;
}

// Writes the whole state to the widgets. Errors for empty fields wait for the first try to save;
// from then on they come and go with each edit, because _submitted is not set back.
void ProfileCompletionScreen::_apply() {
    const AppStrings strings = AppStrings::of(this);
    const auto required = [&](MivoTextField* field) -> std::optional<QString> {
        if (_submitted && _trimmed(field).isEmpty())
            return strings.text(QStringLiteral("requiredField"));
        return std::nullopt;
    };
    for (MivoTextField* field : {_firstName, _lastName, _birthDate, _city, _occupation})
        field->setError(required(field));
    _genderSelect->setError(_submitted && !_gender ? std::optional<QString>(strings.text(
                                                         QStringLiteral("chooseOption")))
                                                   : std::nullopt);
    _genderSelect->setSelected(_gender ? QVariant(*_gender) : QVariant());
    _nationalitySelect->setSelected(_nationality);

    const std::optional<QString> idError = _idError(_nationality, _nationalId->text(), _submitted);
    _nationalId->setError(idError ? std::optional<QString>(strings.text(*idError)) : std::nullopt);
    // The check mark needs a valid Iranian code; a document number of another country gets none,
    // even when it would be accepted.
    const bool checked = isIran(_nationality) && isValidIranianNationalCode(_nationalId->text());
    _nationalId->setTrailingIcon(checked ? std::optional(MivoIcon::circleCheck) : std::nullopt,
                                 MivoColors::teal);

    // The text fields are not disabled here during a save; the request has its own copy of their
    // values, made in _save.
    for (QWidget* input :
         std::initializer_list<QWidget*>{_birthDate, _genderSelect, _nationalitySelect})
        input->setEnabled(!_busy);
    _notice->setVisible(_error.has_value());
    if (_error)
        _notice->setText(*_error);
    _saveButton->setLoading(_busy);
    if (_signedInAs)
        _signedInAs->setBusy(_busy);

    const QDate today = Clock::now().date();
    const profile::StudentCard::Inputs card{.firstName = _trimmed(_firstName),
                                            .lastName = _trimmed(_lastName),
                                            .city = _trimmed(_city),
                                            .occupation = _trimmed(_occupation),
                                            .age = _age(_birthDateValue, today),
                                            .done = _filled(),
                                            .total = fieldCount,
                                            .compact = !_wide};
    // The wide page goes through CardField, which also updates the greeting. The edit mode lays
    // out neither, so nothing is passed on.
    if (_cardField)
        _cardField->setInputs(card);
    else if (_card)
        _card->setInputs(card);
}

// Gives a text key, or nothing while there is no fault to show. A code of full length that fails
// the check is reported at once, as it cannot become right by typing on; a shorter one is left
// alone until the form is submitted. After that an empty field, a wrong code and a wrong document
// number each give their own key.
std::optional<QString> ProfileCompletionScreen::_idError(const QString& nationality,
                                                         const QString& text, bool submitted) {
    const QString trimmed = text.trimmed();
    const bool iran = isIran(nationality);
    if (iran && normalizeNationalId(trimmed).size() == 10 && !isValidIranianNationalCode(trimmed))
        return QStringLiteral("invalidNationalCode");
    if (!submitted)
        return std::nullopt;
    if (trimmed.isEmpty())
        return QStringLiteral("requiredField");
    if (iran && !isValidIranianNationalCode(trimmed))
        return QStringLiteral("invalidNationalCode");
    if (!iran && !isValidDocumentNumber(trimmed))
        return QStringLiteral("invalidIdNumber");
    return std::nullopt;
}

// --- Choices ---

void ProfileCompletionScreen::setNationality(const QString& code) {
    // A number of the one kind does not fit the other: from IR to AF the field is emptied, from AF
    // to IQ it is kept. The test has to run before _nationality changes.
    if (isIran(code) != isIran(_nationality))
        _nationalId->setText(QString());
    _nationality = code;
    _configureIdField();
    _apply();
}

void ProfileCompletionScreen::setGender(const QString& key) {
    _gender = key;
    _apply();
}

// --- Date of birth ---

std::optional<QDate> ProfileCompletionScreen::_parseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (!date.isValid()) {
        // An instant: its day as written.
        const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
        if (moment.isValid())
            date = moment.date();
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Without a stored date the picker opens 18 years back. On 29 February 2028 that is 1 February
// 2010 plus 28 days, 1 March 2010, where 29 February 2010 would be an invalid date.
QDate ProfileCompletionScreen::_initialBirthDate(const QString& stored, QDate today) {
    if (const std::optional<QDate> date = _parseDate(stored))
        return *date;
    // Day one of the month, then forward: 29 February of a common year is 1 March.
    return QDate(today.year() - 18, today.month(), 1).addDays(today.day() - 1);
}

// Fixed widths and plain digits whatever the language: 9 May 2001 gives "2001-05-09", which
// _parseDate reads back.
QString ProfileCompletionScreen::_formatIsoDate(QDate date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<int> ProfileCompletionScreen::_age(const QString& stored, QDate today) {
    const std::optional<QDate> birth = _parseDate(stored);
    if (!birth)
        return std::nullopt;
    // The plain difference is one too high until the birthday comes round: born on 10 September
    // 2000, on 9 September 2024 it gives 24, less one is 23. A date in the future ends below zero
    // and counts as no age, while 0 is a valid one.
    int years = today.year() - birth->year();
    if (today.month() < birth->month() ||
        (today.month() == birth->month() && today.day() < birth->day()))
        --years;
    if (years < 0)
        return std::nullopt;
    return years;
}

void ProfileCompletionScreen::_showBirthDate() {
    const AppStrings strings = AppStrings::of(this);
    const std::optional<QDate> date = _parseDate(_birthDateValue);
    if (!date)
        return;
    _birthDate->setText(dateText(strings, *date));
}

QCoro::Task<> ProfileCompletionScreen::_chooseBirthDate() {
    // The screen can be destroyed while the picker is open. After the await no member may be
    // touched until this pointer has been tested.
    const QPointer<ProfileCompletionScreen> self(this);
    const AppStrings strings = AppStrings::of(this);
    const QDate today = Clock::now().date();
    const QDate initial = _initialBirthDate(_birthDateValue, today);
    const bool jalali = strings.languageCode() == QLatin1String("fa");
    const QStringList jalaliMonths = strings.list(QStringLiteral("jalaliMonths"));
    const QStringList gregorianMonths = strings.list(QStringLiteral("gregorianMonths"));
    std::function<QString(int)> digits = [strings](int value) { return strings.number(value); };
    const QString title = strings.text(QStringLiteral("selectDateOfBirth"));
    const QString confirm = strings.text(QStringLiteral("confirm"));
    // From 1900 to today, so no future birth date can be picked.
    const QDate first(1900, 1, 1);
    const std::optional<QDate> picked = co_await showMivoDatePicker(
        this, title, confirm, first, today, initial, jalali, jalaliMonths, gregorianMonths, digits);
    // A picker closed without a choice leaves the former date and notice as they were.
    if (!self || !picked)
        co_return;
    _birthDateValue = _formatIsoDate(*picked);
    _showBirthDate();
    _error.reset();
    _apply();
}

// --- Saving ---

bool ProfileCompletionScreen::_complete() const {
    // Has to agree with the errors _apply shows after submitting. A rule added only here would
    // stop the save with no field marked and nothing for _enterFirstError to find.
    for (MivoTextField* field : {_firstName, _lastName, _birthDate, _city, _occupation})
        if (_trimmed(field).isEmpty())
            return false;
    if (!_gender || _birthDateValue.isEmpty() || _nationality.isEmpty())
        return false;
    const QString id = _trimmed(_nationalId);
    return isIran(_nationality) ? isValidIranianNationalCode(id) : isValidDocumentNumber(id);
}

// The order counts: _submitted is set before _apply so that missing fields show their errors, and
// _enterFirstError reads those errors. A second tap or Enter during a save ends at the first test.
void ProfileCompletionScreen::_save() {
    if (_busy)
        return;
    _submitted = true;
    _error.reset();
    _apply();
    if (!_complete()) {
        _enterFirstError();
        return;
    }
    _busy = true;
    _apply();

    const QString id = _trimmed(_nationalId);
    ProfileUpdate update;
    update.firstName = _trimmed(_firstName);
    update.lastName = _trimmed(_lastName);
    update.birthDate = _birthDateValue;
    update.city = _trimmed(_city);
    update.occupation = _trimmed(_occupation);
    update.gender = _gender.value_or(QString());
    update.nationality = _nationality;
    // An Iranian code goes out normalised, other numbers in capitals: "ab-12" is sent as "AB-12".
    update.nationalId = isIran(_nationality) ? normalizeNationalId(id) : id.toUpper();
    AppSession& session = SessionScope::read(this);
    runFor(
        this, saveProfile(QPointer<AppSession>(&session), update),
        [](ProfileCompletionScreen& screen) { screen._saved(); },
        [](ProfileCompletionScreen& screen, std::exception_ptr failure) {
            screen._failed(failure);
        });
}

void ProfileCompletionScreen::_enterFirstError() {
    // The keyboard goes to the first field that says what is missing, brought into sight, rather
    // than staying on the button as the errors push it down out of sight.
    for (QWidget* stop : mivoTabStops(this)) {
        // The outer loop follows the tab order, so the first stop with an error wins whatever the
        // order of these lists. The stop can be the editor inside a field, hence the test for an
        // ancestor.
        for (MivoTextField* field :
             {_firstName, _lastName, _birthDate, _city, _occupation, _nationalId}) {
            if (field->error() && (stop == field || field->isAncestorOf(stop))) {
                stop->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (_genderSelect->error() &&
            (stop == _genderSelect || _genderSelect->isAncestorOf(stop))) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Onboarding goes nowhere from here: saveProfile has already given the account to the session.
void ProfileCompletionScreen::_saved() {
    _busy = false;
    _apply();
    // Last: going back may take this screen away.
    if (!_onboarding)
        MivoNav::read(this).back();
}

// The typed values stay, so the person can try again. The notice goes with the next save or a
// newly picked date.
void ProfileCompletionScreen::_failed(std::exception_ptr failure) {
    _busy = false;
    _error = AppStrings::of(this).error(failure);
    _apply();
}

} // namespace mivo
