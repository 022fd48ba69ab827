#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <optional>
#include <utility>

namespace mivo {

class AppStrings;
class DirectedText;
class MivoButton;
class MivoLink;
class MivoNotice;
class MivoScreen;
class MivoSelect;
class MivoTextField;

namespace profile {
class CardField;
class FormPair;
class SignedInAs;
class StudentCard;
} // namespace profile

// The one form in which learners state who they are. Onboarding: a full-window page of its own
// with a live preview card and a way to sign out; edit: inside the frame, above the account page.
// Both send the profile and hand the returned account to the session, which decides the phase.
class ProfileCompletionScreen : public QWidget {
    Q_OBJECT

public:
    // From this width on the onboarding page stands in two panes.
    static constexpr int wideFrom = 960;
    // The number of fields the preview card counts.
    static constexpr int fieldCount = 8;

    // The nationalities offered, in order, each with its label key.
    static const QList<std::pair<QString, QString>>& nationalities();
    // The genders offered, in order: value and label key.
    static const QList<std::pair<QString, QString>>& genders();

    ProfileCompletionScreen(bool onboarding, QWidget* parent);

    // Follows the session (the interface language).
    void rebuild();

    bool isOnboarding() const { return _onboarding; }
    bool isWide() const { return _wide; }
    bool isBusy() const { return _busy; }
    bool isSubmitted() const { return _submitted; }
    const std::optional<QString>& error() const { return _error; }
    const QString& nationality() const { return _nationality; }
    const std::optional<QString>& gender() const { return _gender; }
    // The date of birth as stored: yyyy-mm-dd.
    const QString& birthDateValue() const { return _birthDateValue; }

    MivoTextField* firstNameField() const { return _firstName; }
    MivoTextField* lastNameField() const { return _lastName; }
    MivoTextField* birthDateField() const { return _birthDate; }
    MivoTextField* cityField() const { return _city; }
    MivoTextField* occupationField() const { return _occupation; }
    MivoTextField* idField() const { return _nationalId; }
    MivoSelect* genderSelect() const { return _genderSelect; }
    MivoSelect* nationalitySelect() const { return _nationalitySelect; }
    MivoButton* saveButton() const { return _saveButton; }
    MivoNotice* notice() const { return _notice; }
    QWidget* form() const { return _form; }
    // Onboarding only (none in the edit mode or in the other arrangement).
    MivoLink* languageLink() const { return _languageLink; }
    profile::StudentCard* card() const { return _card; }
    profile::CardField* cardField() const { return _cardField; }
    profile::SignedInAs* signedInAs() const { return _signedInAs; }
    // Edit mode only.
    MivoScreen* frame() const { return _frame; }

    // Picks the nationality as the select does.
    void setNationality(const QString& code);
    // Picks the gender as the select does.
    void setGender(const QString& key);
    // Opens the date picker; a confirmed date is stored and shown.
    QCoro::Task<> _chooseBirthDate();
    void _save();

    // The number of the eight fields that hold something.
    int _filled() const;
    // The key of the identity number's error for the nationality and the text; none when there
    // is none.
    static std::optional<QString> _idError(const QString& nationality, const QString& text,
                                           bool submitted);
    // The date the picker starts at: the stored one when it parses, else 18 years before today
    // (a day the month lacks rolls over into the next month).
    static QDate _initialBirthDate(const QString& stored, QDate today);
    static std::optional<QDate> _parseDate(const QString& text);
    static QString _formatIsoDate(QDate date);
    // Whole years from the stored date to today; none when it does not parse or lies ahead.
    static std::optional<int> _age(const QString& stored, QDate today);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A new form in the interface language, holding the texts of the one it replaces.
    void _buildForm();
    // Puts the form in its place: the frame's body, or the onboarding page.
    void _placeForm();
    // The pairs of the edit mode by the width.
    void _stackPairs();
    // The onboarding page for the width: two panes, or one column.
    void _layOut();
    // The identity field's label, filters, help and keyboard for the nationality.
    void _configureIdField();
    // Brings the elements in line with the state.
    void _apply();
    void _followLanguage();
    void _showBirthDate();
    bool _complete() const;
    // A refused save: the first field with an error takes the keyboard.
    void _enterFirstError();
    void _saved();
    void _failed(std::exception_ptr failure);
    QString _trimmed(MivoTextField* field) const;

    bool _onboarding;
    QString _birthDateValue;
    QString _nationality;
    std::optional<QString> _gender;
    std::optional<QString> _shownLanguage;
    bool _busy = false;
    bool _submitted = false;
    std::optional<QString> _error;

    bool _wide = false;
    bool _laidOut = false;
    QWidget* _page = nullptr;
    QWidget* _form = nullptr;
    MivoScreen* _frame = nullptr;
    DirectedText* _title = nullptr;
    DirectedText* _lead = nullptr;
    QList<DirectedText*> _groupTitles;
    QList<profile::FormPair*> _pairs;
    MivoTextField* _firstName = nullptr;
    MivoTextField* _lastName = nullptr;
    MivoTextField* _birthDate = nullptr;
    MivoTextField* _city = nullptr;
    MivoTextField* _occupation = nullptr;
    MivoTextField* _nationalId = nullptr;
    MivoSelect* _genderSelect = nullptr;
    MivoSelect* _nationalitySelect = nullptr;
    MivoNotice* _notice = nullptr;
    MivoButton* _saveButton = nullptr;
    MivoLink* _languageLink = nullptr;
    profile::StudentCard* _card = nullptr;
    profile::CardField* _cardField = nullptr;
    profile::SignedInAs* _signedInAs = nullptr;
};

} // namespace mivo
