#pragma once

#include "ui/epub/epub_bridge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mivo::test {

// A reader page that answers like the real one over a small book of its own: a list of pages,
// each in a chapter, with a text to search. Messages sent before the page is ready wait in a
// queue as the bridge's do; events go out one event-loop turn later, in order.
//
// Locations are "epubcfi(/6/<2 × chapter + 2>!/4/<2 × page + 2>)"; a selection's range starts with
// its page's location, so "display" of a range goes to that page. After every "bookmarks" the
// page reports its location again, as the real page does.
class ScriptedEpubPage final : public EpubBridge {
public:
    struct Page {
        QString chapter;
        QString text;
    };
    struct Book {
        QString dir = QStringLiteral("rtl");
        QList<Page> pages;
        // The contents: {label, href, depth, children}; a href names a page by its index
        // ("page-3").
        QJsonArray toc;
    };
    enum class Start { ready, silent, failing };

    explicit ScriptedEpubPage(Book book, Start start = Start::ready)
        : _book(std::move(book))
        , _start(start)
        , _view(new QWidget) {
        if (start != Start::silent)
            becomeReady();
    }
    ~ScriptedEpubPage() override {
        if (_view && !_view->parent())
            delete _view;
    }

    // A page double for the two-chapter book the tests and the journey read: a right-to-left
    // Persian chapter of three pages, then a left-to-right Swedish one of two.
    static Book sampleBook(const QString& dir = QStringLiteral("rtl")) {
        Book book;
        book.dir = dir;
        const QString persian = QStringLiteral("پیش از سفر");
        const QString swedish = QStringLiteral("Fika");
        book.pages = {
            {persian, QStringLiteral("پول رایج سوئد کرون است.")},
            {persian,
             QStringLiteral("بیشتر فروشگاه‌ها کارت می‌پذیرند.")},
            {persian, QStringLiteral("کرون را در فرودگاه بخرید.")},
            {swedish, QStringLiteral("Fika är en paus med kaffe.")},
            {swedish, QStringLiteral("Vi tar en fika klockan tre.")}};
        book.toc = QJsonArray{QJsonObject{{"label", persian}, {"href", "page-0"}, {"depth", 0}},
                              QJsonObject{{"label", swedish}, {"href", "page-3"}, {"depth", 0}}};
        return book;
    }

    static QString cfiOf(const Book& book, int page) {
        int chapter = 0;
        for (int index = 1; index <= page && index < book.pages.size(); ++index) {
            if (book.pages[index].chapter != book.pages[index - 1].chapter)
                ++chapter;
        }
        return QStringLiteral("epubcfi(/6/%1!/4/%2)").arg(2 * chapter + 2).arg(2 * page + 2);
    }
    QString cfiOf(int page) const { return cfiOf(_book, page); }

    QWidget* view() const override { return _view; }

    void send(const QJsonObject& message, const QByteArray& data = QByteArray()) override {
        if (_disposed)
            return;
        sent.append(message);
        if (!data.isNull())
            bytes = data;
        if (!_ready) {
            _queue.append(message);
            return;
        }
        _receive(message);
    }
    void setVisible(bool shown) override { visible = shown; }
    void setInteractive(bool on) override { interactive = on; }
    void dispose() override {
        _disposed = true;
        ++disposeCount;
    }

    // The page posts "ready": the queue goes to the page in order.
    void becomeReady() {
        _post(QJsonObject{{"type", "ready"}}, [this] {
            _ready = true;
            for (const QJsonObject& message : std::exchange(_queue, {}))
                _receive(message);
        });
    }

    // The page posts a message of its own (a selection, a tap, a key...).
    void post(const QJsonObject& message) { _post(message); }
    void select(const QString& text, int page, const std::optional<QString>& highlightId = {}) {
        const QJsonValue id = highlightId ? QJsonValue(*highlightId) : QJsonValue();
        _post(QJsonObject{
            {"type", "selection"},
            {"text", text},
            {"cfiRange", cfiOf(page) + QStringLiteral(",/1:0,/1:") + QString::number(text.size())},
            {"chapter", _book.pages.value(page).chapter},
            {"highlightId", id}});
    }
    void choose(const QString& action, const QString& color = QString()) {
        QJsonObject message{{"type", "highlightAction"}, {"action", action}};
        if (!color.isEmpty())
            message.insert("color", color);
        _post(message);
    }

    // Messages handed to send, in order (queued ones too), and those the page has received.
    QList<QJsonObject> sent;
    QList<QJsonObject> received;
    QByteArray bytes;
    bool visible = true;
    bool interactive = true;
    int disposeCount = 0;
    // Search answers: results per batch (one hit each) and whether they come at all.
    int hitsPerBatch = 1;
    bool answerSearches = true;

