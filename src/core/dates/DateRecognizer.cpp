#include "core/dates/DateRecognizer.h"

#include <QRegularExpression>

#include <array>

namespace velto {

namespace {

// ---- the expression ------------------------------------------------------------------------------
//
// One alternation finds the pieces a date phrase is made of ("tomorrow", "5pm", "May 3", "at 5",
// "in 2 hours"); the code below joins neighbouring pieces into one match and works out the moment.
// Each alternative carries a named group, so a piece's kind is read from which group took part.

// Spaces inside a phrase: no line breaks, a phrase stays on one line.
#define WS "[ \\t\\x{00A0}]+"
#define WEEKDAY_FULL "monday|tuesday|wednesday|thursday|friday|saturday|sunday"
#define WEEKDAY_ABBR "mon|tues?|wed|thu(?:rs?)?|fri|sat|sun"
#define WEEKDAY "(?:" WEEKDAY_FULL "|(?:" WEEKDAY_ABBR ")\\.?)"
#define MONTH                                                                                                \
    "(?:january|february|march|april|may|june|july|august|september|october|november|december"               \
    "|(?:jan|feb|mar|apr|jun|jul|aug|sept?|oct|nov|dec)\\.?)"
#define ORDINAL "(?:st|nd|rd|th)?"
#define AMPM "[ap]\\.?m\\.?"

// A piece starts after something that is neither a letter, a digit nor a currency sign, and not
// right after a digit and a separator (the middle of "1.2.3" or "10/20/30").
#define START "(?<![\\p{L}\\p{N}_\\p{Sc}])(?<![0-9][.,/:\\-])"
// A piece ends before something that is neither a letter nor a digit, and does not go on as a
// number ("5/3/2" or "10:30:15" or "1.5.2025.4").
#define END "(?![\\p{L}\\p{N}_])(?![:/.\\-][0-9])"

constexpr const char* patternText = START
    "(?:"
    // in 2 hours, in a week
    "(?<rel>in" WS "(?<relN>[0-9]{1,4}|an?|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)" WS
    "(?<relU>min(?:ute)?s?|h(?:ou)?rs?|days?|w(?:ee)?ks?|months?))"
    "|(?<dayword>today|tonight|tomorrow|(?:the" WS ")?day" WS "after" WS "tomorrow)"
    "|(?<nextweek>next" WS "week)"
    // (Friday,) May 3(rd)(, 2025)
    "|(?<md1>(?:" WEEKDAY ",?" WS ")?(?<md1m>" MONTH ")" WS "(?<md1d>[0-9]{1,2})" ORDINAL "(?:,?" WS
    "(?<md1y>[0-9]{4}))?)"
    // (Friday,) (the) 3(rd) (of) May(, 2025)
    "|(?<md2>(?:" WEEKDAY ",?" WS ")?(?:the" WS ")?(?<md2d>[0-9]{1,2})" ORDINAL WS "(?:of" WS
    ")?(?<md2m>" MONTH ")(?:,?" WS "(?<md2y>[0-9]{4}))?)"
    // 2025-05-03, 2025/5/3
    "|(?<iso>(?<isoY>[0-9]{4})(?<isoS>[-/.])(?<isoM>[0-9]{1,2})\\k<isoS>(?<isoD>[0-9]{1,2}))"
    // 5/3, 5/3/25, 5/3/2025 in the locale's order
    "|(?<ns>(?<nsA>[0-9]{1,2})/(?<nsB>[0-9]{1,2})(?:/(?<nsC>[0-9]{4}|[0-9]{2}))?)"
    // 3.5.2025, 3.5.25
    "|(?<nd>(?<ndA>[0-9]{1,2})\\.(?<ndB>[0-9]{1,2})\\.(?<ndC>[0-9]{4}|[0-9]{2}))"
    // 9:30, 9:30 pm
    "|(?<t>(?<tH>[0-9]{1,2}):(?<tM>[0-9]{2})(?:[ \\t]?(?<tAP>" AMPM "))?)"
    // 5pm, 5 a.m.
    "|(?<h>(?<hH>[0-9]{1,2})[ \\t]?(?<hAP>" AMPM "))"
    "|(?<noon>noon|midday)"
    "|(?<midnight>midnight)"
    // at 5 (only next to a day; "at 5pm" is left to the alternative above)
    "|(?<bare>at" WS "(?<bH>[0-9]{1,2})(?![ \\t]*" AMPM "(?![\\p{L}\\p{N}_])))"
    // Friday, this Fri, next Monday
    "|(?<wk>(?:(?<wq>next|this|coming)" WS ")?(?<wd>" WEEKDAY "))"
    ")" END;

#undef WS
#undef WEEKDAY_FULL
#undef WEEKDAY_ABBR
#undef WEEKDAY
#undef MONTH
#undef ORDINAL
#undef AMPM
#undef START
#undef END

struct Groups {
    int rel, relN, relU, dayword, nextweek;
    int md1, md1m, md1d, md1y, md2, md2d, md2m, md2y;
    int iso, isoY, isoM, isoD, ns, nsA, nsB, nsC, nd, ndA, ndB, ndC;
    int t, tH, tM, tAP, h, hH, hAP, noon, midnight, bare, bH, wk, wq, wd;
};

struct Expression {
    QRegularExpression re;
    Groups g{};
};

Expression buildExpression()
{
    Expression e;
    e.re = QRegularExpression(QString::fromLatin1(patternText), QRegularExpression::CaseInsensitiveOption);
    e.re.optimize();
    Q_ASSERT_X(e.re.isValid(), "DateRecognizer", qPrintable(e.re.errorString()));
    const QStringList names = e.re.namedCaptureGroups();
    const auto index = [&](const char* name) {
        const int i = int(names.indexOf(QLatin1String(name)));
        Q_ASSERT_X(i > 0, "DateRecognizer", name);
        return i;
    };
    Groups& g = e.g;
    g = Groups{index("rel"),  index("relN"), index("relU"), index("dayword"),  index("nextweek"),
               index("md1"),  index("md1m"), index("md1d"), index("md1y"),     index("md2"),
               index("md2d"), index("md2m"), index("md2y"), index("iso"),      index("isoY"),
               index("isoM"), index("isoD"), index("ns"),   index("nsA"),      index("nsB"),
               index("nsC"),  index("nd"),   index("ndA"),  index("ndB"),      index("ndC"),
               index("t"),    index("tH"),   index("tM"),   index("tAP"),      index("h"),
               index("hH"),   index("hAP"),  index("noon"), index("midnight"), index("bare"),
               index("bH"),   index("wk"),   index("wq"),   index("wd")};
    return e;
}

const Expression& expression()
{
    static const Expression e = buildExpression();
    return e;
}

// ---- reading the pieces --------------------------------------------------------------------------

bool has(const QRegularExpressionMatch& m, int group)
{
    return m.capturedStart(group) >= 0;
}

int number(const QRegularExpressionMatch& m, int group)
{
    return m.capturedView(group).toInt();
}

QChar lower(QStringView s, qsizetype i)
{
    return i < s.size() ? s.at(i).toLower() : QChar();
}

// 1 to 12 from a month name or abbreviation (the first three letters decide).
int monthNumber(QStringView name)
{
    static constexpr std::array<const char16_t*, 12> prefixes{u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                              u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    const QStringView head = name.left(3);
    for (int i = 0; i < 12; ++i) {
        if (head.compare(QStringView(prefixes[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// 1 = Sunday … 7 = Saturday from a weekday name or abbreviation (the first two letters decide).
int weekdayNumber(QStringView name)
{
    const QChar a = lower(name, 0);
    const QChar b = lower(name, 1);
    if (a == u's')
        return b == u'u' ? 1 : 7;
    if (a == u'm')
        return 2;
    if (a == u't')
        return b == u'u' ? 3 : 5;
    if (a == u'w')
        return 4;
    if (a == u'f')
        return 6;
    return 0;
}

// The count of "in N …": digits, "a"/"an" or a word up to twelve.
int countNumber(QStringView word)
{
    if (!word.isEmpty() && word.at(0).isDigit())
        return word.toInt();
    static constexpr std::array<const char16_t*, 14> words{u"a",    u"an",   u"one",    u"two",   u"three",
                                                           u"four", u"five", u"six",    u"seven", u"eight",
                                                           u"nine", u"ten",  u"eleven", u"twelve"};
    for (int i = 0; i < int(words.size()); ++i) {
        if (word.compare(QStringView(words[i]), Qt::CaseInsensitive) == 0)
            return i < 2 ? 1 : i - 1;
    }
    return 0;
}

// A date with an explicit year, or without one: the first one on or after today, trying this year
// and then the following ones (so 29 February waits for a leap year). Invalid when no year has it.
QDate dateOf(int year, int month, int day, QDate today)
{
    if (year > 0)
        return QDate(year, month, day);
    if (!QDate(2000, month, day).isValid())
        return {};
    for (int y = today.year(); y <= today.year() + 8; ++y) {
        const QDate d(y, month, day);
        if (d.isValid() && d >= today)
            return d;
    }
    return {};
}

int fullYear(QStringView digits)
{
    const int y = digits.toInt();
    return digits.size() == 2 ? 2000 + y : y;
}

// ---- pieces and how they join --------------------------------------------------------------------

enum class Kind { day, time, bareHour, moment };

struct Piece {
    Kind kind = Kind::day;
    qsizetype start = 0;
    qsizetype end = 0;
    // day
    QDate date;
    bool evening = false;        // "tonight": later times of day are in the evening
    bool needsQualifier = false; // a weekday abbreviation standing alone ("sat")
    bool takesPreposition = true;
    // time and bare hour
    int hour = 0;
    int minute = 0;
    int meridiem = 0;     // 0 none, 1 am, 2 pm
    bool clock24 = false; // typed as H:MM without am/pm
    // moment ("in 5 minutes")
    QDateTime moment;
};

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x00A0);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Whether the text between two pieces joins them: spaces, an optional comma, and at most one of
// `words`.
bool joins(QStringView gap, std::initializer_list<QStringView> words)
{
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < gap.size() && isSpace(gap.at(i)))
            ++i;
    };
    skipSpaces();
    if (i < gap.size() && gap.at(i) == u',') {
        ++i;
        skipSpaces();
    }
    qsizetype j = gap.size();
    while (j > i && isSpace(gap.at(j - 1)))
        --j;
    const QStringView word = gap.mid(i, j - i);
    if (word.isEmpty())
        return true;
    for (const QStringView w : words) {
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Where a leading "at", "on" or "by" begins, when one stands right before `start`; else `start`.
qsizetype prepositionStart(QStringView text, qsizetype start)
{
    qsizetype i = start;
    while (i > 0 && isSpace(text.at(i - 1)))
        --i;
    if (i == start || i < 2)
        return start;
    const qsizetype wordEnd = i;
    while (i > 0 && isWordChar(text.at(i - 1)))
        --i;
    const QStringView word = text.mid(i, wordEnd - i);
    if (word.size() != 2)
        return start;
    const bool known = word.compare(u"at", Qt::CaseInsensitive) == 0 ||
                       word.compare(u"on", Qt::CaseInsensitive) == 0 ||
                       word.compare(u"by", Qt::CaseInsensitive) == 0;
    return known ? i : start;
}

// The time of day of a time piece, read on a day that may be "tonight".
QTime timeOfDay(const Piece& time, bool evening)
{
    int hour = time.hour;
    if (time.kind == Kind::bareHour) {
        // "at 5" next to a day: nobody plans at 5 in the morning by default; "tonight at 9" is 21:00.
        if (evening ? (hour >= 1 && hour < 12) : (hour >= 1 && hour <= 7))
            hour += 12;
    } else if (time.meridiem == 1) {
        hour = hour % 12;
    } else if (time.meridiem == 2) {
        hour = hour % 12 + 12;
    } else if (evening && time.clock24 && hour >= 1 && hour < 12) {
        hour += 12;
    }
    return QTime(hour, time.minute);
}

} // namespace

DateRecognizer::DateRecognizer(const Calendar& calendar)
    : m_calendar(calendar)
{
    const QString format = calendar.locale().dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype y = format.indexOf(u'y');
    if (y >= 0 && m >= 0 && y < m)
        m_order = NumericOrder::yearMonthDay;
    else if (d >= 0 && m >= 0 && d < m)
        m_order = NumericOrder::dayMonthYear;
    else
        m_order = NumericOrder::monthDayYear;
    if (d >= 0 && m >= 0) {
        const QStringView between = QStringView(format).mid(std::min(d, m), std::abs(m - d));
        m_dottedDates = between.contains(u'.');
    }
}

std::optional<DateMatch> DateRecognizer::lastMatch(QStringView text, const QDateTime& now) const
{
    std::vector<DateMatch> all = matches(text, now);
    if (all.empty())
        return std::nullopt;
    return std::move(all.back());
}

std::vector<DateMatch> DateRecognizer::matches(QStringView text, const QDateTime& now) const
{
    std::vector<DateMatch> result;
    if (text.isEmpty() || !now.isValid())
        return result;

    const Expression& e = expression();
    const Groups& g = e.g;
    const QDate today = m_calendar.dateOf(now);

    // Reads the piece a match of the expression stands for; false when it names no real date or
    // time (31 April, 25:00, a dotted number that is no date in this locale).
    const auto read = [&](const QRegularExpressionMatch& m, Piece& p) -> bool {
        p.start = m.capturedStart(0);
        p.end = m.capturedEnd(0);
        if (has(m, g.rel)) {
            const int n = countNumber(m.capturedView(g.relN));
            const QStringView unit = m.capturedView(g.relU);
            const QChar u0 = lower(unit, 0);
            p.takesPreposition = false;
            if (u0 == u'm' && lower(unit, 1) == u'i') {
                p.kind = Kind::moment;
                p.moment = QDateTime::fromMSecsSinceEpoch(
                    (now.toMSecsSinceEpoch() / 60000) * 60000 + qint64(n) * 60000, m_calendar.timeZone());
            } else if (u0 == u'h') {
                p.kind = Kind::moment;
                p.moment = QDateTime::fromMSecsSinceEpoch(
                    (now.toMSecsSinceEpoch() / 60000) * 60000 + qint64(n) * 3600000, m_calendar.timeZone());
            } else if (u0 == u'd') {
                p.date = today.addDays(n);
            } else if (u0 == u'w') {
                p.date = today.addDays(qint64(n) * 7);
            } else {
                p.date = today.addMonths(n);
            }
            return p.kind == Kind::moment ? p.moment.isValid() : p.date.isValid();
        }
        if (has(m, g.dayword)) {
            const QStringView word = m.capturedView(g.dayword);
            const QChar c2 = lower(word, 2);
            if (c2 == u'd') { // today
                p.date = today;
            } else if (c2 == u'n') { // tonight
                p.date = today;
                p.evening = true;
            } else if (c2 == u'm') { // tomorrow
                p.date = today.addDays(1);
            } else { // (the) day after tomorrow
                p.date = today.addDays(2);
            }
            return true;
        }
        const auto nextWeekStart = [&] {
            int ahead = (m_calendar.firstWeekday() - Calendar::weekday(today) + 7) % 7;
            return today.addDays(ahead == 0 ? 7 : ahead);
        };
        if (has(m, g.nextweek)) {
            p.date = nextWeekStart();
            return true;
        }
        if (has(m, g.md1) || has(m, g.md2)) {
            const bool first = has(m, g.md1);
            const int month = monthNumber(m.capturedView(first ? g.md1m : g.md2m));
            const int day = number(m, first ? g.md1d : g.md2d);
            const int yearGroup = first ? g.md1y : g.md2y;
            const int year = has(m, yearGroup) ? number(m, yearGroup) : 0;
            p.date = dateOf(year, month, day, today);
            return p.date.isValid();
        }
        if (has(m, g.iso)) {
            p.date = QDate(number(m, g.isoY), number(m, g.isoM), number(m, g.isoD));
            return p.date.isValid();
        }
        if (has(m, g.ns) || has(m, g.nd)) {
            const bool slash = has(m, g.ns);
            const int a = number(m, slash ? g.nsA : g.ndA);
            const int b = number(m, slash ? g.nsB : g.ndB);
            const int yearGroup = slash ? g.nsC : g.ndC;
            const QStringView yearText = m.capturedView(yearGroup);
            if (!slash && yearText.size() == 2 && !m_dottedDates)
                return false; // "1.2.30" is a version number where dates are not written with dots
            int year = yearText.isEmpty() ? 0 : fullYear(yearText);
            int month = a;
            int day = b;
            if (slash && m_order == NumericOrder::yearMonthDay && yearText.size() == 2) {
                // yy/M/d
                year = 2000 + a;
                month = b;
                day = yearText.toInt();
            } else if (m_order == NumericOrder::dayMonthYear ||
                       (!slash && m_order == NumericOrder::yearMonthDay)) {
                month = b;
                day = a;
            }
            if (month < 1 || month > 12 || day < 1)
                return false;
            p.date = dateOf(year, month, day, today);
            return p.date.isValid();
        }
        if (has(m, g.t)) {
            p.kind = Kind::time;
            p.hour = number(m, g.tH);
            p.minute = number(m, g.tM);
            if (has(m, g.tAP)) {
                p.meridiem = lower(m.capturedView(g.tAP), 0) == u'a' ? 1 : 2;
                return p.hour >= 1 && p.hour <= 12 && p.minute <= 59;
            }
            p.clock24 = true;
            return p.hour <= 23 && p.minute <= 59;
        }
        if (has(m, g.h)) {
            p.kind = Kind::time;
            p.hour = number(m, g.hH);
            p.meridiem = lower(m.capturedView(g.hAP), 0) == u'a' ? 1 : 2;
            return p.hour >= 1 && p.hour <= 12;
        }
        if (has(m, g.noon)) {
            p.kind = Kind::time;
            p.hour = 12;
            return true;
        }
        if (has(m, g.midnight)) {
            p.kind = Kind::time;
            p.hour = 0;
            return true;
        }
        if (has(m, g.bare)) {
            p.kind = Kind::bareHour;
            p.hour = number(m, g.bH);
            p.takesPreposition = false;
            return p.hour <= 23;
        }
        if (has(m, g.wk)) {
            const QStringView name = m.capturedView(g.wd);
            const int weekday = weekdayNumber(name);
            const QStringView qualifier = m.capturedView(g.wq);
            // A full name is a day by itself; "sat", "sun" or "wed" are also ordinary words.
            p.needsQualifier = qualifier.isEmpty() && !name.endsWith(u"day", Qt::CaseInsensitive);
            if (lower(qualifier, 0) == u'n') {
                const QDate start = nextWeekStart();
                p.date = start.addDays((weekday - m_calendar.firstWeekday() + 7) % 7);
            } else {
                p.date = today.addDays((weekday - Calendar::weekday(today) + 7) % 7);
            }
            return weekday > 0;
        }
        return false;
    };

    // The pieces in text order.
    std::vector<Piece> pieces;
    QRegularExpressionMatchIterator it = e.re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Piece p;
        if (read(m, p))
            pieces.push_back(std::move(p));
    }
    if (pieces.empty())
        return result;

    const auto add = [&](qsizetype start, qsizetype end, const QDateTime& moment, bool timeGiven) {
        if (!moment.isValid())
            return;
        DateMatch match;
        match.offset = start;
        match.length = end - start;
        match.text = text.mid(start, end - start).toString();
        match.date = moment;
        match.timeGiven = timeGiven;
        result.push_back(std::move(match));
    };

    const size_t count = pieces.size();
    for (size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        const Piece* next = i + 1 < count ? &pieces[i + 1] : nullptr;
        const QStringView gap = next ? text.mid(p.end, next->start - p.end) : QStringView();

        const Piece* day = nullptr;
        const Piece* time = nullptr;
        qsizetype end = p.end;
        if (p.kind == Kind::day && next && (next->kind == Kind::time || next->kind == Kind::bareHour) &&
            joins(gap, next->kind == Kind::bareHour
                           ? std::initializer_list<QStringView>{}
                           : std::initializer_list<QStringView>{u"at", u"@", u"by"})) {
            day = &p;
            time = next;
            end = next->end;
        } else if ((p.kind == Kind::time || p.kind == Kind::bareHour) && next && next->kind == Kind::day &&
                   joins(gap, {u"on"})) {
            time = &p;
            day = next;
            end = next->end;
        } else if (p.kind == Kind::day) {
            day = &p;
        } else if (p.kind == Kind::time || p.kind == Kind::bareHour) {
            time = &p;
        }
        if (day && time)
            ++i; // the next piece is part of this match

        const qsizetype start = p.takesPreposition ? prepositionStart(text, p.start) : p.start;
        if (p.kind == Kind::moment) {
            add(p.start, p.end, p.moment, true);
        } else if (day && time) {
            add(start, end, m_calendar.atTime(day->date, timeOfDay(*time, day->evening)), true);
        } else if (day) {
            if (day->needsQualifier && start == day->start)
                continue; // "sat" on its own is a verb
            const QTime noon = day->evening ? QTime(20, 0) : QTime(12, 0);
            add(start, end, m_calendar.atTime(day->date, noon), day->evening);
        } else if (time && time->kind == Kind::time) {
            add(start, end, m_calendar.atTime(today, timeOfDay(*time, false)), true);
        }
        // A bare "at 5" without a day is no time: "meet at 5" could be anything.
    }
    return result;
}

} // namespace velto
