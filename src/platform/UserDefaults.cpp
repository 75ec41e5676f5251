/*
 * Keeps typed preferences in memory as JSON and mirrors them to one file. The constructor loads
 * the file. After that the readers work from memory alone: lookup() tries the command-line domain,
 * then the stored values, and each reader converts what it finds. Writers turn a QVariant into
 * JSON with fromVariant(), let store() decide whether anything changed, and only then write the
 * whole document and emit changed(). A file that load() could not accept is only flagged there;
 * write() renames it before saving.
 */
#include "platform/UserDefaults.h"

#include "platform/BoundedJson.h"
#include "platform/JsonInstances.h"
#include "platform/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <limits>

namespace velto {

using json = nlohmann::json;

// Both domains stay JSON objects for the life of the store, so find() can look keys up without
// checking. Only `values` is passed to the file; `arguments` must not be merged into it.
struct UserDefaults::Store {
    json values = json::object();    // what the file holds
    json arguments = json::object(); // the argument domain: text only
    bool setAside = false;           // the file on disk is unreadable: move it aside before writing
};

namespace {

// JSON keys are held as UTF-8, which is what toStdString() gives.
std::string key8(const QString& key) {
    return key.toStdString();
}

// The value must hold a string: get_ref throws for any other type, so callers check is_string()
// first.
QString text(const json& value) {
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// Integers are compared by their text so 7 and 7.0 differ (nlohmann's == calls them equal).
bool sameValue(const json* a, const json* b) {
    // With at least one side missing, the two are equal only when both are missing.
    if (!a || !b)
        return a == b;
    // Object keys are kept sorted, so two maps with the same entries give the same text. The
    // replace handler keeps dump() from throwing on text that is not valid UTF-8.
    return a->dump(-1, ' ', false, json::error_handler_t::replace) ==
           b->dump(-1, ' ', false, json::error_handler_t::replace);
}

// The whole number when it fits qint64, otherwise nothing. The unsigned test comes first because
// is_number_integer() is also true for unsigned values: 9223372036854775808 would pass it and wrap
// to a negative number.
std::optional<qint64> exactInteger(const json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(u);
        return std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// Drops the fraction, so -7.9 gives -7. The range is checked before the cast because converting a
// double outside the qint64 range is undefined; such values clamp to the nearest limit, and NaN
// gives 0.
qint64 truncated(double d) {
    if (std::isnan(d))
        return 0;
    // 2^63 is the first double above the qint64 range.
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

std::optional<double> numberFromText(const QString& raw) {
    const QString t = raw.trimmed();
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return double(whole);
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

// Whole numbers are parsed directly, since a double cannot hold them all: "9007199254740993" would
// come back as 9007199254740992. Only other text goes through double, so "7.9" gives 7 and "1e30"
// clamps to the largest qint64.
std::optional<qint64> integerFromText(const QString& raw) {
    bool ok = false;
    const qint64 whole = raw.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    if (const auto d = numberFromText(raw))
        return truncated(*d);
    return std::nullopt;
}

// Recurses through lists and maps. Whole numbers come out as qint64 whether JSON holds them signed
// or unsigned, so callers see one integer type. A null inside a list or map becomes an invalid
// QVariant.
QVariant toVariant(const json& value) {
    switch (value.type()) {
    case json::value_t::boolean:
        return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        if (const auto whole = exactInteger(value))
            return QVariant::fromValue<qint64>(*whole);
        return value.get<double>(); // beyond the qint64 range
    case json::value_t::number_float:
        return value.get<double>();
    case json::value_t::string:
        return text(value);
    case json::value_t::array: {
        QVariantList list;
        list.reserve(qsizetype(value.size()));
        for (const auto& element : value)
            list.append(toVariant(element));
        return list;
    }
    case json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(QString::fromStdString(it.key()), toVariant(it.value()));
        return map;
    }
    default:
        return {};
    }
}

// Lists and maps may nest `levels` deep; a deeper value would make the file read as damaged.
std::optional<json> fromVariant(const QVariant& value, int levels) {
    // Null stands for "no value": at the top level store() takes it as a removal, while inside a
    // list or map it is kept as a null element.
    if (!value.isValid())
        return json(nullptr);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return json(std::int64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong u = value.toULongLong();
        if (u <= qulonglong(std::numeric_limits<qint64>::max()))
            return json(std::int64_t(u));
        return json(std::uint64_t(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no form for infinity or NaN, so the value is refused here rather than written
        // as null.
        if (!std::isfinite(d))
            return std::nullopt;
        return json(d);
    }
    case QMetaType::QString:
        return json(value.toString().toStdString());
    case QMetaType::QStringList: {
        // Only containers use up a level. With `levels` at 1 a list of plain values passes, but a
        // list inside it is called with 0 and refused.
        if (levels < 1)
            return std::nullopt;
        json list = json::array();
        for (const QString& s : value.toStringList())
            list.push_back(s.toStdString());
        return list;
    }
    case QMetaType::QVariantList: {
        if (levels < 1)
            return std::nullopt;
        json list = json::array();
        for (const QVariant& element : value.toList()) {
            auto converted = fromVariant(element, levels - 1);
            // One element that cannot be stored refuses the whole list, so a partial list is never
            // kept.
            if (!converted)
                return std::nullopt;
            list.push_back(std::move(*converted));
        }
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        if (levels < 1)
            return std::nullopt;
        json object = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            auto converted = fromVariant(it.value(), levels - 1);
            if (!converted)
                return std::nullopt;
            object[it.key().toStdString()] = std::move(*converted);
        }
        return object;
    }
    default:
        return std::nullopt;
    }
}

// A null in the file counts as a missing key. The pointer leads into `domain` and holds only until
// that entry is replaced or removed.
const json* find(const json& domain, const std::string& key) {
    const auto it = domain.find(key);
    if (it == domain.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The value a key reads: the argument domain wins over the stored values.
const json* lookup(const json& arguments, const json& values, const std::string& key) {
    const json* found = find(arguments, key);
    return found ? found : find(values, key);
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath.isEmpty() ? defaultFilePath() : filePath)
    , m_store(std::make_unique<Store>()) {
    load();
}

// Defined here because the unique_ptr needs the complete Store to delete it, and the header only
// declares that type.
UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    static UserDefaults instance;
    return instance;
}

QString UserDefaults::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("defaults.json"));
}

namespace {

// Far beyond any real preferences file; anything larger is not one.
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// exists() follows links and is false for one whose target is gone; the second test catches that
// link, which still occupies the path.
bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// Every outcome but a good read leaves the values empty. A missing file is the normal first run
// and sets no flag; the other failures set `setAside`, so the next write() moves the old entry
// away instead of replacing it. Nothing on disk is touched here.
void UserDefaults::load() {
    PrivateFiles::ReadResult result = PrivateFiles::ReadResult::Failed;
    const auto bytes = PrivateFiles::readRegularFile(m_filePath, kMaxFileBytes, &result);
    switch (result) {
    case PrivateFiles::ReadResult::Missing:
        return;
    case PrivateFiles::ReadResult::Failed:
        qWarning("The preferences file %s cannot be read; starting from empty preferences.",
                 qPrintable(m_filePath));
        m_store->setAside = true;
        return;
    case PrivateFiles::ReadResult::Refused:
        qWarning("The preferences file %s is not a plain file of a sensible size; starting from empty "
                 "preferences. It is kept beside the new file.",
                 qPrintable(m_filePath));
        m_store->setAside = true;
        return;
    case PrivateFiles::ReadResult::Read:
        break;
    }
    // A document nested too deeply counts as damaged like one that is not JSON: every later write
    // and read of it would recurse through all its levels.
    std::optional<json> parsed = parseBoundedJson(std::string_view(bytes->constData(), size_t(bytes->size())));
    // Valid JSON is not enough: a file holding just `[1, 2]` has no keys to look up and is treated
    // as damaged.
    if (parsed && parsed->is_object()) {
        m_store->values = std::move(*parsed);
        return;
    }
    qWarning("The preferences file %s is damaged; starting from empty preferences. The damaged file "
             "is kept beside it.",
             qPrintable(m_filePath));
    m_store->setAside = true;
}

// Saves the whole of `values`, not just the changed key. When the old entry cannot be moved aside,
// nothing is written and the flag stays set, so the next write tries the move again; the values in
// memory remain usable meanwhile.
bool UserDefaults::write() {
    if (m_store->setAside && isPresent(m_filePath)) {
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
        QString aside = m_filePath + QStringLiteral(".corrupt-") + stamp;
        // A rename may replace a file already at the new name, so a taken name gets "-2", then
        // "-3" and so on.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = m_filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
        // The entry itself is renamed, whatever it is: a link keeps pointing where it pointed.
        if (std::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(aside).constData()) != 0) {
            qWarning("The damaged preferences file %s cannot be moved aside; preferences are not saved.",
                     qPrintable(m_filePath));
            return false;
        }
    }
    // Cleared before the save, even if that fails: the damaged entry is already out of the way,
    // and a later write must not move a good file aside.
    m_store->setAside = false;
    const std::string bytes = m_store->values.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
    if (!PrivateFiles::writeAtomically(m_filePath, QByteArray::fromStdString(bytes))) {
        qWarning("The preferences cannot be saved to %s.", qPrintable(m_filePath));
        return false;
    }
    return true;
}

// Writes even when nothing has changed, so it also creates a missing file.
bool UserDefaults::sync() {
    return write();
}

// Builds the new domain apart from the old one, records what each affected key reads, swaps the
// domains, then emits changed() for keys that read differently. With "theme" among the settings,
// `-theme dark -x 5` stores theme as "dark"; `-x` is passed over and `5` is then looked at on its
// own.
void UserDefaults::setArguments(const QStringList& argv, const QStringList& settings) {
    json arguments = json::object();
    for (qsizetype i = 1; i < argv.size(); ++i) {
        const QString& arg = argv.at(i);
        if (arg == QLatin1String("--"))
            break;
        if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1String("--")) ||
            !settings.contains(arg.mid(1)))
            continue;
        // A known key at the very end has no value and is ignored.
        if (i + 1 >= argv.size())
            break;
        arguments[key8(arg.mid(1))] = argv.at(i + 1).toStdString();
        // Steps over the value, so one that begins with "-" is not taken for a key, nor "--" for
        // the end.
        ++i;
    }

    // Keys whose reading may change: those of the old domain and those of the new one.
    QStringList touched;
    for (const json* domain : {&m_store->arguments, &arguments}) {
        for (auto it = domain->begin(); it != domain->end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (!touched.contains(key))
                touched.append(key);
        }
    }
    // Copies, not pointers: the assignment below destroys the old domain that pointers would lead
    // into.
    std::vector<std::optional<json>> before;
    for (const QString& key : std::as_const(touched)) {
        const json* found = lookup(m_store->arguments, m_store->values, key8(key));
        before.push_back(found ? std::optional<json>(*found) : std::nullopt);
    }
    m_store->arguments = std::move(arguments);
    for (qsizetype i = 0; i < touched.size(); ++i) {
        // Looked up afresh on each round, as a slot called for an earlier key may have changed the
        // stored values. A stored "light" overridden by "light" emits nothing, but a stored 7
        // overridden by the text "7" does, since the type differs.
        const json* now = lookup(m_store->arguments, m_store->values, key8(touched.at(i)));
        const auto& was = before[size_t(i)];
        if (!sameValue(was ? &*was : nullptr, now))
            Q_EMIT changed(touched.at(i));
    }
}

// ---- readers -----------------------------------------------------------------------------------

bool UserDefaults::boolValue(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    // exactInteger() gives nothing only for numbers above the qint64 range, which are certainly
    // not zero, hence the 1.
    if (v->is_number_integer())
        return exactInteger(*v).value_or(1) != 0;
    if (v->is_number_float())
        return v->get<double>() != 0.0;
    if (v->is_string()) {
        const QString t = text(*v).trimmed();
        if (t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // Other text counts by its number: "2" is true, while "0.0" and "no" are false.
        const auto number = numberFromText(t);
        return number && *number != 0.0;
    }
    return false;
}

qint64 UserDefaults::integer(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v)
        return 0;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    // The only whole numbers without an exact qint64 are too large, so the maximum is the clamped
    // result.
    if (v->is_number_integer())
        return exactInteger(*v).value_or(std::numeric_limits<qint64>::max());
    if (v->is_number_float())
        return truncated(v->get<double>());
    if (v->is_string())
        return integerFromText(text(*v)).value_or(0);
    return 0;
}

double UserDefaults::doubleValue(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v)
        return 0.0;
    if (v->is_boolean())
        return v->get<bool>() ? 1.0 : 0.0;
    if (v->is_number())
        return v->get<double>();
    if (v->is_string())
        return numberFromText(text(*v)).value_or(0.0);
    return 0.0;
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v)
        return std::nullopt;
    if (v->is_string())
        return text(*v);
    // dump() writes all the digits, including those of numbers beyond the qint64 range.
    if (v->is_number_integer())
        return QString::fromStdString(v->dump());
    // The shortest text that reads back as the same double: 0.1 gives "0.1", and 7.0 gives "7".
    if (v->is_number_float())
        return QString::number(v->get<double>(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

// An empty list is present, not absent. A key given on the command line holds text, so it hides a
// stored list and this returns nothing; the same goes for dictionary().
std::optional<QStringList> UserDefaults::stringArray(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(v->size()));
    for (const auto& element : *v) {
        if (!element.is_string())
            return std::nullopt;
        list.append(text(element));
    }
    return list;
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v || !v->is_object())
        return std::nullopt;
    return toVariant(*v).toMap();
}

std::optional<QVariant> UserDefaults::object(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    if (!v)
        return std::nullopt;
    return toVariant(*v);
}

QVariant UserDefaults::value(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    return v ? toVariant(*v) : QVariant();
}

bool UserDefaults::contains(const QString& key) const {
    const json* v = lookup(m_store->arguments, m_store->values, key8(key));
    return v != nullptr;
}

// ---- writers -----------------------------------------------------------------------------------

namespace {

// Stores `value` under `key` (removes it for nullopt) and tells whether the stored value changed.
bool store(json& values, const std::string& key, std::optional<json> value) {
    const auto it = values.find(key);
    const json* old = it == values.end() || it->is_null() ? nullptr : &*it;
    const json* now = value && !value->is_null() ? &*value : nullptr;
    if (sameValue(old, now))
        return false;
    if (now)
        values[key] = std::move(*value);
    else
        values.erase(key);
    return true;
}

} // namespace

// The result tells whether the value could be kept, not whether the file was saved; sync() tells
// that. Setting an equal value returns true without touching the file.
bool UserDefaults::setValue(const QString& key, const QVariant& value) {
    // The file's own object is the first level.
    auto converted = fromVariant(value, maxJsonDepth - 1);
    if (!converted) {
        qWarning("A preference of type %s cannot be stored.", value.metaType().name());
        return false;
    }
    if (store(m_store->values, key8(key), std::move(*converted))) {
        write();
        // Emitted after the save is tried and whether or not it worked, because the value in
        // memory has changed. It is emitted even while an argument hides the key and readers still
        // see the old value.
        Q_EMIT changed(key);
    }
    return true;
}

void UserDefaults::set(const QString& key, bool value) {
    setValue(key, QVariant(value));
}

void UserDefaults::setInteger(const QString& key, qint64 value) {
    setValue(key, QVariant::fromValue<qint64>(value));
}

void UserDefaults::set(const QString& key, double value) {
    setValue(key, QVariant(value));
}

void UserDefaults::set(const QString& key, const QString& value) {
    setValue(key, QVariant(value));
}

// Stored as a plain JSON list, so value() gives it back as a QVariantList; stringArray() restores
// the QStringList.
void UserDefaults::set(const QString& key, const QStringList& value) {
    setValue(key, QVariant(value));
}

void UserDefaults::set(const QString& key, const QVariantList& value) {
    setValue(key, QVariant(value));
}

void UserDefaults::set(const QString& key, const QVariantMap& value) {
    setValue(key, QVariant(value));
}

// Removes only the stored value: a key also given on the command line still reads as that
// argument, and contains() stays true for it.
void UserDefaults::remove(const QString& key) {
    if (store(m_store->values, key8(key), std::nullopt)) {
        write();
        Q_EMIT changed(key);
    }
}

} // namespace velto
