#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// The rules of the calendar line (CalendarLine.qml), the small control under a to-do, a promise
/// or in a sheet that offers "Add to calendar" or shows that the item is already in the calendar.
///
/// Added: the label "In your calendar" with "calendar.badge.checkmark", both green, at medium
/// weight, offering no action. Not added: a button "Add to calendar" in navy with
/// "calendar.badge.plus" in red, at semibold weight, on a cream capsule bordered in the line
/// colour; pressing it emits `action` once per press. Colours are palette names (Theme.named).
class CalendarLineModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool added READ added WRITE setAdded NOTIFY addedChanged)
    Q_PROPERTY(QString text READ text NOTIFY addedChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY addedChanged)
    Q_PROPERTY(QString textColor READ textColor NOTIFY addedChanged)
    Q_PROPERTY(QString symbolColor READ symbolColor NOTIFY addedChanged)
    /// The capsule's fill and border; empty when there is no capsule.
    Q_PROPERTY(QString fillColor READ fillColor NOTIFY addedChanged)
    Q_PROPERTY(QString borderColor READ borderColor NOTIFY addedChanged)
    /// Whether the line is a button at all.
    Q_PROPERTY(bool actionable READ actionable NOTIFY addedChanged)
    Q_PROPERTY(bool semibold READ semibold NOTIFY addedChanged)

public:
    explicit CalendarLineModel(QObject* parent = nullptr);

    bool added() const { return m_added; }
    void setAdded(bool added);

    QString text() const;
    QString symbol() const;
    QString textColor() const;
    QString symbolColor() const;
    QString fillColor() const;
    QString borderColor() const;
    bool actionable() const { return !m_added; }
    bool semibold() const { return !m_added; }

    /// A press of the line: runs `action` unless the item is already in the calendar.
    Q_INVOKABLE void press();

Q_SIGNALS:
    void addedChanged();
    /// The caller's action: make a draft of its item and store it into its calendar hand-over.
    void action();

private:
    bool m_added = false;
};

} // namespace velto
