#pragma once

#include "core/model/TaskFile.h"
#include "core/model/TodoTask.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

class Clock;
class TodoStore;

/// The files section of the editor: the files attached to one to-do, opening one, removing one,
/// and attaching a file or a photo chosen in a file dialog.
///
/// A chosen file is measured before it is read: one over the upload limit is refused with the
/// same sentence the service's own limit gives, so a huge file never reaches memory. Opening
/// fetches a private local copy (owner read and write only, never executable); images and text
/// are shown in the application's own preview, anything else is handed to the desktop only when
/// the workspace's guard finds it is data (never a program, script, shared library or desktop
/// entry).
class FilesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* store READ storeObject WRITE setStoreObject NOTIFY storeChanged)
    Q_PROPERTY(QString taskID READ taskID WRITE setTaskID NOTIFY taskIDChanged)
    Q_PROPERTY(QVariantList files READ fileRows NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString opening READ opening NOTIFY changed)
    Q_PROPERTY(QString previewKind READ previewKind NOTIFY previewChanged)
    Q_PROPERTY(QUrl previewUrl READ previewUrl NOTIFY previewChanged)
    Q_PROPERTY(QString previewName READ previewName NOTIFY previewChanged)
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
    Q_PROPERTY(QStringList photoFilters READ photoFilters CONSTANT)

public:
    /// The most a text preview shows; longer files are cut there.
    static constexpr qint64 maxPreviewTextBytes = 1024 * 1024;

    explicit FilesSectionModel(QObject* parent = nullptr);
    ~FilesSectionModel() override;

    /// The present moment for naming photos; Clock::system() when null. For tests.
    void setClock(Clock* clock) { m_clock = clock; }

    QObject* storeObject() const;
    void setStoreObject(QObject* store);
    void setStore(TodoStore* store);
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString& id);

    /// The to-do's files as the store holds them, in its order; empty when none are loaded.
    std::vector<TaskFile> files() const;
    /// {id, name, icon, sizeText, opening} per file.
    QVariantList fileRows() const;
    bool busy() const { return m_busy; }
    QString problem() const { return m_problem.value_or(QString()); }
    /// The id of the file whose local copy is being fetched; empty when none.
    QString opening() const { return m_opening.value_or(QString()); }

    /// "image", "text" or empty (no preview shown).
    QString previewKind() const { return m_previewKind; }
    QUrl previewUrl() const { return m_previewUrl; }
    QString previewName() const { return m_previewName; }
    QString previewText() const { return m_previewText; }

    /// The name filters of the photo dialog.
    QStringList photoFilters() const;

    /// The symbol of a file by its MIME type: "photo", "film", "waveform", "doc.richtext" for
    /// exactly "application/pdf", else "doc" (prefixes exact and case-sensitive).
    static QString icon(const std::optional<QString>& mime);
    /// The size text of a file ("0 bytes", "1.5 MB"): decimal units, as file managers show sizes.
    static QString sizeText(std::optional<qint64> bytes);

    /// The section came on screen: reads the to-do's files.
    Q_INVOKABLE void appear();
    /// Fetches a local copy of the file and shows it (returns at once).
    Q_INVOKABLE void open(const QString& fileID);
    /// Removes the file at once, without asking.
    Q_INVOKABLE void remove(const QString& fileID);
    /// A file chosen in the file dialog (returns at once).
    Q_INVOKABLE void addFile(const QUrl& url);
    /// An image chosen in the photo dialog (returns at once).
    Q_INVOKABLE void addPhoto(const QUrl& url);
    /// The preview was closed.
    Q_INVOKABLE void closePreview();

    /// The steps of the two Add actions and of opening, awaitable for tests.
    QCoro::Task<> addFileNow(QUrl url);
    QCoro::Task<> addPhotoNow(QUrl url);
    QCoro::Task<> openNow(QString fileID);
    /// Checks the size and uploads through the store; sets the problem line from the answer.
    QCoro::Task<> upload(QString name, QString mime, QByteArray data);

Q_SIGNALS:
    void storeChanged();
    void taskIDChanged();
    void changed();
    void previewChanged();

private:
    /// The bytes of a local file, refused by size before anything is read. None with `tooLarge`
    /// set when it is over the limit, none alone when it could not be read.
    static std::optional<QByteArray> readLimited(const QString& path, bool& tooLarge);
    TodoTask task() const;
    void setProblem(std::optional<QString> problem);
    void setBusy(bool busy);
    void setOpening(std::optional<QString> id);
    /// Shows the local copy at `path`: in the preview, or through the desktop when it is data.
    void show(const QString& path, const QString& name);

    QPointer<TodoStore> m_store;
    QMetaObject::Connection m_storeWatch;
    Clock* m_clock = nullptr;
    QString m_taskID;
    bool m_busy = false;
    std::optional<QString> m_problem;
    std::optional<QString> m_opening;
    QString m_previewKind;
    QUrl m_previewUrl;
    QString m_previewName;
    QString m_previewText;
};

} // namespace velto
