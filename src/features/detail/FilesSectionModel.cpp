/*
 * Lists, opens, previews, removes and uploads the files of one to-do through the store. The list
 * is not kept here: files() looks it up in the store under the current id on each read, and the
 * store's filesChanged is passed on as changed(). open(), addFile() and addPhoto() each launch a
 * coroutine, which leads to show() or upload() when its checks pass. The problem, busy and opening
 * states tell the view how that work stands. The section may be destroyed during a wait, so the
 * coroutines check a QPointer to it before touching members again.
 */
#include "features/detail/FilesSectionModel.h"

#include "core/async/Launch.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QVariantMap>

namespace velto {

namespace {

// Gives the free functions below a translation call, since they have no QObject::tr() of their
// own.
QString tr(const char* text)
{
    return QCoreApplication::translate("FilesSection", text);
}

QString readProblem()
{
    return tr("The file could not be read.");
}

QString openProblem()
{
    return tr("The file could not be opened.");
}

// Setting this replaces the whole mode, so a copy that had an execute bit also loses the access of
// group and others.
constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions anyExecute =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

} // namespace

FilesSectionModel::FilesSectionModel(QObject* parent)
    : QObject(parent)
{
}

FilesSectionModel::~FilesSectionModel() = default;

QObject* FilesSectionModel::storeObject() const
{
    return m_store.data();
}

void FilesSectionModel::setStoreObject(QObject* store)
{
    setStore(qobject_cast<TodoStore*>(store));
}

void FilesSectionModel::setStore(TodoStore* store)
{
    if (m_store == store)
        return;
    // Without this, the previous store's filesChanged would go on refreshing the section. Before
    // the first store the handle is empty and the call does nothing.
    disconnect(m_storeWatch);
    m_store = store;
    if (store)
        m_storeWatch = connect(store, &TodoStore::filesChanged, this, &FilesSectionModel::changed);
    Q_EMIT storeChanged();
    Q_EMIT changed();
}

void FilesSectionModel::setTaskID(const QString& id)
{
    if (m_taskID == id)
        return;
    m_taskID = id;
    Q_EMIT taskIDChanged();
    Q_EMIT changed();
}

TodoTask FilesSectionModel::task() const
{
    // The store is asked with a to-do that carries only the id. Without a store, callers get that
    // bare to-do back.
    TodoTask task;
    task.id = FlexibleID(m_taskID);
    return m_store ? m_store->current(task) : task;
}

std::vector<TaskFile> FilesSectionModel::files() const
{
    if (!m_store)
        return {};
    // A to-do with no entry in the store's map gives an empty list. The list is returned as a
    // copy, so callers can loop over it while the store changes its own.
    const auto it = m_store->files().find(m_taskID);
    return it == m_store->files().end() ? std::vector<TaskFile>{} : it->second;
}

QVariantList FilesSectionModel::fileRows() const
{
    QVariantList rows;
    // m_opening is empty while nothing is being opened, and an empty optional equals no id, so no
    // row is marked then.
    for (const TaskFile& f : files())
        rows << QVariantMap{{QStringLiteral("id"), f.id.value},
                            {QStringLiteral("name"), f.name},
                            {QStringLiteral("icon"), icon(f.mime)},
                            {QStringLiteral("sizeText"), sizeText(f.size)},
                            {QStringLiteral("opening"), m_opening == f.id.value}};
    return rows;
}

QStringList FilesSectionModel::photoFilters() const
{
    return {tr("Images (*.png *.jpg *.jpeg *.gif *.webp *.heic *.heif *.bmp *.tif *.tiff)")};
}

QString FilesSectionModel::icon(const std::optional<QString>& mime)
{
    const QString type = mime.value_or(QString());
    if (type.startsWith(QLatin1String("image/")))
        return QStringLiteral("photo");
    if (type.startsWith(QLatin1String("video/")))
        return QStringLiteral("film");
    if (type.startsWith(QLatin1String("audio/")))
        return QStringLiteral("waveform");
    if (type == QLatin1String("application/pdf"))
        return QStringLiteral("doc.richtext");
    return QStringLiteral("doc");
}

QString FilesSectionModel::sizeText(std::optional<qint64> bytes)
{
    // SI units count in thousands: 1,500,000 bytes come out as 1.5 MB in an English locale. A
    // missing size is shown as zero bytes.
    return QLocale().formattedDataSize(bytes.value_or(0), 1, QLocale::DataSizeSIFormat);
}

void FilesSectionModel::setProblem(std::optional<QString> problem)
{
    if (m_problem == problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT changed();
}

void FilesSectionModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void FilesSectionModel::setOpening(std::optional<QString> id)
{
    if (m_opening == id)
        return;
    m_opening = std::move(id);
    Q_EMIT changed();
}

void FilesSectionModel::appear()
{
    if (!m_store || m_taskID.isEmpty())
        return;
    // The load holds the store and the to-do, not this section, so it can go on after the section
    // is destroyed; the result is kept by the store.
    QPointer<TodoStore> store = m_store;
    const TodoTask current = task();
    launch([store, current]() -> QCoro::Task<> {
        if (store)
            co_await store->loadFiles(current);
    });
}

void FilesSectionModel::open(const QString& fileID)
{
    QPointer<FilesSectionModel> self(this);
    // Set before the coroutine is launched, so the row shows as opening at once. openNow() sets
    // the same id again for direct calls, which changes nothing here.
    setOpening(fileID);
    launch([self, fileID]() -> QCoro::Task<> {
        if (self)
            co_await self->openNow(fileID);
    });
}

// The id is taken by value, as are the parameters of the other coroutines here: a reference could
// be dangling when the function resumes after co_await.
QCoro::Task<> FilesSectionModel::openNow(QString fileID)
{
    QPointer<FilesSectionModel> self(this);
    std::optional<TaskFile> file;
    for (const TaskFile& f : files())
        if (f.id.value == fileID)
            file = f;
    if (!file || !m_store) {
        setOpening(std::nullopt);
        co_return;
    }
    setOpening(fileID);
    // The to-do and the copied file entry are both taken before the wait, so a new task id or a
    // changed list does not affect this opening.
    const TodoTask current = task();
    const std::optional<QUrl> copy = co_await m_store->localCopy(*file, current);
    if (!self)
        co_return;
    setOpening(std::nullopt);
    // No copy, or one that is not a local file, ends with the same message, since show() needs a
    // path on disk.
    if (!copy || !copy->isLocalFile()) {
        setProblem(openProblem());
        co_return;
    }
    show(copy->toLocalFile(), file->name);
}

void FilesSectionModel::show(const QString& path, const QString& name)
{
    // The copy holds the person's data and nothing else: whatever mode it was written with, it is
    // never marked executable.
    QFile copy(path);
    if (copy.permissions() & anyExecute)
        copy.setPermissions(ownerReadWrite);

    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(path);
    // Looks for an image format Qt can read, not just an image MIME type. A picture in a format Qt
    // has no plugin for goes on to the steps below instead of giving an empty preview.
    if (!QImageReader::imageFormat(path).isEmpty()) {
        m_previewKind = QStringLiteral("image");
        m_previewUrl = QUrl::fromLocalFile(path);
        m_previewName = name;
        m_previewText.clear();
        Q_EMIT previewChanged();
        return;
    }
    // inherits() also accepts types derived from plain text, such as source code, so those are
    // shown here as text and do not reach the desktop's viewer.
    if (type.inherits(QStringLiteral("text/plain"))) {
        if (copy.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = copy.read(maxPreviewTextBytes);
            // A longer file is previewed by its beginning only, and the cut can fall inside a
            // multi-byte character. The decoder keeps state and holds back an incomplete sequence,
            // so the text does not end in a replacement character.
            QStringDecoder decoder(QStringDecoder::Utf8);
            m_previewKind = QStringLiteral("text");
            m_previewUrl = QUrl::fromLocalFile(path);
            m_previewName = name;
            m_previewText = decoder.decode(bytes);
            Q_EMIT previewChanged();
            return;
        }
        setProblem(openProblem());
        return;
    }
    // Everything else goes to the desktop's viewer, and only when it is data of a kind the
    // desktop shows: a program, a script, a desktop entry or an installer package would be run or
    // installed instead of shown.
    if (!Workspace::isOpenableFile(path)) {
        setProblem(tr("This file was not opened: only documents, pictures, sound, video and archives are "
                      "opened from here."));
        return;
    }
    if (!Workspace::openFile(path))
        setProblem(openProblem());
}

void FilesSectionModel::closePreview()
{
    if (m_previewKind.isEmpty() && m_previewUrl.isEmpty())
        return;
    m_previewKind.clear();
    m_previewUrl.clear();
    m_previewName.clear();
    m_previewText.clear();
    Q_EMIT previewChanged();
}

void FilesSectionModel::remove(const QString& fileID)
{
    if (!m_store)
        return;
    // An id that is not in the list is ignored. The loop runs over a copy, so f stays valid even
    // if the store drops the entry during deleteFile().
    for (const TaskFile& f : files())
        if (f.id.value == fileID) {
            m_store->deleteFile(f, task());
            return;
        }
}

// Both kinds of failure return no value, and tooLarge tells them apart: true for a file over the
// limit, false for one that could not be read. An empty file is a success and returns an empty
// array.
std::optional<QByteArray> FilesSectionModel::readLimited(const QString& path, bool& tooLarge)
{
    tooLarge = false;
    QFile file(path);
    // The size is known before a byte is read; a file over the limit is never loaded.
    if (file.exists() && file.size() > TodoStore::maxUploadBytes) {
        tooLarge = true;
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that grows after it was measured is still read only up to one byte past the limit.
    QByteArray bytes = file.read(TodoStore::maxUploadBytes + 1);
    // After an error partway through, read() can return just the bytes it got, so the error is
    // checked to keep a cut-off file from being uploaded as a whole one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.size() > TodoStore::maxUploadBytes) {
        tooLarge = true;
        return std::nullopt;
    }
    return bytes;
}

void FilesSectionModel::addFile(const QUrl& url)
{
    QPointer<FilesSectionModel> self(this);
    launch([self, url]() -> QCoro::Task<> {
        if (self)
            co_await self->addFileNow(url);
    });
}

QCoro::Task<> FilesSectionModel::addFileNow(QUrl url)
{
    if (!url.isLocalFile()) {
        setProblem(readProblem());
        co_return;
    }
    const QString path = url.toLocalFile();
    bool tooLarge = false;
    std::optional<QByteArray> bytes = readLimited(path, tooLarge);
    if (tooLarge) {
        setProblem(TodoStore::uploadTooLargeMessage());
        co_return;
    }
    if (!bytes) {
        setProblem(readProblem());
        co_return;
    }
    // By the name's extension, as the person sees the file; a name without one, or with one the
    // system does not know, is plain bytes.
    const QFileInfo info(path);
    QString mime = QStringLiteral("application/octet-stream");
    if (!info.suffix().isEmpty()) {
        // MatchExtension goes by the name alone and does not look at the content: "report.pdf"
        // gives application/pdf whatever the file holds.
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault())
            mime = type.name();
    }
    co_await upload(info.fileName(), mime, std::move(*bytes));
}

void FilesSectionModel::addPhoto(const QUrl& url)
{
    QPointer<FilesSectionModel> self(this);
    launch([self, url]() -> QCoro::Task<> {
        if (self)
            co_await self->addPhotoNow(url);
    });
}

QCoro::Task<> FilesSectionModel::addPhotoNow(QUrl url)
{
    if (!url.isLocalFile())
        co_return;
    const QString path = url.toLocalFile();
    bool tooLarge = false;
    std::optional<QByteArray> bytes = readLimited(path, tooLarge);
    if (tooLarge) {
        setProblem(TodoStore::uploadTooLargeMessage());
        co_return;
    }
    // A photo that cannot be read is dropped without a word, as a photo pick that failed.
    if (!bytes || bytes->isEmpty())
        co_return;
    // The content is consulted as well as the name, because the photo gets a new name below and
    // its extension has to come from the type found here.
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(path, *bytes);
    const bool known = type.isValid() && !type.isDefault();
    // A PNG gets "png" and image/png. A type that is not recognised gets both fallbacks, "jpg" and
    // image/jpeg.
    const QString extension =
        known && !type.preferredSuffix().isEmpty() ? type.preferredSuffix() : QStringLiteral("jpg");
    const QString mime = known ? type.name() : QStringLiteral("image/jpeg");
    const QDateTime now = (m_clock ? m_clock : &Clock::system())->currentDateTime();
    const QLocale locale;
    // A date with the month's short name and no slashes: the name is also a file name.
    const QString stamp = locale.toString(now.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') +
                          Calendar::timeText(now.time(), locale);
    // For a PNG added on 5 March 2025, an untranslated English text gives "Photo 5 Mar 2025", then
    // the time, then ".png".
    const QString name = tr("Photo %1").arg(stamp) + QLatin1Char('.') + extension;
    co_await upload(name, mime, std::move(*bytes));
}

QCoro::Task<> FilesSectionModel::upload(QString name, QString mime, QByteArray data)
{
    QPointer<FilesSectionModel> self(this);
    // addFileNow() and addPhotoNow() have already kept to this limit through readLimited();
    // checking again holds data passed in directly to the same rule.
    if (data.size() > TodoStore::maxUploadBytes) {
        setProblem(TodoStore::uploadTooLargeMessage());
        co_return;
    }
    if (!m_store)
        co_return;
    // Set only after the early returns above, so none of them can leave the section marked busy.
    setBusy(true);
    // Taken before the wait, so the file goes to the to-do that was current when the upload began,
    // even if setTaskID() changes it meanwhile.
    const TodoTask current = task();
    const std::optional<QString> problem =
        co_await m_store->addFile(current, std::move(name), std::move(mime), std::move(data));
    if (!self)
        co_return;
    // An empty result means there is no problem to report, so this also clears the message left by
    // an earlier failure.
    setProblem(problem);
    setBusy(false);
}

} // namespace velto
