/*
 * Turns three raw texts of a to-do into one audience, and that audience into a sentence to show. A
 * to-do enters through `of`, which passes its fields on to `from`; `label` then goes by the kind
 * and reads just the payload that belongs to it.
 */
#include "core/model/Audience.h"

#include "core/model/TextTrim.h"
#include "core/model/TodoTask.h"

#include <QCoreApplication>

namespace velto {

Audience Audience::from(const std::optional<QString>& askedOf, const std::optional<QString>& name,
                        const std::optional<QString>& position) {
    if (!askedOf)
        return unknown();
    // An absent position equals neither text, so "you" without a position gives `copied` = false.
    if (*askedOf == QStringLiteral("you"))
        return you(position == QStringLiteral("cc") || position == QStringLiteral("bcc"));
    if (*askedOf == QStringLiteral("others")) {
        std::optional<QString> bare;
        if (name) {
            QString trimmed = trimmedSpacesAndTabs(*name);
            // A name of blanks alone stays absent, so `label` picks the wording without a name
            // instead of showing a gap.
            if (!trimmed.isEmpty())
                bare = std::move(trimmed);
        }
        return someoneElse(std::move(bare));
    }
    if (*askedOf == QStringLiteral("everyone"))
        return everyone();
    return unknown();
}

Audience Audience::of(const TodoTask& task) {
    return from(task.auto_asked_of, task.auto_asked_name, task.auto_position);
}

std::optional<QString> Audience::label() const {
    switch (kind) {
    case Kind::you:
        return copied ? QCoreApplication::translate("Audience", "Asked of you, in an email you are copied on")
                      : QCoreApplication::translate("Audience", "Asked of you");
    case Kind::someoneElse:
        if (name)
            return QCoreApplication::translate("Audience", "Asked of %1, you are copied in").arg(*name);
        return QCoreApplication::translate("Audience", "Asked of someone else, you are copied in");
    case Kind::everyone:
        return QCoreApplication::translate("Audience", "Sent to several people");
    case Kind::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace velto
