// ctest-env: LANG=en_US.UTF-8
// The e-mail facts of a to-do made from mail: which blocks show, in which order, with which
// texts, symbols and colours; texts from the mail exactly as stored.
#include "support/TestEnv.h"

#include "core/json/Json.h"
#include "features/common/EmailFactsModel.h"
#include "platform/DisplayText.h"

#include <QtTest>

using namespace velto;

namespace {

/// Each block as "kind|text|symbol|color", then "|quote" and "|note" when set.
QStringList describe(const QByteArray& json)
{
    QStringList out;
    for (const EmailFactBlock& b : EmailFactsModel::blocks(decodeJsonBytes<TodoTask>(json))) {
        // A summary's heading is joined to its text with a colon. A block without a symbol leaves
        // an empty place between two bars, as in "summary|What the email says: Sum||navy".
        QString line = b.kind + QLatin1Char('|') +
                       (b.kind == QLatin1String("summary") ? b.heading + QStringLiteral(": ") : QString()) +
                       b.text + QLatin1Char('|') + b.symbol + QLatin1Char('|') + b.color;
        // Quote and note are added only when they hold text, so an expected line without them also
        // checks that they are empty.
        if (!b.quote.isEmpty())
            line += QStringLiteral("|quote:") + b.quote;
        if (!b.note.isEmpty())
            line += QStringLiteral("|note:") + b.note;
        out << line;
    }
    return out;
}

} // namespace

