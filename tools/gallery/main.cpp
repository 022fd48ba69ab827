// The kit gallery: every element of the kit in Persian (right to left) beside English.
//   mivo_gallery                       shows the gallery in a window
//   mivo_gallery --screenshot FILE     renders it offscreen and saves a PNG

#include "gallery_page.h"
#include "ui/kit/mivo_scroll_view.h"
#include "ui/mivo_colors.h"
#include "ui/motion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace mivo;

namespace {

QWidget* newGallery() {
    auto* gallery = new QWidget;
    QPalette palette = gallery->palette();
    palette.setColor(QPalette::Window, MivoColors::ink);
    gallery->setPalette(palette);
    gallery->setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(gallery);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(new GalleryPage(QLocale(QLocale::Persian, QLocale::Iran)));
    columns->addWidget(new GalleryPage(QLocale(QLocale::English)));
    return gallery;
}

} // namespace

int main(int argc, char** argv) {
    // A screenshot needs no display.
    const bool screenshot = QByteArrayView(argc > 1 ? argv[1] : "") == "--screenshot";
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The kit gallery"));
    parser.addHelpOption();
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Save a PNG of the gallery."),
                                              QStringLiteral("file"));
    parser.addOption(screenshotOption);
    parser.process(application);

    // A still picture shows every entrance at its end.
    if (parser.isSet(screenshotOption))
        MivoMotion::setReduced(true);
    QWidget* gallery = newGallery();
    // Texts wrap: the height follows from the width.
    const int width = std::max(1440, gallery->sizeHint().width());
    gallery->resize(width, gallery->heightForWidth(width));
    if (parser.isSet(screenshotOption)) {
        gallery->show();
        // Let the previews' dialogs, sheets and toasts finish opening: the first paint of the
        // whole gallery may take longer than their transitions.
        QEventLoop settling;
        QTimer::singleShot(600, &settling, &QEventLoop::quit);
        settling.exec();
        const QString file = parser.value(screenshotOption);
        const bool saved = gallery->grab().save(file);
        std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
        delete gallery;
        // The previews' dialog and sheet tasks end from the event loop once their frames go.
        QCoreApplication::sendPostedEvents();
        return saved ? 0 : 1;
    }

    MivoScrollView window(gallery);
    QPalette ink = window.palette();
    ink.setColor(QPalette::Window, MivoColors::ink);
    window.setPalette(ink);
    window.setAutoFillBackground(true);
    window.setWindowTitle(QStringLiteral("Mivo kit gallery"));
    window.resize(1440, 900);
    window.show();
    return QApplication::exec();
}
