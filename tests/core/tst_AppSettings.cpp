// ctest-env: TZ=Europe/Berlin LANG=en_US.UTF-8
#include "support/TestEnv.h"

#include "core/settings/AppSettings.h"
#include "platform/UserDefaults.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace velto;

// Has to stand outside any namespace, because the macro specialises a template that belongs to
// Qt's own scope.
Q_DECLARE_METATYPE(velto::ListSort)

namespace {

// Wraps the items as one QVariant holding a QVariantList. An empty brace pair gives an empty list,
// which is a stored value and not a null variant.
QVariant list(std::initializer_list<QVariant> items)
{
    return QVariantList(items);
}

// Fixes the type to qint64, the type in which the defaults hand back whole numbers. writes()
// compares types as well as values, so a plain int would not match there.
QVariant integer(qint64 value)
{
    return QVariant::fromValue<qint64>(value);
}

// Finds a property by name through the meta-object, so that a table row can choose it. An unknown
// name gives index -1 and thus an invalid property without a notify signal.
QMetaProperty propertyNamed(const QObject& object, const QByteArray& name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name.constData()));
}

} // namespace

// Tests the settings object on top of a real defaults file, each test in a directory of its own.
// The settings follow later changes of the defaults they were given, so every test declares the
// defaults first; locals are destroyed in reverse order, and the defaults then outlive the
// settings.
class tst_AppSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Set by init(), which Qt Test calls before each test function, so defaults() can rely on it.
    QString m_path;

    // Each call opens a new store on the same path. Calling it again after the earlier store is
    // gone stands for a restart of the program.
    std::unique_ptr<UserDefaults> defaults() const { return std::make_unique<UserDefaults>(m_path); }

