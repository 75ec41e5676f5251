#pragma once

#include "core/theme/ThemeColor.h"
#include "stores/PromisesStore.h"
#include "stores/TodoStore.h"
#include "window/DetailPane.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

/// A plain page for a pane: its title and the titles of what it lists (the open to-dos of Today,
/// Upcoming or a scope in page order, then a scope's done to-dos; the promises of the shown
/// mailbox). Stands in where no full page for the pane is built. Rows: itemID, title, done.
class ScopePreviewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* todo READ todo WRITE setTodo NOTIFY servicesChanged)
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY servicesChanged)
    /// A DetailPane key.
    Q_PROPERTY(QString paneKey READ paneKey WRITE setPaneKey NOTIFY paneKeyChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY contentChanged)
    Q_PROPERTY(uint tintLight READ tintLight NOTIFY contentChanged)
    Q_PROPERTY(uint tintDark READ tintDark NOTIFY contentChanged)
    Q_PROPERTY(int count READ count NOTIFY contentChanged)
    /// Whether the page's list is known to be empty (after the store loaded).
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY contentChanged)

public:
    enum Role { ItemIDRole = Qt::UserRole + 1, TitleRole, DoneRole };

    struct Item {
        QString id;
        QString title;
        bool done = false;
        friend bool operator==(const Item&, const Item&) = default;
    };

    explicit ScopePreviewModel(QObject* parent = nullptr);
    ~ScopePreviewModel() override;

    TodoStore* todo() const { return m_todo; }
    void setTodo(TodoStore* todo);
    PromisesStore* promises() const { return m_promises; }
    void setPromises(PromisesStore* promises);
    QString paneKey() const { return m_pane ? m_pane->key() : QString(); }
    void setPaneKey(const QString& key);

    const QString& title() const { return m_title; }
    const QString& symbol() const { return m_symbol; }
    uint tintLight() const { return m_tint.light; }
    uint tintDark() const { return m_tint.dark; }
    int count() const { return int(m_items.size()); }
    bool showsEmpty() const;
    const std::vector<Item>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void servicesChanged();
    void paneKeyChanged();
    void contentChanged();

private:
    void update();

    QPointer<TodoStore> m_todo;
    QPointer<PromisesStore> m_promises;
    std::optional<DetailPane> m_pane;
    QString m_title;
    QString m_symbol;
    ColorPair m_tint;
    std::vector<Item> m_items;
};

} // namespace velto
