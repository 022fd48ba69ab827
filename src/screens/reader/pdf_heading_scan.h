#pragma once

#include "screens/reader/reader_panel.h"
#include "services/reading/heading.h"
#include "services/reading/page_text.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace mivo {

class PdfPageWorker;
class PreferenceStore;

// Where a found heading leads: the target of its contents entry.
struct PdfHeadingTarget {
    int page = 1;
    // The heading's top as a share of the page's height.
    double y = 0;
};

// Looks for the headings of an open PDF book the first time it is opened on this machine: the page
// worker reads the pages' lines one after the other and runs the detection once, all on its own
// thread (the interface only hears of the progress every few pages, which goes to the contents
// model), and the result is kept in the preferences under the book and its page count. A later
// opening reads the kept result. A scan that goes away before its end stores nothing and leaves
// the model as it is.
class PdfHeadingScan : public QObject {
    Q_OBJECT

public:
    // The worker, the preferences and the model must outlive the scan.
    PdfHeadingScan(PdfPageWorker* worker, int pageCount,
                   std::shared_ptr<PreferenceStore> preferences, QString bookId,
                   ContentsModel* model, QObject* parent = nullptr);
    ~PdfHeadingScan() override;

    // "mivo-pdf-headings-v5-" + book id + "-" + page count.
    static QString cacheKey(const QString& bookId, int pageCount);
    // One contents entry per heading: its text, page and level from 0, and where it stands as
    // a PdfHeadingTarget.
    static QList<ContentsItem> items(const QList<Heading>& headings);

    // Reads the kept result, or starts reading the pages.
    void start();
    bool isRunning() const { return _running; }

signals:
    // The headings are in the model (kept or found).
    void finished();

private:
    void _progressed(int pagesRead, int pageCount);
    void _found(const QList<Heading>& headings);
    void _failed(const QString& reason);

    QPointer<PdfPageWorker> _worker;
    int _pageCount;
    std::shared_ptr<PreferenceStore> _preferences;
    QString _bookId;
    QPointer<ContentsModel> _model;
    bool _running = false;
};

} // namespace mivo
