#pragma once

#include "stores/Mailboxes.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// The mailbox switch: with two or more mailboxes, a menu that shows either one mailbox's items or
/// those of all mailboxes. It holds no choice of its own; it reads and writes `Mailboxes.picked`.
class MailboxSwitchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::Mailboxes* boxes READ boxes WRITE setBoxes NOTIFY changed)
    /// Shown only with two or more mailboxes.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    /// "tray" while one mailbox is shown, "tray.2" while all are.
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    /// The shown mailbox's short name, or "All emails".
    Q_PROPERTY(QString label READ label NOTIFY changed)
    /// The shown mailbox's full address, or "All emails".
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY changed)
    /// The menu's entries in order, each {title, checked}: "All emails", then each mailbox's full
    /// address.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

public:
    explicit MailboxSwitchModel(QObject* parent = nullptr);
    ~MailboxSwitchModel() override;

    Mailboxes* boxes() const { return m_boxes; }
    void setBoxes(Mailboxes* boxes);

    bool shown() const;
    QString symbol() const;
    QString label() const;
    QString accessibleValue() const;
    QVariantList entries() const;

    /// The entry at `index` was chosen: 0 shows all mailboxes, n the n-th mailbox (even the one
    /// already shown). Other indexes do nothing.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void changed();

private:
    QPointer<Mailboxes> m_boxes;
};

} // namespace velto
