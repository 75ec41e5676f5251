#pragma once

// The pure rules of the people screens: a person's initials, the members a list is shared with
// after a switch was turned, and how an invitation link is shown and sent.

#include "core/model/Person.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velto::PeopleRules {

/// The initials of a person's badge: `name` split at the space character only (tabs do not split,
/// empty pieces are dropped), the first user-perceived character of each of the first two pieces,
/// joined and in upper case. Empty for an empty name or one made of spaces.
QString initials(const QString& name);

/// The member ids a list is shared with, given the connected people (`team`, in the store's order)
/// and the ids chosen on the sharing sheet (`chosen`, in the list's order with later choices at
/// the end): first the chosen people of the team in the team's order, then the chosen ids that
/// belong to nobody of the team, in their own order. Members the person cannot see a switch for
/// (no longer connected, or listed without the `connected` flag) are kept rather than dropped by
/// turning someone else's switch. Each id once.
QStringList membersToSend(const std::vector<Person>& team, const QStringList& chosen);

/// The text under which an invitation link from the service may be shown, copied and shared: its
/// full address when it is a valid https address with a host, else none.
std::optional<QString> shownLink(const QUrl& link);

/// An e-mail draft that carries `message` and the link in its body, with no recipient and no
/// subject. Every character of the body that is not unreserved is percent-encoded, so a "&", "#"
/// or "?" in the link cannot end the body early or add a header.
QUrl mailDraft(const QString& link, const QString& message);

} // namespace velto::PeopleRules
