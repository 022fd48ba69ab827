/*
 * Takes the typed code, sends it with the deletion request and turns the answer into a closed
 * dialog or an error message. The state is _busy and _error: _confirm and _failed change them and
 * then call _apply, the one place that copies them to the field, the message and the buttons. A
 * new state or outcome has to go the same way, or the widgets keep showing the old one.
 */
#include "screens/deletion_code_dialog.h"

#include "services/core_api.h"
#include "services/core_api_exception.h"
#include "ui/kit/directed_text.h"
#include "ui/kit/mivo_button.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_otp_field.h"
#include "ui/mivo_colors.h"
#include "ui/mivo_text.h"
#include "ui/widget_task.h"

#include <QVBoxLayout>

namespace mivo {

namespace {

constexpr int codeLength = 6;

} // namespace

DeletionCodeDialog::DeletionCodeDialog(CoreApi& api, const AppStrings& strings, QWidget* parent)
    : QWidget(parent)
    , _api(api)
    , _strings(strings) {
    auto* extra = new QWidget;
    auto* column = new QVBoxLayout(extra);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    _field = new MivoOtpField(strings.text(QStringLiteral("confirmDeletion")), codeLength, extra);
    _field->setPersianDigits(strings.languageCode() == QLatin1String("fa"));
    _field->setAutofocus(true);
    // A completed code and the delete button both end in _confirm, whose own check of _busy keeps
    // the second of them from sending another request.
    connect(_field, &MivoOtpField::completed, this, &DeletionCodeDialog::_confirm);
    column->addWidget(_field, 0, Qt::AlignLeading);
    _errorText =
        new DirectedText(QString(), MivoText::small().withColor(MivoColors::danger), extra);
    _errorText->setLive(true);
    _errorText->hide();
    column->addWidget(_errorText);

    const QList<QWidget*> actions = mivoDialogActions(
        strings.text(QStringLiteral("keepAccount")), strings.text(QStringLiteral("deleteAccount")),
        [this] { _keepAccount(); }, [this] { _confirm(); });
    // The casts and indexes rely on the order of the labels given above: keep first, delete
    // second.
    _keep = static_cast<MivoButton*>(actions.value(0));
    _delete = static_cast<MivoButton*>(actions.value(1));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MivoDialogBody(strings.text(QStringLiteral("confirmDeletion")),
                                         strings.text(QStringLiteral("deletionCodeSent")), actions,
                                         extra));
}

void DeletionCodeDialog::_keepAccount() {
    // A deletion on its way is reported when it ends: the learner cannot walk away from it.
    if (_busy)
        return;
    MivoModalRoute::close(this, QVariant(false));
}

void DeletionCodeDialog::_confirm() {
    const QString code = _field->text();
    if (code.size() != codeLength || _busy)
        return;
    _busy = true;
    // The old message goes before the new attempt, so a second refusal is seen to be new.
    _error.reset();
    _apply();
    runFor(
        this, _api.deleteAccount(code),
        [](DeletionCodeDialog& dialog) { MivoModalRoute::close(&dialog, QVariant(true)); },
        [](DeletionCodeDialog& dialog, std::exception_ptr failure) { dialog._failed(failure); });
}

void DeletionCodeDialog::_failed(std::exception_ptr failure) {
    _busy = false;
    QString message = _strings.error(failure);
    // An exception_ptr can be looked into only by throwing it again. The general message stands
    // unless the service refused the code itself.
    try {
        std::rethrow_exception(failure);
    } catch (const CoreApiException& refused) {
        if (refused.code() == QStringLiteral("invalid_code"))
            message = _strings.text(QStringLiteral("errorInvalidCode"));
    } catch (...) {
    }
    _error = message;
    // This enables the field again, which has to come before setFocus, because a disabled widget
    // does not take the keyboard.
    _apply();
    _field->setFocus(); // for correcting the code
}

void DeletionCodeDialog::_apply() {
    _field->setEnabled(!_busy);
    _field->setError(_error.has_value(), _error.value_or(QString()));
    _errorText->setVisible(_error.has_value());
    _errorText->setText(_error.value_or(QString()));
    _keep->setEnabled(!_busy);
    _delete->setLoading(_busy);
}

} // namespace mivo