private Q_SLOTS:
    // Runs before each test function and also before each row of a data-driven one, so no row sees
    // what another has stored.
    void init()
    {
        // Assigning a new directory destroys the previous object, which removes the old directory
        // and its contents.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Only the name is formed here; the file does not exist until something is stored, and
        // nothingStored() depends on that.
        m_path = m_dir->filePath(QStringLiteral("defaults.json"));
    }

    // Pins the value each setting has when its key is missing. Other tests lean on these defaults
    // to tell an ignored value from one that was read.
    void nothingStored()
    {
        const auto d = defaults();
        const AppSettings settings(*d);
        QCOMPARE(settings.planHour(), 8);
        QCOMPARE(settings.planMinute(), 0);
        QCOMPARE(settings.askedForReminders(), false);
        QCOMPARE(settings.askedForEmailScan(), false);
        QCOMPARE(settings.addOnTop(), true);
        QCOMPARE(settings.importantOnTop(), true);
        QCOMPARE(settings.completionSound(), true);
        QCOMPARE(settings.confirmDelete(), true);
        QCOMPARE(settings.recognizeDates(), true);
        QCOMPARE(settings.stripRecognizedDate(), false);
        QCOMPARE(settings.showDueInToday(), true);
        QCOMPARE(settings.badgeMode(), BadgeMode::today);
        QCOMPARE(settings.appearance(), Appearance::system);
        // Zero stands for no choice of its own, and the calendar then keeps the system's first
        // weekday.
        QCOMPARE(settings.weekStart(), 0);
        QCOMPARE(settings.calendar().firstWeekday(), Calendar::current().firstWeekday());
        QVERIFY(settings.hiddenSmartLists().isEmpty());
        QCOMPARE(settings.autoHideEmptySmartLists(), false);
        QVERIFY(settings.collapsedGroups().isEmpty());
        QVERIFY(settings.sorts().isEmpty());
        // A sort can be asked for by key text or by scope; both give the manual, ascending order
        // when nothing is stored.
        QCOMPARE(settings.sort(QStringLiteral("today")), (ListSort{ListSort::Key::manual, true}));
        QCOMPARE(settings.sort(ListScope::list(QStringLiteral("4"))),
                 (ListSort{ListSort::Key::manual, true}));
        QVERIFY(settings.showsCompleted(QStringLiteral("list-4")));

        // The static readers work on the defaults alone, without a settings object, and have to
        // agree with the values above.
        QCOMPARE(AppSettings::storedShowDueInToday(*d), true);
        QCOMPARE(AppSettings::storedPlanTime(*d), (AppSettings::PlanTime{8, 0}));
        QCOMPARE(AppSettings::storedBadgeMode(*d), BadgeMode::today);
        // Reading writes nothing.
        QVERIFY(!QFile::exists(m_path));
    }

    // Each row puts a raw value under a key and names the property that reads it. Many rows hold a
    // value of the wrong type, and there the expected result is the default, not a converted
    // value.
    void storedValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("plan hour") << "plan_hour" << integer(9) << QByteArray("planHour") << QVariant(9);
        QTest::newRow("plan hour as text")
            << "plan_hour" << QVariant("9") << QByteArray("planHour") << QVariant(8);
        // Even a double without a fraction is not taken as a whole number: 9.0 gives the default
        // 8.
        QTest::newRow("plan hour as a whole double")
            << "plan_hour" << QVariant(9.0) << QByteArray("planHour") << QVariant(8);
        QTest::newRow("plan hour as a Boolean")
            << "plan_hour" << QVariant(true) << QByteArray("planHour") << QVariant(8);
        // 2^40 does not fit into a 32-bit int. Cutting it down would leave 0, so the expected 8
        // shows that the value is refused and not truncated.
        QTest::newRow("plan hour beyond int")
            << "plan_hour" << integer(qint64(1) << 40) << QByteArray("planHour") << QVariant(8);
        QTest::newRow("plan minute") << "plan_minute" << integer(45) << QByteArray("planMinute")
                                     << QVariant(45);
        QTest::newRow("plan minute as a list")
            << "plan_minute" << list({30}) << QByteArray("planMinute") << QVariant(0);
        QTest::newRow("week start") << "week_start" << integer(2) << QByteArray("weekStart") << QVariant(2);
        QTest::newRow("week start as text")
            << "week_start" << QVariant("2") << QByteArray("weekStart") << QVariant(0);

        // The three switches read like the defaults' Boolean reader.
        QTest::newRow("asked for reminders")
            << "asked_reminders" << QVariant(true) << QByteArray("askedForReminders") << QVariant(true);
        // These switches also accept words and numbers: "YES", "true" and 1 all read as true.
        QTest::newRow("asked for reminders as YES")
            << "asked_reminders" << QVariant("YES") << QByteArray("askedForReminders") << QVariant(true);
        QTest::newRow("asked for e-mail as 1")
            << "asked_email_scan" << integer(1) << QByteArray("askedForEmailScan") << QVariant(true);
        QTest::newRow("asked for e-mail as no")
            << "asked_email_scan" << QVariant("no") << QByteArray("askedForEmailScan") << QVariant(false);
        QTest::newRow("auto-hide as true text") << "auto_hide_empty_smart" << QVariant("true")
                                                << QByteArray("autoHideEmptySmartLists") << QVariant(true);

        // The others only take a stored Boolean.
        QTest::newRow("add on top off")
            << "add_on_top" << QVariant(false) << QByteArray("addOnTop") << QVariant(false);
        // Read loosely, 0 would mean false. The expected true is the default, which shows that the
        // number is ignored; the text "NO" in the next row works the same way.
        QTest::newRow("add on top as 0")
            << "add_on_top" << integer(0) << QByteArray("addOnTop") << QVariant(true);
        QTest::newRow("add on top as NO")
            << "add_on_top" << QVariant("NO") << QByteArray("addOnTop") << QVariant(true);
        QTest::newRow("important on top off")
            << "important_on_top" << QVariant(false) << QByteArray("importantOnTop") << QVariant(false);
        QTest::newRow("sound off") << "completion_sound" << QVariant(false) << QByteArray("completionSound")
                                   << QVariant(false);
        QTest::newRow("no delete confirmation")
            << "confirm_delete" << QVariant(false) << QByteArray("confirmDelete") << QVariant(false);
        QTest::newRow("no date recognition")
            << "recognize_dates" << QVariant(false) << QByteArray("recognizeDates") << QVariant(false);
        QTest::newRow("strip recognised dates") << "strip_recognized_date" << QVariant(true)
                                                << QByteArray("stripRecognizedDate") << QVariant(true);
        // The default is false here, so the ignored value has to be one that would read as true.
        QTest::newRow("strip recognised dates as 1")
            << "strip_recognized_date" << integer(1) << QByteArray("stripRecognizedDate") << QVariant(false);
        QTest::newRow("due today not in Today")
            << "show_due_in_today" << QVariant(false) << QByteArray("showDueInToday") << QVariant(false);
        QTest::newRow("due today setting as false text")
            << "show_due_in_today" << QVariant("false") << QByteArray("showDueInToday") << QVariant(true);

        // The fallback for several badge rows. An enum has no QVariant constructor of its own, so
        // it goes in through fromValue().
        const QVariant today = QVariant::fromValue(BadgeMode::today);
        QTest::newRow("badge off") << "badge_mode" << QVariant("off") << QByteArray("badgeMode")
                                   << QVariant::fromValue(BadgeMode::off);
        QTest::newRow("badge due and overdue")
            << "badge_mode" << QVariant("dueAndOverdue") << QByteArray("badgeMode")
            << QVariant::fromValue(BadgeMode::dueAndOverdue);
        QTest::newRow("badge in other capitals")
            << "badge_mode" << QVariant("Today") << QByteArray("badgeMode") << today;
        // Ignoring case would give off here, so the result today shows that the texts are matched
        // exactly.
        QTest::newRow("badge unknown") << "badge_mode" << QVariant("Off") << QByteArray("badgeMode") << today;
        // Only text names a mode; a number is not taken as the position of an enumerator.
        QTest::newRow("badge as a number") << "badge_mode" << integer(2) << QByteArray("badgeMode") << today;
        QTest::newRow("appearance dark") << "appearance" << QVariant("dark") << QByteArray("appearance")
                                         << QVariant::fromValue(Appearance::dark);
        QTest::newRow("appearance blue") << "appearance" << QVariant("blue") << QByteArray("appearance")
                                         << QVariant::fromValue(Appearance::system);

        // The names behave like a set: duplicates merge and the result comes out sorted, so
        // planned, important, planned reads as important, planned.
        QTest::newRow("hidden smart lists, duplicates merge")
            << "hidden_smart_lists" << list({"planned", "important", "planned"})
            << QByteArray("hiddenSmartLists") << QVariant(QStringList{"important", "planned"});
        // One item that is not text discards the whole list, including the usable "planned" beside
        // it.
        QTest::newRow("hidden smart lists with a number")
            << "hidden_smart_lists" << list({"planned", 1}) << QByteArray("hiddenSmartLists")
            << QVariant(QStringList());
        // A single text is not treated as a list with one item.
        QTest::newRow("hidden smart lists as one text")
            << "hidden_smart_lists" << QVariant("planned") << QByteArray("hiddenSmartLists")
            << QVariant(QStringList());
        QTest::newRow("collapsed groups")
            << "collapsed_groups" << list({"Work", "Home"}) << QByteArray("collapsedGroups")
            << QVariant(QStringList{"Home", "Work"});
    }

    // Runs each row twice, because a value can reach the settings in two ways: it is already there
    // when they are constructed, or it arrives while they are alive. Both ways have to apply the
    // same type rules.
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);

        // Read when the object is made …
        {
            const auto d = defaults();
            // The store has to report success; otherwise a row that expects the default would pass
            // without any value having been stored.
            QVERIFY(d->setValue(key, stored));
            const AppSettings settings(*d);
            // Reads through the meta-object by name. A misspelt property would give an invalid
            // variant and fail the comparison.
            QCOMPARE(settings.property(property.constData()), expected);
        }
        // The first store is gone by now, as its block has ended. Removing the file gives the
        // second pass an empty start, and the check also proves that the first pass left a file
        // behind.
        QVERIFY(QFile::remove(m_path));
        // … and when the key changes later.
        const auto d = defaults();
        // Built before the value is stored, so the result below can only come from following the
        // change.
        AppSettings settings(*d);
        d->setValue(key, stored);
        QCOMPARE(settings.property(property.constData()), expected);
    }

    // The static readers look at the defaults on every call, so each new value shows at once, and
    // they apply the same strict type rules as the properties.
    void staticReaders()
    {
        const auto d = defaults();
        // The hour is text and falls back to 8 while the minute is read as 15: each half of the
        // time has its own fallback.
        d->set(QStringLiteral("plan_hour"), QStringLiteral("9"));
        d->set(QStringLiteral("plan_minute"), 15);
        QCOMPARE(AppSettings::storedPlanTime(*d), (AppSettings::PlanTime{8, 15}));
        d->set(QStringLiteral("plan_hour"), 6);
        QCOMPARE(AppSettings::storedPlanTime(*d), (AppSettings::PlanTime{6, 15}));

        d->set(QStringLiteral("show_due_in_today"), QStringLiteral("NO"));
        QCOMPARE(AppSettings::storedShowDueInToday(*d), true);
        d->set(QStringLiteral("show_due_in_today"), false);
        QCOMPARE(AppSettings::storedShowDueInToday(*d), false);

        d->set(QStringLiteral("badge_mode"), QStringLiteral("bogus"));
        QCOMPARE(AppSettings::storedBadgeMode(*d), BadgeMode::today);
        d->set(QStringLiteral("badge_mode"), QStringLiteral("off"));
        QCOMPARE(AppSettings::storedBadgeMode(*d), BadgeMode::off);
    }

    // Every value differs from the default of its setting. That matters because writes() expects
    // exactly one change signal, and setting a value that already holds sends none.
    void writes_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");

        // The property takes an int, but the defaults hand the number back as a qint64.
        QTest::newRow("plan hour") << QByteArray("planHour") << QVariant(7) << "plan_hour" << integer(7);
        QTest::newRow("plan minute") << QByteArray("planMinute") << QVariant(30) << "plan_minute"
                                     << integer(30);
        QTest::newRow("week start") << QByteArray("weekStart") << QVariant(2) << "week_start" << integer(2);
        QTest::newRow("asked for reminders")
            << QByteArray("askedForReminders") << QVariant(true) << "asked_reminders" << QVariant(true);
        QTest::newRow("asked for e-mail")
            << QByteArray("askedForEmailScan") << QVariant(true) << "asked_email_scan" << QVariant(true);
        QTest::newRow("add on top") << QByteArray("addOnTop") << QVariant(false) << "add_on_top"
                                    << QVariant(false);
        QTest::newRow("important on top")
            << QByteArray("importantOnTop") << QVariant(false) << "important_on_top" << QVariant(false);
        QTest::newRow("sound") << QByteArray("completionSound") << QVariant(false) << "completion_sound"
                               << QVariant(false);
        QTest::newRow("confirm delete")
            << QByteArray("confirmDelete") << QVariant(false) << "confirm_delete" << QVariant(false);
        QTest::newRow("recognise dates")
            << QByteArray("recognizeDates") << QVariant(false) << "recognize_dates" << QVariant(false);
        QTest::newRow("strip dates") << QByteArray("stripRecognizedDate") << QVariant(true)
                                     << "strip_recognized_date" << QVariant(true);
        QTest::newRow("due today in Today")
            << QByteArray("showDueInToday") << QVariant(false) << "show_due_in_today" << QVariant(false);
        QTest::newRow("auto-hide") << QByteArray("autoHideEmptySmartLists") << QVariant(true)
                                   << "auto_hide_empty_smart" << QVariant(true);
        // Enums are stored by their text and not by number, in the form that
        // badgeModeFromRawValue() reads.
        QTest::newRow("badge") << QByteArray("badgeMode") << QVariant::fromValue(BadgeMode::dueAndOverdue)
                               << "badge_mode" << QVariant("dueAndOverdue");
        QTest::newRow("appearance") << QByteArray("appearance") << QVariant::fromValue(Appearance::dark)
                                    << "appearance" << QVariant("dark");
        // The list is put in order before it is stored, so the file holds important, planned
        // without the duplicate.
        QTest::newRow("hidden smart lists")
            << QByteArray("hiddenSmartLists") << QVariant(QStringList{"planned", "important", "planned"})
            << "hidden_smart_lists" << list({"important", "planned"});
        QTest::newRow("collapsed groups") << QByteArray("collapsedGroups") << QVariant(QStringList{"Work"})
                                          << "collapsed_groups" << list({"Work"});
    }

    // Sets a property by name, then checks the signal, the stored type and value, and what a new
    // settings object reads from the same file.
    void writes()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);

        {
            const auto d = defaults();
            AppSettings settings(*d);
            // The signal comes from the property's own NOTIFY entry, so rows need not name it. The
            // spy has to be in place before the write.
            QSignalSpy changed(&settings, propertyNamed(settings, property).notifySignal());
            // setProperty() returns false for a name that is not declared or a value that cannot
            // be converted, so a mistake in a row shows here.
            QVERIFY(settings.setProperty(property.constData(), value));
            QCOMPARE(changed.count(), 1); // once, though the defaults announce the write too
            // Compared separately because QVariant equality converts between number types: an int
            // 7 equals a qint64 7, and a wrong stored type would go unnoticed.
            QCOMPARE(d->value(key).metaType(), stored.metaType());
            QCOMPARE(d->value(key), stored);
        }
        // A restart reads the same.
        const auto d = defaults();
        const AppSettings settings(*d);
        QVariant expected = value;
        // Only the name lists come back changed. The expected value gets the same treatment,
        // duplicates out and then sorted; the other types have to return exactly as set.
        if (value.metaType().id() == QMetaType::QStringList) {
            QStringList names = value.toStringList();
            names.removeDuplicates();
            names.sort();
            expected = names;
        }
        QCOMPARE(settings.property(property.constData()), expected);
    }

    // Covers writes that go to the defaults directly, past the settings. A signal follows the
    // effective value and not the write itself: a write that leaves the effective value as it was
    // stays silent.
    void outsideChanges()
    {
        const auto d = defaults();
        AppSettings settings(*d);
        QSignalSpy changed(&settings, &AppSettings::addOnTopChanged);

        d->set(QStringLiteral("add_on_top"), false);
        QCOMPARE(settings.addOnTop(), false);
        QCOMPARE(changed.count(), 1);
        // Removing the key brings back the default true, which is a change from false and so
        // counts as the second signal.
        d->remove(QStringLiteral("add_on_top"));
        QCOMPARE(settings.addOnTop(), true);
        QCOMPARE(changed.count(), 2);
        d->set(QStringLiteral("add_on_top"), QStringLiteral("NO")); // not a Boolean: still the default
        QCOMPARE(settings.addOnTop(), true);
        QCOMPARE(changed.count(), 2);

        // Setting the same value again still writes it, which replaces the foreign value.
        settings.setAddOnTop(true);
        QCOMPARE(changed.count(), 2);
        // The setting was already true, so no signal was sent, but the text "NO" in the store has
        // given way to a real Boolean.
        QCOMPARE(d->value(QStringLiteral("add_on_top")), QVariant(true));

        QSignalSpy planTime(&settings, &AppSettings::planTimeChanged);
        d->set(QStringLiteral("plan_minute"), 20);
        QCOMPARE(settings.planMinute(), 20);
        // Hour and minute share this one signal, so a change of the minute alone triggers it.
        QCOMPARE(planTime.count(), 1);

        // Keys that are no setting are left alone.
        QSignalSpy any(&settings, &AppSettings::sortsChanged);
        d->set(QStringLiteral("mailbox_picked"), QStringLiteral("3"));
        QCOMPARE(any.count(), 0);
    }

    // All sort choices live in one dictionary under a single key, indexed by scope key. Each entry
    // is a text made of the order's name and its direction.
    void sorts()
    {
        const auto d = defaults();
        {
            AppSettings settings(*d);
            QSignalSpy changed(&settings, &AppSettings::sortsChanged);
            settings.setSort(ListSort{ListSort::Key::created, false}, QStringLiteral("list-3"));
            // The scope is stored under its key, so this choice ends up as the entry "today" next
            // to "list-3".
            settings.setSort(ListSort{ListSort::Key::alphabetical, true}, ListScope::today());
            QCOMPARE(changed.count(), 2);
            QCOMPARE(settings.sort(QStringLiteral("list-3")), (ListSort{ListSort::Key::created, false}));
            // The second member of ListSort gives the direction: false is written as "desc" and
            // true as "asc".
            QCOMPARE(d->value(QStringLiteral("list_sorts")),
                     QVariant(QVariantMap{{"list-3", "created:desc"}, {"today", "alphabetical:asc"}}));
            // Clearing keeps the entry, holding the manual order.
            settings.setSort(ListSort{}, QStringLiteral("list-3"));
            // A default ListSort is the manual order, ascending. It is written like any other
            // choice and the entry is not removed.
            QCOMPARE(settings.sorts().value(QStringLiteral("list-3")), QStringLiteral("manual:asc"));
        }
        // A new settings object on the same defaults, so this checks reading the dictionary anew
        // but not the file.
        const AppSettings restarted(*d);
        QCOMPARE(restarted.sort(ListScope::today()), (ListSort{ListSort::Key::alphabetical, true}));
        QCOMPARE(restarted.sort(QStringLiteral("list-3")), (ListSort{ListSort::Key::manual, true}));
    }

    void foreignSorts_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The entry for today would be readable alone. It is lost all the same, because one value
        // that is not text makes the whole dictionary unreadable.
        QTest::newRow("one number among texts")
            << QVariant(QVariantMap{{"today", "dueDate:desc"}, {"list-1", integer(1)}});
        QTest::newRow("a text instead of a dictionary") << QVariant("today:dueDate:desc");
        QTest::newRow("a list") << list({"dueDate:desc"});
    }

    // An unreadable value counts as no sorts at all, and reading leaves it in the store; only the
    // next choice overwrites it.
    void foreignSorts()
    {
        QFETCH(QVariant, stored);
        const auto d = defaults();
        d->setValue(QStringLiteral("list_sorts"), stored);
        AppSettings settings(*d);
        QVERIFY(settings.sorts().isEmpty());
        QCOMPARE(settings.sort(QStringLiteral("today")), (ListSort{ListSort::Key::manual, true}));
        // The next choice replaces the unreadable value with a readable one.
        settings.setSort(ListSort{ListSort::Key::dueDate, true}, QStringLiteral("inbox"));
        // The new dictionary starts from what could be read, which was nothing, so inbox is its
        // only entry.
        QCOMPARE(d->value(QStringLiteral("list_sorts")), QVariant(QVariantMap{{"inbox", "dueDate:asc"}}));
    }

    // The store lists only the scopes whose completed items are hidden, so a scope that is not
    // listed shows them.
    void showsCompleted()
    {
        const auto d = defaults();
        {
            AppSettings settings(*d);
            QSignalSpy changed(&settings, &AppSettings::hideCompletedChanged);
            settings.setShowsCompleted(false, QStringLiteral("list-12"));
            QCOMPARE(settings.showsCompleted(QStringLiteral("list-12")), false);
            // "list-1" is the beginning of "list-12"; it stays visible because entries match as a
            // whole.
            QCOMPARE(settings.showsCompleted(QStringLiteral("list-1")), true);
            QCOMPARE(d->value(QStringLiteral("hide_completed")), list({"list-12"}));
            QCOMPARE(changed.count(), 1);
        }
        AppSettings restarted(*d);
        QCOMPARE(restarted.showsCompleted(QStringLiteral("list-12")), false);
        restarted.setShowsCompleted(true, QStringLiteral("list-12"));
        QCOMPARE(restarted.showsCompleted(QStringLiteral("list-12")), true);
        // Showing the last hidden scope again leaves an empty list in the store; the key is not
        // removed.
        QCOMPARE(d->value(QStringLiteral("hide_completed")), list({}));

        // Written also when nothing changed: an unreadable stored value is replaced.
        d->setValue(QStringLiteral("hide_completed"), list({"list-1", 5}));
        // The number makes the list unreadable, so "list-1" counts as shown although its name is
        // in there.
        QCOMPARE(restarted.showsCompleted(QStringLiteral("list-1")), true);
        // Nothing was hidden as far as the settings could read, so the list written back is empty
        // and the name "list-1" is gone along with the number.
        restarted.setShowsCompleted(true, QStringLiteral("list-9"));
        QCOMPARE(d->value(QStringLiteral("hide_completed")), list({}));
    }

    // The plan time is kept as an hour and a minute without a date; planTime() puts the two on the
    // current day again.
    void planTime()
    {
        const auto d = defaults();
        AppSettings settings(*d);
        QSignalSpy changed(&settings, &AppSettings::planTimeChanged);
        const Calendar calendar = Calendar::current();
        // The date only carries the time here: of the whole moment, just 7 and 30 reach the store.
        settings.setPlanTime(calendar.atTime(QDateTime::currentDateTime(), QTime(7, 30)));
        QCOMPARE(d->value(QStringLiteral("plan_hour")), integer(7));
        QCOMPARE(d->value(QStringLiteral("plan_minute")), integer(30));
        // Going from 8:00 to 7:30 changes both parts, and each write sends the shared signal.
        QCOMPARE(changed.count(), 2); // the hour, then the minute

        const QDateTime planned = settings.planTime();
        QCOMPARE(calendar.timeOf(planned), QTime(7, 30));
        QVERIFY(calendar.isSameDay(planned, QDateTime::currentDateTime()));

        // An invalid date and time has no hour to take, so the setting goes back to 8:00.
        settings.setPlanTime(QDateTime());
        QCOMPARE(settings.planHour(), 8);
        QCOMPARE(settings.planMinute(), 0);

        // An hour no day has gives the current moment.
        d->set(QStringLiteral("plan_hour"), 25);
        // The exact moment cannot be known in advance, so the result has to lie between two
        // readings of the clock.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = settings.planTime();
        QVERIFY(now >= before && now <= QDateTime::currentDateTime());
    }

    void weekStart_data()
    {
        QTest::addColumn<int>("weekStart");
        QTest::addColumn<int>("firstWeekday");
        // Taken from the running system, so the rows that fall back hold under any locale.
        const int system = Calendar::current().firstWeekday();
        QTest::newRow("same as the system") << 0 << system;
        // 8 and -1 lie outside the weekdays 1 to 7, which count from Sunday, and are treated like
        // 0.
        QTest::newRow("8") << 8 << system;
        QTest::newRow("-1") << -1 << system;
        QTest::newRow("Monday") << 2 << 2;
        QTest::newRow("Saturday") << 7 << 7;
        QTest::newRow("Sunday") << 1 << 1;
    }

    void weekStart()
    {
        QFETCH(int, weekStart);
        QFETCH(int, firstWeekday);
        const auto d = defaults();
        d->set(QStringLiteral("week_start"), weekStart);
        const AppSettings settings(*d);
        // The setting returns the number as stored, even 8 or -1; only the calendar replaces it
        // with the system's first weekday.
        QCOMPARE(settings.weekStart(), weekStart);
        QCOMPARE(settings.calendar().firstWeekday(), firstWeekday);
    }

    // The raw values are what the store holds, so changing one would orphan settings already
    // saved. The labels are for display and are not used for reading back.
    void enumTexts()
    {
        QStringList raw;
        QStringList labels;
        for (const BadgeMode mode : allBadgeModes()) {
            raw.append(rawValue(mode));
            labels.append(label(mode));
            // Each mode has to survive the way to its text and back.
            QCOMPARE(badgeModeFromRawValue(rawValue(mode)), std::optional<BadgeMode>(mode));
        }
        for (const Appearance appearance : allAppearances()) {
            raw.append(rawValue(appearance));
            labels.append(label(appearance));
            QCOMPARE(appearanceFromRawValue(rawValue(appearance)), std::optional<Appearance>(appearance));
        }
        // Both loops append to the same lists, so this also pins the order of the enumerators:
        // three badge modes, then three appearances.
        QCOMPARE(raw, QStringList({"today", "dueAndOverdue", "off", "system", "light", "dark"}));
        QCOMPARE(labels, QStringList({"Open for today", "Due today and overdue", "Off", "Same as the system",
                                      "Light", "Dark"}));
        // The lookup itself returns nothing for other capitals; falling back to a default is up to
        // the settings that call it.
        QCOMPARE(badgeModeFromRawValue(QStringLiteral("Today")), std::nullopt);
        QCOMPARE(appearanceFromRawValue(QStringLiteral("DARK")), std::nullopt);
    }

    void smartListsAndGroups()
    {
        const auto d = defaults();
        AppSettings settings(*d);
        QSignalSpy hidden(&settings, &AppSettings::hiddenSmartListsChanged);
        settings.setSmartListHidden(QStringLiteral("planned"), true);
        // Hiding a list that is already hidden changes nothing, so the count below stays at one.
        settings.setSmartListHidden(QStringLiteral("planned"), true);
        QVERIFY(settings.isSmartListHidden(QStringLiteral("planned")));
        QCOMPARE(hidden.count(), 1);
        settings.setSmartListHidden(QStringLiteral("planned"), false);
        QVERIFY(!settings.isSmartListHidden(QStringLiteral("planned")));
        settings.setGroupCollapsed(QStringLiteral("Work"), true);
        QVERIFY(settings.isGroupCollapsed(QStringLiteral("Work")));
        QCOMPARE(d->value(QStringLiteral("collapsed_groups")), list({"Work"}));
    }

    // Checks that the context for evaluating a scope carries the current settings along with the
    // caller's own arguments.
    void scopeContext()
    {
        const auto d = defaults();
        AppSettings settings(*d);
        // These three settings default to true, so switching them off makes sure that the context
        // holds the chosen values and not the defaults.
        settings.setImportantOnTop(false);
        settings.setAddOnTop(false);
        settings.setShowDueInToday(false);
        settings.setSort(ListSort{ListSort::Key::dueDate, false}, ListScope::today());
        const ScopeContext context = settings.scopeContext(QStringLiteral("me"), {QStringLiteral("reorder")},
                                                           QDateTime::currentDateTime());
        QCOMPARE(context.me, std::optional<QString>(QStringLiteral("me")));
        // Follows from the text "reorder" in the set passed above.
        QVERIFY(context.canReorder());
        QCOMPARE(context.importantOnTop, false);
        QCOMPARE(context.addOnTop, false);
        QCOMPARE(context.showDueInToday, false);
        QCOMPARE(context.sort(ListScope::today()), (ListSort{ListSort::Key::dueDate, false}));
        // Inbox has no stored sort, so the context gives the default order, while today keeps its
        // own.
        QCOMPARE(context.sort(ListScope::inbox()), ListSort{});
    }
};

// The moc file included below is named after this source file, so renaming one means changing the
// other.
VELTO_TEST_MAIN(tst_AppSettings)
#include "tst_AppSettings.moc"
