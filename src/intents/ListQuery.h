#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace velto {

/// One of the person's own lists as the shortcuts offer it: shown by its name, typed "List".
struct ListEntity {
    QString id;
    /// The list's full name, as the service sends it.
    QString name;

    friend bool operator==(const ListEntity&, const ListEntity&) = default;
};

/// The lists a shortcut can pick from. The full set is the service's own lists (not the shared
/// ones) in its order; when the service cannot be asked it is the lists of the last cached state,
/// and nothing in demo mode or without a readable cache. Never fails.
namespace ListQuery {

/// The full set.
QCoro::Task<std::vector<ListEntity>> suggestedEntities();
/// The lists of the full set whose id is among `ids`, in the order of the full set.
QCoro::Task<std::vector<ListEntity>> entities(QStringList ids);
/// The lists of the full set whose name contains `text`, regardless of case.
QCoro::Task<std::vector<ListEntity>> entitiesMatching(QString text);

/// The filters of the two searches over a given set. Pure.
std::vector<ListEntity> withIDs(const std::vector<ListEntity>& all, const QStringList& ids);
std::vector<ListEntity> matching(const std::vector<ListEntity>& all, const QString& text);

} // namespace ListQuery

} // namespace velto
