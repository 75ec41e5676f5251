#pragma once

// The records the endpoints answer with that are made for the answer alone (the to-do, list and
// person records live in core/model). Shared by the endpoint functions and every backend.

#include "core/json/Json.h"
#include "core/model/Person.h"
#include "core/model/TaskList.h"
#include "core/model/TeamInvite.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

namespace velto {

namespace TodoAPI {

// ---- records of the replies ----------------------------------------------------------------

/// What the lists request gives the load cycle. Made from the reply; never encoded or decoded.
struct Lists {
    /// The person's own lists, in the service's order.
    std::vector<TaskList> lists;
    /// Lists other people share with the person; empty when the reply has none.
    std::vector<TaskList> shared;
    std::vector<Person> people;
    /// The signed-in person's id.
    std::optional<QString> me;
    /// The service's feature names for this person (Features.h); each name once.
    QSet<QString> features;

    friend bool operator==(const Lists&, const Lists&) = default;
};

/// The connected people with the open invitations.
struct Team {
    std::vector<Person> members;
    std::vector<TeamInvite> invites;
    /// How many days a new invitation link stays valid; absent when the service does not say.
    std::optional<std::int64_t> invite_days;

    friend bool operator==(const Team&, const Team&) = default;
};

/// An invitation seen before answering it.
struct InvitePreview {
    /// Who made the invitation.
    Person inviter;
    /// The invitation is the person's own.
    bool own = false;
    /// The two people are connected already.
    bool already = false;

    friend bool operator==(const InvitePreview&, const InvitePreview&) = default;
};

/// A new invitation with its link (always an https address outside demo mode).
struct NewInvite {
    TeamInvite invite;
    QUrl url;
};

} // namespace TodoAPI

template <>
struct Codec<TodoAPI::Team> {
    static TodoAPI::Team decode(const Json& j, const CodingPath& path);
};

template <>
struct Codec<TodoAPI::InvitePreview> {
    static TodoAPI::InvitePreview decode(const Json& j, const CodingPath& path);
};

} // namespace velto
