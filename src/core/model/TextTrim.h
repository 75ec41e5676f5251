#pragma once

// The two trims the derived readings use.

#include <QChar>
#include <QString>

namespace velto {

/// Removes white space and line breaks from both ends (every Unicode separator, tab, line feed,
/// vertical tab, form feed, carriage return and next line).
inline QString trimmedWhitespaceAndNewlines(const QString& s) {
    return s.trimmed();
}

/// Removes spaces and tabs from both ends and keeps line breaks: any Unicode space separator
/// (such as U+0020, no-break space, ideographic space) and the tab.
inline QString trimmedSpacesAndTabs(const QString& s) {
    const auto trimmable = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && trimmable(s.at(begin)))
        ++begin;
    while (end > begin && trimmable(s.at(end - 1)))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace velto
