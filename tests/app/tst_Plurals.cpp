#include "support/TestEnv.h"

#include "app/Translation.h"
#include "features/today/TodayLayout.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// A text with a count ("%n days") reads right in English only through the English translation,
// which the program carries as a resource: without it, or with a counted text the translation
// tools did not see as one, a person reads "1 days".

using namespace velto;

namespace {

struct Counted {
    QString context;
    QString source;
    bool operator<(const Counted& other) const
    {
        return std::tie(context, source) < std::tie(other.context, other.source);
    }
    bool operator==(const Counted& other) const = default;
};

struct Message {
    Counted key;
    bool numerus = false;
    bool finished = false;
    bool fromQml = false;
    QStringList forms;
};

// The messages of a translation file, as the translation tools wrote it.
QList<Message> readTs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Message> out;
    QXmlStreamReader xml(&file);
    QString context;
    QString lastFile;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            message = Message{{context, {}}};
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
        } else if (name == u"location") {
            // A location without a file name is in the file of the one before.
            if (xml.attributes().hasAttribute(QLatin1String("filename")))
                lastFile = xml.attributes().value(QLatin1String("filename")).toString();
            message.fromQml = lastFile.endsWith(u".qml");
        } else if (name == u"source") {
            message.key.source = xml.readElementText();
        } else if (name == u"translation") {
            message.finished = xml.attributes().value(QLatin1String("type")).isEmpty();
            if (!message.numerus)
                out << message;
        } else if (name == u"numerusform") {
            message.forms << xml.readElementText();
            if (message.forms.size() == 1)
                out << message;
            else
                out.last().forms = message.forms;
        }
    }
    return out;
}

QString committedTs()
{
    return qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/i18n/velto-todo_en.ts");
}

QStringList countedIn(const QList<Message>& messages)
{
    QStringList out;
    for (const Message& m : messages) {
        if (m.numerus)
            out << m.key.context + QStringLiteral(": ") + m.key.source;
    }
    out.sort();
    return out;
}

// What a person reads for `n`: through the QML engine for a text of a view (its context is the
// file's name), else as the C++ code asks for it.
QString render(const Message& message, int n)
{
    if (!message.fromQml)
        return QCoreApplication::translate(message.key.context.toUtf8().constData(),
                                           message.key.source.toUtf8().constData(), nullptr, n);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    QString literal = message.key.source;
    literal.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    component.setData(
        QStringLiteral("import QtQml\nQtObject { property string text: qsTr(\"%1\", \"\", %2) }")
            .arg(literal)
            .arg(n)
            .toUtf8(),
        QUrl(QStringLiteral("file:///views/%1.qml").arg(message.key.context)));
    std::unique_ptr<QObject> object(component.create());
    return object ? object->property("text").toString() : component.errorString();
}

// Each counted text of the program, as English reads it for 0, 1 and 2.
struct Expected {
    const char* context;
    const char* source;
    std::array<const char*, 3> forCount;
};
const Expected expected[] = {
    {"TodayView", "+%n more", {"+0 more", "+1 more", "+2 more"}},
    {"TodayView",
     "+%n more suggestions",
     {"+0 more suggestions", "+1 more suggestion", "+2 more suggestions"}},
    {"TodayView",
     "Needs a new date: %n",
     {"Needs a new date: 0", "Needs a new date: 1", "Needs a new date: 2"}},
    {"TodayView",
     "You were copied in: %n",
     {"You were copied in: 0", "You were copied in: 1", "You were copied in: 2"}},
    {"velto::ListPageModel", "%n selected", {"0 selected", "1 selected", "2 selected"}},
    {"velto::ListPageModel", "Completed %n", {"Completed 0", "Completed 1", "Completed 2"}},
    {"velto::ListPageModel",
     "Delete %n to-dos?",
     {"Delete 0 to-dos?", "Delete 1 to-do?", "Delete 2 to-dos?"}},
    {"velto::QuitGuard",
     "%n changes are still being saved",
     {"0 changes are still being saved", "1 change is still being saved", "2 changes are still being saved"}},
    {"velto::PeopleSheetModel",
     "The link works once and stays valid for %n days. It is shown only now: send or copy it before you "
     "leave "
     "this screen.",
     {"The link works once and stays valid for 0 days. It is shown only now: send or copy it before you "
      "leave "
      "this screen.",
      "The link works once and stays valid for 1 day. It is shown only now: send or copy it before you leave "
      "this screen.",
      "The link works once and stays valid for 2 days. It is shown only now: send or copy it before you "
      "leave "
      "this screen."}},
};

} // namespace

