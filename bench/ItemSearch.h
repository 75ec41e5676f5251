#pragma once

// Finding the window's items by their QML type, as the window bench and the probe its check loads
// into the real program both do: a QML type's C++ class is named after it (with a suffix).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQuickItem>

namespace velto::bench {

inline bool isA(const QObject* object, const char* qmlType)
{
    return QByteArray(object->metaObject()->className()).startsWith(qmlType);
}

/// Every item of `qmlType` under `root`, itself included, in the order of the item tree.
inline void collect(QQuickItem* root, const char* qmlType, QList<QQuickItem*>& out)
{
    if (!root)
        return;
    if (isA(root, qmlType))
        out << root;
    for (QQuickItem* child : root->childItems())
        collect(child, qmlType, out);
}

} // namespace velto::bench
