#pragma once

#include "l10n/notification_texts.h"
#include "services/records/app_notification.h"
#include "services/records/badge_item.h"
#include "ui/kit/mivo_badge_medal.h"
#include "ui/kit/mivo_pressable.h"
#include "ui/mivo_icon.h"

#include <QPointer>

#include <optional>

namespace mivo {

class MivoAnimatedValue;
class MivoTextPainter;

// Marks every notification read, from the notifications page or the Learn tab's panel; says so
// in a toast when the service refuses.
void markAllReadFrom(QWidget* context);

// Tells screen readers that a notification row is unread (its dot and brighter surface are seen
// only), in the row's language: on every change of the row's state or language.
void describeUnread(MivoPressable& row, bool unread);

// One row of the notifications page: a leading mark (the earned badge's medal for a badge
// notification whose badge is known, else a circle tinted in the tone with the tone's glyph), the
// title with the age after it and the body below, and a dot in the tone at the end while unread.
// Unread rows stand on the raised surface, read ones on a darker one that lightens under the
// mouse. The row is one button for screen readers, labelled with its title and body and described
// as unread while it is.
class FeedRow : public MivoPressable {
    Q_OBJECT

public:
    static constexpr int medalSize = 52;

    // `age` may be empty: no age is shown.
    FeedRow(AppNotification notification, NotificationView view, QString age,
            std::optional<BadgeItem> badge, QWidget* parent = nullptr);

    const AppNotification& notification() const { return _notification; }
    const NotificationView& view() const { return _view; }
    const QString& age() const { return _age; }
    const std::optional<BadgeItem>& badge() const { return _badge; }
    bool isUnread() const { return !_notification.readAt(); }
    void setInputs(AppNotification notification, NotificationView view, QString age,
                   std::optional<BadgeItem> badge);

    // The medal, for a row with a badge.
    MivoBadgeMedal* medal() const { return _medal; }
    // The places of the mark, the title and the end dot (empty once read), mirrored by the
    // direction.
    QRectF markRect() const;
    QRectF titleRect() const;
    QRectF dotRect() const;
    // The glyph in the tone circle of a row without a medal.
    static MivoIcon toneGlyph(NotificationTone tone);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintContent(QPainter& painter, const MivoPressState& state) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout;

    Layout _layout(qreal width) const;
    MivoTextPainter _title() const;
    MivoTextPainter _body() const;
    void _restyle();
    void _placeMedal();

    AppNotification _notification;
    NotificationView _view;
    QString _age;
    std::optional<BadgeItem> _badge;
    QPointer<MivoBadgeMedal> _medal;
    MivoAnimatedValue* _fill;
};

} // namespace mivo