class tst_Plurals : public QObject {
    Q_OBJECT
private:
    QList<Message> m_messages;

private Q_SLOTS:
    void initTestCase()
    {
        m_messages = readTs(committedTs());
        QVERIFY2(!m_messages.isEmpty(), qPrintable(committedTs()));
    }

    void rendersEachCount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("shown");
        // English has its own translation; a language without one reads the English texts.
        for (const char* locale : {"en_US", "de_DE"}) {
            for (const Expected& e : expected) {
                for (int n = 0; n < 3; ++n) {
                    QTest::addRow("%s %s %d", locale, e.source, n)
                        << QString::fromLatin1(locale) << QString::fromUtf8(e.context)
                        << QString::fromUtf8(e.source) << n << QString::fromUtf8(e.forCount[n]);
                }
            }
        }
    }

    void rendersEachCount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, n);
        QFETCH(QString, shown);
        QVERIFY(Translation::install(QLocale(locale)));
        const auto message = std::find_if(m_messages.cbegin(), m_messages.cend(), [&](const Message& m) {
            return m.key == Counted{context, source};
        });
        QVERIFY2(message != m_messages.cend(), "not in the translation file");
        QCOMPARE(render(*message, n), shown);
    }

    void theViewModelsAskForTheCount()
    {
        // The context and the count reach the translation from the code itself.
        QVERIFY(Translation::install(QLocale(QStringLiteral("en_GB"))));
        QCOMPARE(TodayLayout::suggestedMoreText(1, false), QStringLiteral("+1 more suggestion"));
        QCOMPARE(TodayLayout::suggestedMoreText(3, false), QStringLiteral("+3 more suggestions"));
    }

    void everyCountedTextHasItsForms()
    {
        QList<Counted> tabled;
        for (const Expected& e : expected)
            tabled << Counted{QString::fromUtf8(e.context), QString::fromUtf8(e.source)};
        std::sort(tabled.begin(), tabled.end());
        for (const Message& m : std::as_const(m_messages)) {
            const QByteArray where = (m.key.context + QStringLiteral(": ") + m.key.source).toUtf8();
            // A count the tools did not see as one (a wrapper passing it as the comment, say) gets
            // no forms: it is "1 days" for good.
            QVERIFY2(m.numerus || !m.key.source.contains(QStringLiteral("%n")), where.constData());
            if (!m.numerus)
                continue;
            QVERIFY2(m.finished, where.constData());
            QCOMPARE(m.forms.size(), 2);
            for (const QString& form : m.forms)
                QVERIFY2(form.contains(QStringLiteral("%n")), where.constData());
            QVERIFY2(std::binary_search(tabled.cbegin(), tabled.cend(), m.key), where.constData());
        }
    }

    void theTranslationFileFollowsTheSources()
    {
        // A counted text added to the code without its English forms reads "1 days": the file must
        // hold what the translation tools find in the sources today (update_translations).
        QString lupdate = QLibraryInfo::path(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
        if (!QFileInfo(lupdate).isExecutable())
            lupdate = QStandardPaths::findExecutable(QStringLiteral("lupdate"));
        if (lupdate.isEmpty())
            QSKIP("lupdate is not installed (scripts/deps.txt lists qt6-l10n-tools)");
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh_en.ts"));
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(lupdate,
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       qEnvironmentVariable("VELTO_SOURCE_DIR") + QStringLiteral("/src"),
                       QStringLiteral("-ts"), fresh});
        QVERIFY(process.waitForFinished(120'000));
        QCOMPARE(process.exitCode(), 0);
        const QList<Message> found = readTs(fresh);
        QVERIFY(!found.isEmpty());
        QCOMPARE(countedIn(found), countedIn(m_messages));
    }
};

VELTO_TEST_MAIN(tst_Plurals)
#include "tst_Plurals.moc"
