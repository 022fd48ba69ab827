#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

namespace mivo::test {

// A line of text on a generated page: its baseline's y in points and its size in points.
struct WrittenLine {
    QString text;
    qreal y = 0;
    int size = 12;
};

struct WrittenPage {
    QList<WrittenLine> lines;
    QSizeF size = QSizeF(420, 595);
};

// A PDF drawn with Qt's writer, one point per painter unit, no margins, the text in DejaVu Sans
// 40 points from the left edge.
inline QByteArray writtenPdf(const QList<WrittenPage>& pages) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(72);
    const auto sizeOf = [](const WrittenPage& page) {
        return QPageSize(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    };
    writer.setPageSize(sizeOf(pages.first()));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index > 0) {
            writer.setPageSize(sizeOf(pages.at(index)));
            writer.newPage();
        }
        for (const WrittenLine& line : pages.at(index).lines) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(line.size);
            painter.setFont(font);
            painter.drawText(QPointF(40, line.y), line.text);
        }
    }
    painter.end();
    return bytes;
}

// Body text of a page: `count` lines of 10 points, 14 points apart, from y.
inline QList<WrittenLine> bodyLines(int count, qreal y, const QString& text) {
    QList<WrittenLine> lines;
    for (int i = 0; i < count; ++i)
        lines.append({text, y + i * 14, 10});
    return lines;
}

// A book of `pageCount` pages of body text, each with a heading of 18 points at its top on the
// pages `headingEvery` apart (page 1, 1 + headingEvery, ...): "Chapter", its number and a
// topic ("Chapter 2 Mountains").
inline QByteArray bookWithHeadings(int pageCount, int headingEvery = 4) {
    QList<WrittenPage> pages;
    for (int page = 1; page <= pageCount; ++page) {
        WrittenPage written;
        qreal y = 80;
        if ((page - 1) % headingEvery == 0) {
            static const QStringList topics{QStringLiteral("Rivers"),  QStringLiteral("Mountains"),
                                            QStringLiteral("Forests"), QStringLiteral("Deserts"),
                                            QStringLiteral("Oceans"),  QStringLiteral("Islands"),
                                            QStringLiteral("Valleys"), QStringLiteral("Glaciers"),
                                            QStringLiteral("Plains"),  QStringLiteral("Lakes")};
            const int chapter = (page - 1) / headingEvery + 1;
            written.lines.append(
                {QStringLiteral("Chapter %1 %2").arg(chapter).arg(topics.at((chapter - 1) % 10)), y,
                 18});
            y += 40;
        }
        written.lines.append(
            bodyLines(20, y,
                      QStringLiteral("The boat drifted slowly along the quiet shore "
                                     "while we talked")));
        pages.append(written);
    }
    return writtenPdf(pages);
}

} // namespace mivo::test
