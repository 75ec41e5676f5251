/*
 * Turns the mail-related fields of a to-do into an ordered list of display blocks, then into maps
 * for QML. blocks() makes every decision about which blocks appear and in what order; variant()
 * calls it and converts each result with toMap(). Stored texts stay whole in the blocks and are
 * shortened only in toMap(), so C++ callers of blocks() get the full text. Nothing is kept between
 * calls.
 */
#include "features/common/EmailFactsModel.h"

#include "core/model/Audience.h"
#include "features/common/TaskRows.h"
#include "platform/DisplayText.h"

namespace velto {

QVariantMap EmailFactBlock::toMap() const
{
    // The sender, the summary and the quotes are the mail's own text, of any length: the sheet
    // is given a bounded part of each.
    QVariantMap map{{QStringLiteral("kind"), kind},
                    {QStringLiteral("text"), DisplayText::bounded(text)},
                    {QStringLiteral("symbol"), symbol},
                    {QStringLiteral("color"), color}};
    // Heading, quote and note become keys only when filled, so a view finds them undefined
    // otherwise. The four keys above are present even when their value is empty.
    if (!heading.isEmpty())
        map.insert(QStringLiteral("heading"), heading);
    if (!quote.isEmpty())
        map.insert(QStringLiteral("quote"), DisplayText::bounded(quote));
    if (!note.isEmpty())
        map.insert(QStringLiteral("note"), note);
    return map;
}

std::vector<EmailFactBlock> EmailFactsModel::blocks(const TodoTask& task)
{
    std::vector<EmailFactBlock> out;

    EmailFactBlock sender;
    sender.kind = QStringLiteral("sender");
    // A sender of spaces only is still the service's text: shown as it came.
    sender.text = task.source_from && !task.source_from->isEmpty() ? *task.source_from : tr("From email");
    sender.symbol = task.auto_source == QStringLiteral("starred") ? QStringLiteral("envelope.badge")
                                                                  : QStringLiteral("envelope");
    sender.color = QStringLiteral("navySoft");
    out.push_back(sender);

    const QVariantMap audience = TaskRows::audienceVariant(Audience::of(task));
    // An empty map means there is no label to show, and the line is left out rather than added
    // blank.
    if (!audience.isEmpty()) {
        EmailFactBlock line;
        line.kind = QStringLiteral("audience");
        line.text = audience.value(QStringLiteral("text")).toString();
        line.symbol = audience.value(QStringLiteral("symbol")).toString();
        line.color = audience.value(QStringLiteral("color")).toString();
        out.push_back(line);
    }

    // Completion is checked first: a to-do that is open again shows no reply block, even if its
    // reply fields are still filled.
    if (task.completed_at) {
        if (const auto ticked = task.tickedByReply()) {
            EmailFactBlock reply;
            reply.kind = QStringLiteral("reply");
            reply.text = *ticked;
            reply.symbol = QStringLiteral("arrowshape.turn.up.left.fill");
            reply.color = QStringLiteral("green");
            if (task.auto_done_evidence && !task.auto_done_evidence->isEmpty())
                reply.quote = *task.auto_done_evidence;
            // The note does not depend on the quote: a promised reply without stored evidence
            // still gets it.
            if (task.auto_done_reason == QStringLiteral("reply_promised"))
                reply.note = tr("The promise is on your Promises list.");
            out.push_back(reply);
        }
    }

    if (const auto summary = task.summaryText()) {
        EmailFactBlock block;
        block.kind = QStringLiteral("summary");
        block.heading = tr("What the email says");
        // No symbol is set for this block, so its map carries an empty "symbol".
        block.text = *summary;
        block.color = QStringLiteral("navy");
        out.push_back(block);
    }

    // Only emptiness is tested here, without trimming: evidence made of spaces still adds a line.
    if (task.auto_evidence && !task.auto_evidence->isEmpty()) {
        EmailFactBlock evidence;
        evidence.kind = QStringLiteral("evidence");
        evidence.text = *task.auto_evidence;
        evidence.symbol = QStringLiteral("quote.opening");
        evidence.color = QStringLiteral("gold");
        out.push_back(evidence);
    }
    return out;
}

QVariantList EmailFactsModel::variant(const TodoTask& task)
{
    QVariantList list;
    for (const EmailFactBlock& block : blocks(task))
        list << block.toMap();
    return list;
}

} // namespace velto
