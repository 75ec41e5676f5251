#pragma once

#include "core/model/TodoTask.h"

#include <QCoreApplication>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace velto {

/// One block of the e-mail facts. `kind` names the block; the other fields are filled as the
/// block needs them. Colours are palette names (Theme.named).
struct EmailFactBlock {
    /// "sender", "audience", "reply", "summary" or "evidence".
    QString kind;
    /// The line's text: the sender, the audience label, the reply label, the summary or the
    /// quoted sentence.
    QString text;
    QString symbol;
    /// The colour of the symbol (and of the text, except for the summary and the evidence).
    QString color;
    /// The summary block's heading.
    QString heading;
    /// The reply block's quoted words of the person's reply; empty when none.
    QString quote;
    /// The reply block's note under the quote; empty when none.
    QString note;

    QVariantMap toMap() const;
    friend bool operator==(const EmailFactBlock&, const EmailFactBlock&) = default;
};

/// What a to-do made from mail says about that mail (EmailFacts.qml), for the editor and the
/// suggestion sheet alike: up to five blocks, always in the order sender, audience, reply,
/// summary, evidence. The rules read nothing but the to-do's own fields. Texts from the service
/// (the sender, the quoted reply, the summary, the evidence) are kept exactly as stored and never
/// translated; the views show them as plain text.
class EmailFactsModel {
    Q_DECLARE_TR_FUNCTIONS(EmailFactsModel)
public:
    /// The blocks of `task`:
    /// - the sender line, always: `source_from` when present and not empty, else "From email";
    ///   "envelope.badge" when `auto_source` is exactly "starred", else "envelope";
    /// - the audience line when the audience has a label;
    /// - the reply block only for a completed to-do that was ticked off by the person's reply;
    /// - the summary block when the trimmed summary is not empty;
    /// - the evidence line when `auto_evidence` is not empty.
    static std::vector<EmailFactBlock> blocks(const TodoTask& task);
    /// blocks() as a list of maps for the view.
    static QVariantList variant(const TodoTask& task);
};

} // namespace velto
