#pragma once

#include "l10n/notification_texts.h"
#include "services/records/app_notification.h"
#include "ui/kit/mivo_pressable.h"

namespace mivo {

class MivoAnimatedValue;
class MivoTextPainter;

// One compact notification row: a small dot (the tone's colour while unread, a grey ring once
// read), the title above the body, and the age at the end when there is one. Unread rows stand
// on the raised surface; read ones are clear and half raised under the mouse. The row is one
// button for screen readers, labelled with its title and body; a tap is tapped().
class NotificationRow : public MivoPressable {
    Q_OBJECT

public:
    // `age` may be empty: no age is shown.
    NotificationRow(AppNotification notification, NotificationView view, QString age,
                    QWidget* parent = nullptr);

    const AppNotification& notification() const { return _notification; }
    const NotificationView& view() const { return _view; }
    const QString& age() const { return _age; }
    bool isUnread() const { return !_notification.readAt(); }
    void setInputs(AppNotification notification, NotificationView view, QString age);

    // The dot's and the age's places (the age's is empty without one), mirrored by the
    // direction.
    QRectF dotRect() const;
    QRectF ageRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintContent(QPainter& painter, const MivoPressState& state) override;

private:
    struct Layout;

    Layout _layout(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _body() const;
    void _restyle();

    AppNotification _notification;
    NotificationView _view;
    QString _age;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
