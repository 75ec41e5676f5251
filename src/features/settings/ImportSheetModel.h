#pragma once

#include "core/importing/ImportFlow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>

namespace velto {

/// The view model of the import sheet over the one import flow: which view the phase shows, its
/// texts (the count texts with their own singular forms), and what closing the sheet does to the
/// flow. The sheet holds no import state; `includeDone` starts off on every opening.
class ImportSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// "idle", "consent", "running", "done" or "failed".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool includeDone READ includeDone WRITE setIncludeDone NOTIFY includeDoneChanged)
    /// "Done" once the import is done, else "Close".
    Q_PROPERTY(QString closeTitle READ closeTitle NOTIFY phaseChanged)
    /// While running: "1 to-do so far" or "%1 to-dos so far"; empty without a count above 0.
    Q_PROPERTY(QString progressText READ progressText NOTIFY phaseChanged)
    /// Running, and the flow's polls are over: nothing follows the import any more. The sheet
    /// stops its progress and says so, with "Check again"; closing resets.
    Q_PROPERTY(bool stoppedFollowing READ stoppedFollowing NOTIFY phaseChanged)
    /// When done: the result line.
    Q_PROPERTY(QString resultText READ resultText NOTIFY phaseChanged)
    /// When done: the fact rows, each {text, symbol, tint} ("navySoft" or "goldDark").
    Q_PROPERTY(QVariantList resultFacts READ resultFacts NOTIFY phaseChanged)
    /// When failed: the sentence for the error code.
    Q_PROPERTY(QString failureText READ failureText NOTIFY phaseChanged)

public:
    /// A model over ImportFlow::shared().
    explicit ImportSheetModel(QObject* parent = nullptr);
    ~ImportSheetModel() override;

    ImportFlow* flow() const { return m_flow; }
    /// The flow the sheet shows; it must outlive the model.
    void setFlow(ImportFlow* flow);

    QString phase() const;
    bool includeDone() const { return m_includeDone; }
    void setIncludeDone(bool on);
    QString closeTitle() const;
    QString progressText() const;
    bool stoppedFollowing() const;
    QString resultText() const;
    QVariantList resultFacts() const;
    QString failureText() const;

    /// The count texts: exactly 1 has its own text, every other number the pattern.
    static QString progressText(std::optional<std::int64_t> tasks);
    static QString resultText(std::optional<std::int64_t> tasks);
    static QVariantList resultFacts(const ImportStatus& status);

    /// "Continue with Microsoft" and "Open the page again": starts with `includeDone` as it is now.
    Q_INVOKABLE void start();
    /// "Cancel" while waiting for consent.
    Q_INVOKABLE void cancel();
    /// "Start again" after a failure.
    Q_INVOKABLE void startAgain();
    /// "Check again" once the flow stopped following a running import: follows it anew.
    Q_INVOKABLE void checkAgain();
    /// The toolbar button: waiting for consent cancels; done and failed reset; running leaves the
    /// import followed, unless the flow's polls are over (then it resets, so the next opening does
    /// not wait for ever; the service's import goes on). Then the sheet closes.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void phaseChanged();
    void includeDoneChanged();
    void dismissRequested();

private:
    QPointer<ImportFlow> m_flow;
    bool m_includeDone = false;
};

} // namespace velto
