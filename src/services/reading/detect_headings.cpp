/*
 * Finds headings by comparing the height of each line with that of the body text. detectHeadings
 * joins the runs of all pages into lines, takes bodyHeight over the whole book and maps the folded
 * text of each line to the pages it is on; isCandidate needs all three, so it runs only after the
 * last page has been read. The candidates then pass through mergedWraps and
 * withoutCrowdedPagesAndRepeats before Tiers turns the heights that are left into levels. Lines
 * keep the order of the runs throughout, because neighbours in the list are taken as neighbours on
 * the page.
 */
#include "services/reading/detect_headings.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace mivo {

namespace {

// A line of text made of runs.
struct Line {
    QString text;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    int page = 0;
    double pageHeight = 0;

    double height() const { return bottom - top; }
};

// Counts a surrogate pair as one character, so that the length limits mean the same for text
// outside the basic plane: a letter and one emoji are 3 units but 2 characters.
qsizetype codePoints(const QString& text) {
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
            --count;
    }
    return count;
}

QList<Line> linesOf(const PageText& page) {
    QList<Line> lines;
    for (const TextRun& run : page.runs) {
        const QString text = run.text.trimmed();
        // The negated comparison also drops a run whose height is not a number, so a line always
        // starts with a positive height.
        if (text.isEmpty() || !(run.bottom > run.top))
            continue;
        // Only the newest line is looked at, so the runs of one line must follow one another.
        // Against a line from 100 to 112, a run from 102 to 114 has its middle at 108 and joins
        // it; one from 114 to 126 has its middle at 120 and starts a new line.
        const double middle = (run.top + run.bottom) / 2;
        if (!lines.isEmpty() && lines.last().top <= middle && middle <= lines.last().bottom) {
            Line& line = lines.last();
            line.text += u' ' + text;
            line.top = std::min(line.top, run.top);
            line.bottom = std::max(line.bottom, run.bottom);
            line.left = std::min(line.left, run.left);
            line.right = std::max(line.right, run.right);
            continue;
        }
        lines.append(
            Line{text, run.top, run.bottom, run.left, run.right, page.pageNumber, page.height});
    }
    return lines;
}

// The character-weighted median height of the lines long enough to be body text.
double bodyHeight(const QList<Line>& lines) {
    QList<QPair<double, qsizetype>> body; // height, characters
    qsizetype total = 0;
    for (const Line& line : lines) {
        const qsizetype characters = codePoints(line.text);
        if (line.height() > 0 && characters > headingrules::bodyLineChars) {
            body.append({line.height(), characters});
            total += characters;
        }
    }
    if (body.isEmpty())
        return 0;
    std::stable_sort(body.begin(), body.end(), [](const auto& first, const auto& second) {
        return first.first < second.first;
    });
    // Heights 10, 12 and 18 with 300, 100 and 50 characters make a total of 450; 2 * 300 already
    // reaches it, so the result is 10 and the few large lines do not shift it.
    qsizetype running = 0;
    for (const auto& [height, characters] : std::as_const(body)) {
        running += characters;
        if (2 * running >= total)
            return height;
    }
    return body.last().first;
}

const QRegularExpression& digitRuns() {
    static const QRegularExpression pattern(QStringLiteral("[0-9]+"));
    return pattern;
}

