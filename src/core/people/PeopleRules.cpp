/*
 * Turns names, chosen ids and links into what the people screens show or send; the functions keep
 * no state and do not call one another.
 */
#include "core/people/PeopleRules.h"

#include "core/model/Character.h"

#include <QSet>

namespace velto::PeopleRules {

QString initials(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out;
    // The limit is on pieces, not letters: "ada m king" has three pieces and gives "AM".
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        out += Character::first(words[i]);
    return out.toUpper();
}

QStringList membersToSend(const std::vector<Person>& team, const QStringList& chosen)
{
    QStringList out;
    QSet<QString> inTeam;
    for (const Person& person : team) {
        // Records the whole team, chosen or not, so the second loop adds only outsiders: team a, b
        // with chosen c, b gives b, c.
        inTeam.insert(person.id.value);
        if (chosen.contains(person.id.value) && !out.contains(person.id.value))
            out << person.id.value;
    }
    for (const QString& id : chosen) {
        if (!inTeam.contains(id) && !out.contains(id))
            out << id;
    }
    return out;
}

std::optional<QString> shownLink(const QUrl& link)
{
    if (!link.isValid() || link.scheme() != QLatin1String("https") || link.host().isEmpty())
        return std::nullopt;
    return link.toString(QUrl::FullyEncoded);
}

QUrl mailDraft(const QString& link, const QString& message)
{
    const QString body = message + QStringLiteral("\n\n") + link;
    // Encoded before the URL is built, so the blank line travels as %0A%0A.
    const QByteArray encoded = QUrl::toPercentEncoding(body);
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:?body=") + encoded, QUrl::StrictMode);
}

} // namespace velto::PeopleRules
