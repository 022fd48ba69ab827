#pragma once

#include <QWidget>

#include <optional>

namespace mivo {

class AccountSettingRow;
class AppStrings;
class AccountProfile;
class DirectedText;
class MivoAvatar;
class MivoScreen;
class UpdateController;

// The learner's account and settings: who is signed in, then cards of rows for the plan, the
// profile, the interface language, the application's update (where the system can update
// itself), the about page, signing out and deleting the account. Deleting asks first, has the
// service send a one-time code and takes it in a dialog; a deleted account is signed out.
class AccountScreen : public QWidget {
    Q_OBJECT

public:
    explicit AccountScreen(QWidget* parent);

    // Follows the session and the updater.
    void rebuild();

    bool isBusy() const { return _busy; }
    MivoScreen* frame() const { return _frame; }
    const std::optional<QString>& appVersion() const { return _appVersion; }
    // The header's parts.
    MivoAvatar* avatar() const { return _avatar; }
    DirectedText* nameText() const { return _name; }
    // The phone as the header shows it (digits of the interface language); empty for none.
    QString shownPhone() const;
    DirectedText* versionText() const { return _versionText; }
    // The rows; the update row is none where the system cannot update itself.
    AccountSettingRow* planRow() const { return _plan; }
    AccountSettingRow* profileRow() const { return _profile; }
    AccountSettingRow* languageRow() const { return _language; }
    AccountSettingRow* updateRow() const { return _update; }
    AccountSettingRow* aboutRow() const { return _about; }
    AccountSettingRow* signOutRow() const { return _signOutRow; }
    AccountSettingRow* deleteRow() const { return _delete; }

    // The update row's end text for the updater's state; empty for none.
    static QString _updateValue(const AppStrings& strings, const UpdateController& updates);
    // The name the header shows: first and last name, else the display name, else the
    // "yourProfile" text.
    static QString _displayName(const AppStrings& strings, const AccountProfile& account);
    // The avatar's initial: the first character as a reader sees it, upper-cased.
    static std::optional<QString> _initial(const QString& name);

    void _updateTapped();
    void _chooseLanguage();
    void _signOut();
    void _deleteAccount();
    // Sets busy, which disables every row.
    void _setBusy(bool busy);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyFrame();

    bool _busy = false;
    std::optional<QString> _appVersion;
    std::optional<QString> _shownInitial;
    MivoScreen* _frame = nullptr;
    QWidget* _header = nullptr;
    MivoAvatar* _avatar = nullptr;
    DirectedText* _name = nullptr;
    QWidget* _phone = nullptr;
    DirectedText* _versionText = nullptr;
    AccountSettingRow* _plan = nullptr;
    AccountSettingRow* _profile = nullptr;
    AccountSettingRow* _language = nullptr;
    AccountSettingRow* _update = nullptr;
    AccountSettingRow* _about = nullptr;
    AccountSettingRow* _signOutRow = nullptr;
    AccountSettingRow* _delete = nullptr;
};

} // namespace mivo
