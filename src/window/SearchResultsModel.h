#pragma once

#include "core/model/TodoTask.h"
#include "stores/TodoStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace velto {

/// The search results page: the to-dos that match the window's search text, the open ones in the
/// store's order, then (with "Include completed") the completed ones. Follows the store at once.
/// Each row: taskID, title, done, important, listName.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY todoChanged)
    /// The search text as typed, untrimmed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether completed to-dos are searched too; off for every new search page.
    Q_PROPERTY(bool includeDone READ includeDone WRITE setIncludeDone NOTIFY includeDoneChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY resultsChanged)

public:
    enum Role { TaskIDRole = Qt::UserRole + 1, TitleRole, DoneRole, ImportantRole, ListNameRole };

    explicit SearchResultsModel(QObject* parent = nullptr);
    ~SearchResultsModel() override;

    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool includeDone() const { return m_includeDone; }
    /// Turning it on fetches the completed to-dos unless they are loaded; the results follow when
    /// they arrive. Turning it off fetches nothing.
    void setIncludeDone(bool include);

    const std::vector<TodoTask>& results() const { return m_results; }
    int count() const { return int(m_results.size()); }
    bool empty() const { return m_results.empty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Ticks off the open result with that id.
    Q_INVOKABLE void complete(const QString& taskID);

Q_SIGNALS:
    void todoChanged();
    void queryChanged();
    void includeDoneChanged();
    void resultsChanged();

private:
    void update();

    QPointer<TodoStore> m_todo;
    QString m_query;
    bool m_includeDone = false;
    std::vector<TodoTask> m_results;
};

} // namespace velto