    int page() const { return _page; }
    bool isReady() const { return _ready; }
    bool isOpened() const { return _opened; }
    QStringList sentTypes() const {
        QStringList types;
        for (const QJsonObject& message : sent)
            types.append(message.value("type").toString());
        return types;
    }
    QList<QJsonObject> sentOf(const QString& type) const {
        QList<QJsonObject> found;
        for (const QJsonObject& message : sent) {
            if (message.value("type").toString() == type)
                found.append(message);
        }
        return found;
    }
    QJsonArray bookmarks() const { return _bookmarks; }
    QJsonArray annotations() const { return _annotations; }

private:
    void _post(QJsonObject message, std::function<void()> before = {}) {
        QTimer::singleShot(0, this, [this, message, before] {
            if (_disposed)
                return;
            if (before)
                before();
            emit event(message);
        });
    }

    void _receive(const QJsonObject& message) {
        received.append(message);
        const QString type = message.value("type").toString();
        if (type == u"open") {
            if (_start == Start::failing) {
                _post(QJsonObject{{"type", "error"}, {"message", "not an EPUB"}});
                return;
            }
            _opened = true;
            _page = 0;
            const QString at = message.value("cfi").toString();
            for (int index = 0; index < _book.pages.size(); ++index) {
                if (!at.isEmpty() && at.startsWith(cfiOf(index)))
                    _page = index;
            }
            _post(QJsonObject{{"type", "opened"}, {"dir", _book.dir}, {"toc", _book.toc}});
            _relocate(_page);
        } else if (type == u"bookmarks") {
            _bookmarks = message.value("items").toArray();
            if (_opened)
                _relocate(_page);
        } else if (type == u"annotations") {
            _annotations = message.value("items").toArray();
        } else if (type == u"next" && _opened) {
            _relocate(std::min(_page + 1, int(_book.pages.size()) - 1));
        } else if (type == u"prev" && _opened) {
            _relocate(std::max(_page - 1, 0));
        } else if (type == u"seek" && _opened) {
            const double share = std::clamp(message.value("percent").toDouble(), 0.0, 1.0);
            _relocate(int(std::lround(share * double(_book.pages.size() - 1))));
        } else if (type == u"display" && _opened) {
            const QString target = message.value("target").toString();
            for (int index = 0; index < _book.pages.size(); ++index) {
                if (target == QStringLiteral("page-%1").arg(index) ||
                    target.startsWith(cfiOf(index)))
                    _relocate(index);
            }
        } else if (type == u"search" && answerSearches) {
            const QString query = message.value("query").toString();
            if (query.isEmpty())
                return;
            QJsonArray batch;
            QList<QJsonArray> batches;
            for (int index = 0; index < _book.pages.size(); ++index) {
                if (!_book.pages[index].text.contains(query, Qt::CaseInsensitive))
                    continue;
                batch.append(QJsonObject{{"cfi", cfiOf(index)},
                                         {"excerpt", _book.pages[index].text},
                                         {"chapter", _book.pages[index].chapter}});
                if (batch.size() >= hitsPerBatch)
                    batches.append(std::exchange(batch, {}));
            }
            batches.append(batch);
            for (int index = 0; index < batches.size(); ++index)
                _post(QJsonObject{{"type", "searchResults"},
                                  {"id", message.value("id")},
                                  {"results", batches[index]},
                                  {"done", index == batches.size() - 1}});
        }
    }

    void _relocate(int page) {
        _page = page;
        QJsonValue bookmarkId;
        for (const QJsonValue& bookmark : _bookmarks) {
            if (bookmark["locator"].toString() == cfiOf(page))
                bookmarkId = bookmark["id"];
        }
        const int last = int(_book.pages.size()) - 1;
        _post(QJsonObject{{"type", "relocated"},
                          {"cfi", cfiOf(page)},
                          {"progress", last > 0 ? double(page) / last : 0.0},
                          {"chapter", _book.pages.value(page).chapter},
                          {"atStart", page == 0},
                          {"atEnd", page == last},
                          {"bookmarkId", bookmarkId}});
    }

    Book _book;
    Start _start;
    QPointer<QWidget> _view;
    QList<QJsonObject> _queue;
    QJsonArray _bookmarks;
    QJsonArray _annotations;
    bool _ready = false;
    bool _opened = false;
    bool _disposed = false;
    int _page = 0;
};

} // namespace mivo::test
