// The gallery's overlays: each preview frame hosts an overlay of its own, so that a dialog, a
// sheet and a toast show open inside it.

#include "gallery_page.h"
#include "l10n/app_strings.h"
#include "ui/kit/mivo_choice_sheet.h"
#include "ui/kit/mivo_context_menu.h"
#include "ui/kit/mivo_dialog_body.h"
#include "ui/kit/mivo_dialogs.h"
#include "ui/kit/mivo_overlay.h"
#include "ui/kit/mivo_toast.h"
#include "ui/mivo_colors.h"

#include <QBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace mivo {

namespace {

// A small stand-in window: a page background with a thin outline.
class PreviewFrame : public QWidget {
public:
    explicit PreviewFrame(QSize size) {
        setFixedSize(size);
        new MivoOverlay(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), MivoColors::ink);
        painter.setPen(MivoColors::line);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

void GalleryPage::_addOverlays() {
    QBoxLayout* section =
        _section(_pick(u"پنجره‌ها، برگه‌ها و پیام‌ها"_s,
                       u"Dialogs, sheets and toasts"_s));
    QBoxLayout* row = _row(section);
    auto* dialogFrame = new PreviewFrame(QSize(330, 420));
    auto* sheetFrame = new PreviewFrame(QSize(330, 420));
    row->addWidget(dialogFrame);
    row->addWidget(sheetFrame);
    row->addStretch();

    const QString cancel = _pick(u"انصراف"_s, u"Cancel"_s);
    auto* body = new MivoDialogBody(
        _pick(u"ترک دوره"_s, u"Leave course"_s),
        _pick(u"پیشرفت شما در این دوره حفظ می‌شود."_s,
              u"Your progress in this course is kept."_s),
        mivoDialogActions(
            cancel, _pick(u"ترک دوره"_s, u"Leave"_s), [] {}, [] {}));
    // The tasks run on by themselves; the gallery wants no result.
    showMivoDialog<bool>(dialogFrame, body);
    showMivoToast(dialogFrame, _pick(u"نشانک ذخیره شد."_s, u"Bookmark saved."_s));

    QList<MivoChoiceOption> languages;
    for (const QString& name : {_pick(u"فارسی"_s, u"Persian"_s), _pick(u"انگلیسی"_s, u"English"_s),
                                _pick(u"سوئدی"_s, u"Swedish"_s), _pick(u"آلمانی"_s, u"German"_s)})
        languages.append({name, name});
    showMivoChoice(sheetFrame, languages, languages[2].value, _pick(u"زبان"_s, u"Language"_s));

    QList<MivoMenuItem> items;
    for (const MivoMenuItemType type : {MivoMenuItemType::cut, MivoMenuItemType::copy,
                                        MivoMenuItemType::paste, MivoMenuItemType::selectAll})
        items.append({type, QString(), nullptr});
    _addAtStart(section, new MivoContextMenu(this, items, Qt::Widget));
}

} // namespace mivo
