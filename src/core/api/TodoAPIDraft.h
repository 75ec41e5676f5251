#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto::TodoAPI {

/// A new to-do as the application hands it to the service, before the service gives it an id.
/// A plain value: every field can be set after it is made; a default-made draft has an empty
/// title, no list, notes, dates, repeat, categories or mailbox, and every flag false.
struct Draft {
    QString title;
    /// The list that is to hold it.
    std::optional<QString> listID;
    std::optional<QString> notes;
    /// When the person means to do it (the reminder time).
    std::optional<QDateTime> remindAt;
    std::optional<QDateTime> deadline;
    bool important = false;
    /// Put into Today at once.
    bool inToday = false;
    /// The repeat rule in its stored text form.
    std::optional<QString> repeatRaw;
    /// Goes to the top of the person's order.
    bool atTop = false;
    QStringList categoryIDs;
    std::optional<QString> mailboxID;
    /// The person picked the mailbox (or picked none) while adding. It only steers the store's add
    /// operation, which then leaves `mailboxID` as it is, and never reaches the service.
    bool mailboxChosen = false;

    friend bool operator==(const Draft&, const Draft&) = default;
};

} // namespace velto::TodoAPI
