#pragma once

#include "l10n/app_strings.h"

#include <QWidget>

#include <exception>
#include <optional>

namespace mivo {

class CoreApi;
class DirectedText;
class MivoButton;
class MivoOtpField;

// The second step of deleting the account: the 6-digit code the service sent to the learner.
// The sixth digit, or the delete button, sends the deletion; the dialog closes with true once the
// service has deleted the account, or with false when the learner keeps it. While the deletion
// request runs it cannot be closed, so that a deletion already sent is always reported. A wrong
// code shows its message under the field and keeps the code for correcting.
class DeletionCodeDialog : public QWidget {
    Q_OBJECT

public:
    DeletionCodeDialog(CoreApi& api, const AppStrings& strings, QWidget* parent = nullptr);

    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    MivoOtpField* codeField() const { return _field; }
    MivoButton* keepButton() const { return _keep; }
    MivoButton* deleteButton() const { return _delete; }

    // Sends the deletion with the typed code; ignored unless the code has 6 digits and no request
    // runs.
    void _confirm();

private:
    void _keepAccount();
    void _failed(std::exception_ptr failure);
    void _apply();

    CoreApi& _api;
    AppStrings _strings;
    bool _busy = false;
    std::optional<QString> _error;
    MivoOtpField* _field;
    DirectedText* _errorText;
    MivoButton* _keep = nullptr;
    MivoButton* _delete = nullptr;
};

} // namespace mivo
