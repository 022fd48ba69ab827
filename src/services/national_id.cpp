/*
 * Checks typed identity numbers. The national code check normalizes its text first, so Persian
 * digits and separators pass, while the document number check only trims, so an inner space or a
 * Persian digit fails it.
 */
#include "services/national_id.h"

#include <QStringView>

namespace mivo {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isDocumentCharacter(QChar c) {
    return isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
}

} // namespace

QString normalizeNationalId(const QString& text) {
    QString normalized;
    normalized.reserve(text.size());
    // Digits and separators are all single UTF-16 units, and no half of a surrogate pair is one
    // of them: walking by units copies every pair whole.
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x06F0 && unit <= 0x06F9)
            normalized.append(QChar(u'0' + (unit - 0x06F0)));
        else if (unit >= 0x0660 && unit <= 0x0669)
            normalized.append(QChar(u'0' + (unit - 0x0660)));
        else if (unit != u' ' && unit != u'-' && unit != 0x00A0)
            normalized.append(c);
    }
    return normalized;
}

bool isValidIranianNationalCode(const QString& text) {
    const QString code = normalizeNationalId(text);
    if (code.size() != 10)
        return false;
    for (const QChar c : code)
        if (!isAsciiDigit(c))
            return false;
    // The checksum alone would accept these: 1111111111 sums to 54, which leaves 10, and 11 - 10
    // is its last digit 1.
    if (code.count(code[0]) == 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (code[i].unicode() - u'0') * (10 - i);
    // 0123456789 passes: weights 10 down to 2 give 156, the remainder is 2, and 11 - 2 is the last
    // digit 9. Remainders 0 and 1 stand for themselves.
    const int remainder = sum % 11;
    const int check = code[9].unicode() - u'0';
    return remainder < 2 ? check == remainder : check == 11 - remainder;
}

bool isValidDocumentNumber(const QString& text) {
    const QString number = text.trimmed();
    if (number.size() < 4 || number.size() > 20)
        return false;
    for (const QChar c : number)
        if (!isDocumentCharacter(c))
            return false;
    return true;
}

} // namespace mivo
