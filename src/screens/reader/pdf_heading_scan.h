#pragma once

#include "screens/reader/reader_panel.h"
#include "services/reading/heading.h"
#include "services/reading/page_text.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class QTimer;

namespace mivo {

class PdfPageWorker;
struct PdfPageText;
class PreferenceStore;

// Where a found heading leads: the target of its contents entry.
struct PdfHeadingTarget {
    int page = 1;
    // The heading's top as a share of the page's height.
    double y = 0;
};

// Looks for the headings of an open PDF book the first time it is opened on this machine: reads
// the pages' text one after the other through the page worker (away from the interface's thread),
// reports its progress to the contents model every few pages, then runs the detection once, on the
// worker's thread too, and keeps the result in the preferences under the book and its page count. A
// later opening reads the kept result. A scan that goes away before its end stores nothing and
// leaves the model as it is.
class PdfHeadingScan : public QObject {
    Q_OBJECT

public:
    // Progress is reported after every this many pages, with a short pause for the interface.
    static constexpr int progressEvery = 8;
    static constexpr std::chrono::milliseconds pause{4};

    // The worker, the preferences and the model must outlive the scan.
    PdfHeadingScan(PdfPageWorker* worker, int pageCount,
                   std::shared_ptr<PreferenceStore> preferences, QString bookId,
                   ContentsModel* model, QObject* parent = nullptr);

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
    void _next();
    void _loaded(int page, const PdfPageText& text);
    void _skipped(int page);
    void _advance(int page);
    void _finish();
    void _found(const QList<Heading>& headings);
    void _failed(const QString& reason);

    QPointer<PdfPageWorker> _worker;
    int _pageCount;
    std::shared_ptr<PreferenceStore> _preferences;
    QString _bookId;
    QPointer<ContentsModel> _model;
    QList<PageText> _pages;
    int _waitingFor = 0;
    bool _running = false;
    // The pages are read and the worker is looking for their headings.
    bool _detecting = false;
    QTimer* _pauseTimer;
};

} // namespace mivo