// Feeds task JSON through the decoder into EmailFactsModel and compares the blocks that come out.
// The table test checks the typed blocks in compact text form; the other two check the variant
// list, including how much of a very long text it passes on. No service or store is needed, as the
// result depends on the task alone.
class tst_EmailFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        QTest::addColumn<QByteArray>("task");
        QTest::addColumn<QStringList>("blocks");

        // Each row has a sender block, even for a task with no mail fields. This is its form when
        // the sender is missing or empty.
        const QString plainSender = QStringLiteral("sender|From email|envelope|navySoft");
        QTest::newRow("no e-mail fields: one line") << QByteArray(R"({"id":1})") << QStringList{plainSender};
        QTest::newRow("empty sender")
            << QByteArray(R"({"id":1,"source_from":""})") << QStringList{plainSender};
        // Only a truly empty sender is replaced by the default text. Spaces are kept and shown as
        // stored, not trimmed away.
        QTest::newRow("a sender of spaces is the service's text")
            << QByteArray(R"({"id":1,"source_from":"   "})") << QStringList{"sender|   |envelope|navySoft"};
        QTest::newRow("starred mail")
            << QByteArray(R"({"id":1,"source_from":"Ann <ann@x.example>","auto_source":"starred"})")
            << QStringList{"sender|Ann <ann@x.example>|envelope.badge|navySoft"};
        // The comparison is exact, so "Starred" keeps the plain envelope.
        QTest::newRow("starred in another case is not starred")
            << QByteArray(R"({"id":1,"auto_source":"Starred"})") << QStringList{plainSender};

        QTest::newRow("asked of you")
            << QByteArray(R"({"id":1,"auto_asked_of":"you","auto_position":"to"})")
            << QStringList{plainSender, "audience|Asked of you|person.fill.checkmark|green"};
        // The position changes only the text: "bcc" adds that you are copied on the mail, while
        // "to" in the row above does not. Symbol and colour stay the same.
        QTest::newRow("asked of you, copied")
            << QByteArray(R"({"id":1,"auto_asked_of":"you","auto_position":"bcc"})")
            << QStringList{
                   plainSender,
                   "audience|Asked of you, in an email you are copied on|person.fill.checkmark|green"};
        // The name is trimmed before it is put into the sentence, so "  Sam\t" reads as "Sam".
        QTest::newRow("asked of a named other")
            << QByteArray(R"({"id":1,"auto_asked_of":"others","auto_asked_name":"  Sam\t"})")
            << QStringList{plainSender, "audience|Asked of Sam, you are copied in|person.2|navySoft"};
        // A name of spaces is empty once trimmed, so "someone else" takes its place and no gap is
        // left in the sentence.
        QTest::newRow("asked of others, name of spaces")
            << QByteArray(R"({"id":1,"auto_asked_of":"others","auto_asked_name":"   "})")
            << QStringList{plainSender,
                           "audience|Asked of someone else, you are copied in|person.2|navySoft"};
        QTest::newRow("everyone") << QByteArray(R"({"id":1,"auto_asked_of":"everyone"})")
                                  << QStringList{plainSender,
                                                 "audience|Sent to several people|person.3|navySoft"};
        // A value that is not recognised gives no audience block at all, rather than a general
        // text.
        QTest::newRow("You in another case: no audience")
            << QByteArray(R"({"id":1,"auto_asked_of":"You"})") << QStringList{plainSender};

        // The reason and the words are there, but without completed_at the task is open, and an
        // open task shows no reply block.
        QTest::newRow("open to-do ticked by reply: no reply block")
            << QByteArray(R"({"id":1,"auto_done_reason":"reply_done","auto_done_evidence":"Done!"})")
            << QStringList{plainSender};
        QTest::newRow("done by reply, with the words")
            << QByteArray(R"({"id":1,"completed_at":"2024-03-01T10:00:00Z","auto_done_reason":"reply_done",
                              "auto_done_evidence":"Sent it over."})")
            << QStringList{
                   plainSender,
                   "reply|Ticked off from your reply|arrowshape.turn.up.left.fill|green|quote:Sent it over."};
        // completed_at is present but empty, and the task still counts as done: what matters is
        // that the field is there, not that it holds a date.
        QTest::newRow("promised in the reply, no words")
            << QByteArray(R"({"id":1,"completed_at":"","auto_done_reason":"reply_promised"})")
            << QStringList{plainSender, "reply|Ticked off: you promised it in your reply|"
                                        "arrowshape.turn.up.left.fill|green|note:The promise is on your "
                                        "Promises list."};
        // The words alone are not enough. The block depends on the reason, and "manual" is not one
        // of the reply reasons.
        QTest::newRow("done, other reason: no reply block even with words")
            << QByteArray(R"({"id":1,"completed_at":"2024-03-01T10:00:00Z","auto_done_reason":"manual",
                              "auto_done_evidence":"Words"})")
            << QStringList{plainSender};

        // Trimming takes line breaks as well as spaces, at both ends of the summary.
        QTest::newRow("summary trimmed")
            << QByteArray(R"({"id":1,"auto_summary":"\n  Asks for the Q3 report. \n"})")
            << QStringList{plainSender, "summary|What the email says: Asks for the Q3 report.||navy"};
        QTest::newRow("summary of spaces and line breaks: none")
            << QByteArray(R"({"id":1,"auto_summary":" \n\t "})") << QStringList{plainSender};
        // Evidence is a quotation, so unlike the summary it keeps its outer spaces. The tags stay
        // as plain characters in the text.
        QTest::newRow("evidence untrimmed, never rich text")
            << QByteArray(R"({"id":1,"auto_evidence":" <b>Could you</b> send it? "})")
            << QStringList{plainSender, "evidence| <b>Could you</b> send it? |quote.opening|gold"};

        QTest::newRow("every block, in order")
            << QByteArray(R"({"id":1,"source_from":"Ann","auto_asked_of":"everyone","completed_at":"x",
                              "auto_done_reason":"reply_done","auto_summary":"Sum","auto_evidence":"Ev"})")
            << QStringList{"sender|Ann|envelope|navySoft",
                           "audience|Sent to several people|person.3|navySoft",
                           "reply|Ticked off from your reply|arrowshape.turn.up.left.fill|green",
                           "summary|What the email says: Sum||navy", "evidence|Ev|quote.opening|gold"};
    }
    void blocks()
    {
        QFETCH(QByteArray, task);
        QFETCH(QStringList, blocks);
        // The whole list is compared, so a missing, extra or misplaced block fails the row.
        QCOMPARE(describe(task), blocks);
    }

    void variantCarriesEveryField()
    {
        // The variant list is read by key name, so the names "kind", "quote" and "note" have to
        // stay as they are. This task fills the last two together, which no row of the table above
        // does.
        const QVariantList list = EmailFactsModel::variant(decodeJsonBytes<TodoTask>(
            R"({"id":1,"completed_at":"x","auto_done_reason":"reply_promised","auto_done_evidence":"Will do"})"));
        // The sender block comes first even though the task names no sender, which puts the reply
        // at index 1.
        QCOMPARE(list.size(), 2);
        const QVariantMap reply = list.at(1).toMap();
        QCOMPARE(reply.value("kind").toString(), QStringLiteral("reply"));
        QCOMPARE(reply.value("quote").toString(), QStringLiteral("Will do"));
        QCOMPARE(reply.value("note").toString(), QStringLiteral("The promise is on your Promises list."));
    }

    // Every text of the mail may be of any length: the sheet is given a bounded part of each.
    void longTextsAreShownBounded_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("sender") << "source_from" << "sender" << "text";
        QTest::newRow("person asked") << "auto_asked_name" << "audience" << "text";
        // The reply's own text is a fixed sentence; the mail's words are in its quote, so that key
        // is measured here.
        QTest::newRow("reply's quote") << "auto_done_evidence" << "reply" << "quote";
        QTest::newRow("summary") << "auto_summary" << "summary" << "text";
        QTest::newRow("evidence") << "auto_evidence" << "evidence" << "text";
    }
    void longTextsAreShownBounded()
    {
        QFETCH(QString, field);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        // Carries what the reply and audience blocks need to appear at all: a completed task with
        // a reply reason, and "others" as the people asked. The remaining blocks depend only on
        // the field filled in below.
        Json task{{"id", 1},
                  {"completed_at", "2024-03-01T10:00:00Z"},
                  {"auto_done_reason", "reply_done"},
                  {"auto_asked_of", "others"},
                  {"auto_position", "cc"}};
        // 200,000 letters with no space, far more than a sheet shows, so a limit that needs a word
        // break to cut at would be noticed.
        task[field.toStdString()] = std::string(200'000, 'w');
        QString shown;
        for (const QVariant& block : EmailFactsModel::variant(decodeJsonBytes<TodoTask>(
                 QByteArray::fromStdString(task.dump()))))
            if (block.toMap().value("kind").toString() == kind)
                shown = block.toMap().value(key).toString();
        // The extra 1 leaves room for the ellipsis, a single UTF-16 unit. On failure only the
        // length is printed, not the long text.
        QVERIFY2(shown.size() <= DisplayText::maxUnits(DisplayText::maxShownLength) + 1,
                 qPrintable(QString::number(shown.size())));
        // Shows that the text was cut and not dropped: if the block were missing, shown would be
        // empty and pass the length check alone. For the person asked, the whole sentence is cut,
        // so its ending ", you are copied in" is no longer there.
        QVERIFY(shown.endsWith(QStringLiteral("www…")));
    }
};

VELTO_TEST_MAIN(tst_EmailFacts)
#include "tst_EmailFacts.moc"
