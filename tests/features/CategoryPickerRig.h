/*
 * Builds a ready picker for the tests: a fake backend is given one to-do and a category list, the
 * store is loaded from it, and only then is the picker bound to that store and to-do. The helpers
 * read the outcome from three sides: the store's to-do, the picker's rows and the requests the
 * backend recorded.
 */
#pragma once

// The category picker of to-do 5 over the fake service, whose person has three categories.

#include "features/detail/CategoryPickerModel.h"
#include "stores/StoreOpsHarness.h"

#include <QStringList>
#include <QVariantMap>

namespace velto::test {

// Three forms of a stored colour: bare digits, none at all, and digits with a hash.
inline const char* const serviceCategories = R"({"categories": [
    {"id": 1, "name": "Work", "color": "3B6FB6"},
    {"id": 2, "name": "Family"},
    {"id": 3, "name": "Waiting", "color": "#d9662b"}
]})";

/// To-do 5 carries `ids`; the person has three categories.
struct PickerRig {
    // Declared first, so it is destroyed last, after the store and the picker.
    FakeBackend backend;
    StoreRig rig;
    CategoryPickerModel picker;

    explicit PickerRig(const char* ids = "[]", const char* categories = serviceCategories)
    {
        backend.serveAccount(
            Json::parse(QStringLiteral(R"({"tasks": [{"id": 5, "title": "Trip", "category_ids": %1}]})")
                            .arg(QLatin1String(ids))
                            .toStdString()),
            json(R"({"lists": [], "me": 0, "features": ["categories"]})"));
        backend.on("GET", "/api/tasks/categories", 200, json(categories));
        backend.on("PATCH", "/api/tasks/5", 200, json(R"({"id": 5, "title": "Trip"})"));
        rig.load();
        picker.setStore(rig.store.get());
        picker.setTaskID(QStringLiteral("5"));
    }
    // Dereferences the to-do unchecked, so 5 must still be in the store.
    QStringList carried() const { return rig.task("5")->categoryIDs(); }
    QStringList checkedRows() const
    {
        QStringList out;
        for (const QVariant& row : picker.categoryRows())
            out << (row.toMap().value("checked").toBool() ? "✓" : "") + row.toMap().value("name").toString();
        return out;
    }
    QStringList writeLines() const
    {
        QStringList out;
        for (const RecordedRequest& r : backend.writes())
            out << r.method + QLatin1Char(' ') + r.rawPath + QLatin1Char(' ') + QString::fromUtf8(r.body);
        return out;
    }
};

} // namespace velto::test
