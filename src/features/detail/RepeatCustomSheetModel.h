#pragma once

#include "core/dates/Repeat.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace velto {

class AppSettings;
class TaskEditorModel;

/// The custom repeat sheet: every 1 to 99 days, weeks, months or years and, for weeks, the
/// weekdays it falls on. The weekday buttons run from the person's first day of the week; their
/// names come from the system's calendar. "Set" hands the repeat to the editor.
class RepeatCustomSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* editor READ editorObject WRITE setEditorObject NOTIFY editorChanged)
    Q_PROPERTY(int every READ every WRITE setEvery NOTIFY changed)
    Q_PROPERTY(int unit READ unitIndex WRITE setUnitIndex NOTIFY changed)
    Q_PROPERTY(QString everyLabel READ everyLabel NOTIFY changed)
    Q_PROPERTY(QStringList unitLabels READ unitLabels CONSTANT)
    Q_PROPERTY(bool showsDays READ showsDays NOTIFY changed)
    Q_PROPERTY(QVariantList days READ dayRows NOTIFY changed)

public:
    static constexpr int minEvery = 1;
    static constexpr int maxEvery = 99;

    explicit RepeatCustomSheetModel(QObject* parent = nullptr);
    ~RepeatCustomSheetModel() override;

    /// The settings whose calendar orders the weekdays; AppSettings::shared() when null. For tests.
    void setSettings(AppSettings* settings) { m_settings = settings; }

    QObject* editorObject() const;
    void setEditorObject(QObject* editor);
    void setEditor(TaskEditorModel* editor);

    int every() const { return m_every; }
    /// Kept within 1 to 99.
    void setEvery(int every);
    RepeatSpec::Unit unit() const { return m_unit; }
    void setUnit(RepeatSpec::Unit unit);
    /// The unit's place among day, week, month, year.
    int unitIndex() const;
    void setUnitIndex(int index);
    const QSet<int>& weekdays() const { return m_weekdays; }

    /// "Every 1 week", "Every 3 days".
    QString everyLabel() const;
    /// "days", "weeks", "months", "years": the segments of the unit picker.
    QStringList unitLabels() const;
    bool showsDays() const { return m_unit == RepeatSpec::Unit::week; }
    /// The weekday numbers (1 = Sunday) in button order, from the settings' first weekday.
    std::vector<int> orderedDays() const;
    /// {weekday, shortName, fullName, selected} per button.
    QVariantList dayRows() const;

    /// Starts from the stored repeat of the to-do: a custom repeat fills the state; none, a simple
    /// rule or an unreadable text leave every 1 week without days.
    void seed(const std::optional<RepeatSpec>& initial);
    /// seed() with the editor's live repeat.
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleDay(int weekday);
    /// The repeat "Set" gives: days only for weeks, sorted.
    RepeatSpec spec() const;
    /// "Set": hands spec() to the editor.
    Q_INVOKABLE void set();

Q_SIGNALS:
    void editorChanged();
    void changed();
    void finished();

private:
    AppSettings& settings() const;

    AppSettings* m_settings = nullptr;
    QPointer<TaskEditorModel> m_editor;
    int m_every = 1;
    RepeatSpec::Unit m_unit = RepeatSpec::Unit::week;
    QSet<int> m_weekdays;
};

} // namespace velto
