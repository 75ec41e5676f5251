#pragma once

// The store of the sheet tests, fed by the fake service at a fixed moment: Tuesday 10 June 2025,
// 14:00 in Berlin (UTC+2).

#include "stores/StoreOpsHarness.h"

#include "features/common/PageRowsModel.h"

#include <QStringList>
#include <QVariantMap>

namespace velto::test {

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2025, 6, 10), QTime(14, 0), QTimeZone("Europe/Berlin"));
}

struct SheetStore {
    FakeBackend backend;
    StoreRig rig;

    SheetStore(const char* tasks, const char* lists)
    {
        backend.serveAccount(json(tasks), json(lists));
        rig.clock.setCurrentDateTime(fixedNow());
        rig.load();
    }
    TodoStore* store() { return rig.store.get(); }
    // The service takes a change of a to-do and answers with its copy.
    void acceptPatch(const QString& id)
    {
        backend.on("PATCH", "/api/tasks/" + id, 200, Json{{"id", id.toStdString()}});
    }
};

inline QStringList rowKeys(const PageRowsModel& rows)
{
    QStringList out;
    for (const PageRow& r : rows.rows())
        out << r.key;
    return out;
}

inline QVariantMap rowValues(const PageRowsModel& rows, const QString& key)
{
    const int at = rows.indexOf(key);
    return at < 0 ? QVariantMap{} : rows.values(rows.rows()[size_t(at)]);
}

} // namespace velto::test
