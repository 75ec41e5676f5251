#include "core/model/TitleLength.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace velto {

namespace {

/// The code points of `text` once trimmed, counted up to a little beyond `bound`.
qsizetype charactersUpTo(const QString& text, qsizetype bound)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    // A code point is one or two UTF-16 units: past twice the bound, the count is past the bound.
    end = std::min(end, begin + 2 * bound + 2);
    qsizetype count = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!(text.at(i).isLowSurrogate() && i > begin && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

} // namespace

qsizetype TitleLength::characters(const QString& text)
{
    return charactersUpTo(text, maxLength);
}

bool TitleLength::fits(const QString& text)
{
    // Most texts are decided by their size alone.
    return text.size() <= maxLength || characters(text) <= maxLength;
}

QString TitleLength::tooLongText()
{
    return QCoreApplication::translate("AddTodoIntent", "A to-do's title can have at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(maxLength));
}

bool ListNameLength::fits(const QString& text)
{
    return text.size() <= maxLength || charactersUpTo(text, maxLength) <= maxLength;
}

QString ListNameLength::tooLongText()
{
    return QCoreApplication::translate("ListEditorSheetModel", "A list's name can have at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(maxLength));
}

} // namespace velto