const QRegularExpression& spaceRuns() {
    static const QRegularExpression pattern(QStringLiteral("\\s+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Running heads fold together whatever their numbers: "Chapter 3" and "Chapter 12" are one.
QString normalForm(const QString& text) {
    QString normal = text.trimmed().toLower();
    normal.replace(digitRuns(), QStringLiteral("#"));
    normal.replace(spaceRuns(), QStringLiteral(" "));
    return normal;
}

bool isNumbered(const QString& text) {
    // Outline numbers followed by text ("2.3 Title", "4) Title"), the words for chapter, part,
    // section and appendix, and the Persian ones for chapter, part, introduction, preface and
    // contents.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]+(\\.[0-9]+)*[.)]?\\s+\\S|chapter\\s+[0-9]|part\\s+[0-9ivxlc]+|"
                       "section\\s+[0-9]|appendix(?![A-Za-z0-9_])|فصل\\s|بخش\\s|مقدمه|"
                       "پیشگفتار|فهرست)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

// Turns away page numbers and the like, such as "12" or "- 4 -", whatever their size.
bool onlyDigitsAndPunctuation(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9\\s\\p{P}]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(text).hasMatch();
}

bool startsLowerCase(const QString& text) {
    if (text.isEmpty())
        return false;
    // A letter outside the basic plane takes two units, and its category can be read only from the
    // joined code point. Letters of scripts without case, such as Persian, do not count as lower
    // case.
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : text[0].unicode();
    return QChar::category(first) == QChar::Letter_Lowercase;
}

bool endsWithAny(const QString& text, QStringView endings) {
    return !text.isEmpty() && endings.contains(text.back());
}

// Rounded to the nearest whole number, halves away from zero.
qint64 roundedHalfAway(double value) {
    return qint64(std::round(value));
}

struct Tiers {
    QList<double> heights; // largest first

    // Heights within 8% of a tier's largest share that tier: 24, 23, 18 and 14 give the tiers 24,
    // 18 and 14, because 23 is not below 22.08.
    explicit Tiers(QList<double> all) {
        std::sort(all.begin(), all.end(), std::greater<>());
        for (const double height : std::as_const(all)) {
            if (heights.isEmpty() || height < heights.last() - 0.08 * heights.last())
                heights.append(height);
        }
    }

    // With tiers 24, 18 and 14, a height of 23 is within 1.92 of 24 and gets level 1. The third
    // tier and all smaller ones share level 3.
    int levelOf(double height) const {
        for (qsizetype tier = 0; tier < heights.size(); ++tier) {
            if (std::abs(heights[tier] - height) <= 0.08 * heights[tier])
                return tier == 0 ? 1 : tier == 1 ? 2 : 3;
        }
        return 3;
    }
};

bool isCandidate(const QList<Line>& lines, qsizetype index, double body,
                 const QHash<QString, QSet<int>>& pagesOf, qint64 repeatLimit) {
    const Line& line = lines[index];
    const QString& text = line.text; // trimmed when the line was built
    const double height = line.height();
    const bool numbered = isNumbered(text);
    const qsizetype characters = codePoints(text);

    const Line* previous =
        index > 0 && lines[index - 1].page == line.page ? &lines[index - 1] : nullptr;
    const Line* next = index + 1 < lines.size() && lines[index + 1].page == line.page
                           ? &lines[index + 1]
                           : nullptr;
    const bool isolated = (!previous || line.top - previous->bottom >= 0.9 * height) &&
                          (!next || next->top - line.bottom >= 0.6 * height);
    // For a body height of 10, a height of 12 is enough for any line, 10.7 for a numbered one, and
    // 11 for one that stands apart and has at most 60 characters.
    const bool sized = height >= 1.2 * body || (height >= 1.07 * body && numbered) ||
                       (height >= 1.1 * body && isolated && characters <= 60);
    if (!sized || characters < 2 || characters > 100 || onlyDigitsAndPunctuation(text))
        return false;
    if (text.split(spaceRuns()).size() >= 11 || startsLowerCase(text))
        return false;
    if (endsWithAny(text, u",;،؛"))
        return false;
    if (!numbered && endsWithAny(text, u".!?؟") && text.size() > 60)
        return false;
    // A page height of 0 makes the share infinite or not a number, and the negated test refuses
    // both.
    const double band = line.top / line.pageHeight;
    if (!(band >= 0.06 && band <= 0.94))
        return false;
    // Counts distinct pages, not lines: text that stands twice on one page counts once.
    return pagesOf.value(normalForm(text)).size() <= repeatLimit;
}

// Joins a heading set on two or more lines: lines of about the same height on one page, each
// starting right under the one before.
QList<Line> mergedWraps(const QList<Line>& candidates) {
    QList<Line> merged;
    for (const Line& candidate : candidates) {
        if (!merged.isEmpty() && merged.last().page == candidate.page) {
            Line& last = merged.last();
            const double height = last.height();
            const double gap = candidate.top - last.bottom;
            if (std::abs(candidate.height() - height) <= 0.1 * height && gap <= 1.5 * height &&
                -gap <= 0.2 * height) {
                last.text += u' ' + candidate.text;
                last.bottom = candidate.bottom;
                continue;
            }
        }
        merged.append(candidate);
    }
    return merged;
}

QList<Line> withoutCrowdedPagesAndRepeats(const QList<Line>& entries) {
    // Counted before repeats are dropped, so a page with four entries loses them all even when two
    // of them are the same.
    QHash<int, int> perPage;
    for (const Line& entry : entries)
        ++perPage[entry.page];
    QList<Line> kept;
    QSet<QString> seen;
    for (const Line& entry : entries) {
        if (perPage.value(entry.page) > headingrules::maxPerPage)
            continue;
        // The page is part of the key, so the same title on two pages is kept on both.
        const QString key = QString::number(entry.page) + u'|' + normalForm(entry.text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(entry);
    }
    return kept;
}

QList<Heading> withLevelsAtMost(const QList<Heading>& headings, int level) {
    QList<Heading> kept;
    for (const Heading& heading : headings) {
        if (heading.level() <= level)
            kept.append(heading);
    }
    return kept;
}

} // namespace

QList<Heading> detectHeadings(const QList<PageText>& pages) {
    QList<Line> lines;
    for (const PageText& page : pages)
        lines += linesOf(page);
    if (lines.isEmpty())
        return {};
    const double body = bodyHeight(lines);
    if (!(body > 0))
        return {};

    QHash<QString, QSet<int>> pagesOf;
    for (const Line& line : std::as_const(lines))
        pagesOf[normalForm(line.text)].insert(line.page);
    // At least 3, so that short books do not lose titles used a few times: 30 pages give 2.4 and
    // so 3, while 200 pages give 16.
    const qint64 repeatLimit = std::max<qint64>(roundedHalfAway(pages.size() * 0.08), 3);

    QList<Line> candidates;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (isCandidate(lines, index, body, pagesOf, repeatLimit))
            candidates.append(lines[index]);
    }
    if (candidates.isEmpty())
        return {};

    const QList<Line> entries = withoutCrowdedPagesAndRepeats(mergedWraps(candidates));
    QList<double> heights;
    for (const Line& entry : entries)
        heights.append(entry.height());
    const Tiers tiers(heights);

    QList<Heading> headings;
    for (const Line& entry : entries) {
        const double y = std::clamp(entry.top / entry.pageHeight, 0.0, 1.0);
        headings.append(Heading(entry.text, entry.page, std::isfinite(y) ? y : 0.0,
                                tiers.levelOf(entry.height())));
    }
    // Level 3 goes first, and level 2 only when there are still too many. Level 1 entries stay
    // whatever their number.
    if (headings.size() > headingrules::maxHeadings)
        headings = withLevelsAtMost(headings, 2);
    if (headings.size() > headingrules::maxHeadings)
        headings = withLevelsAtMost(headings, 1);
    return headings;
}

} // namespace mivo
