#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <concepts>
#include <memory>
#include <optional>

namespace velto {

/// The person's preferences: typed values (bool, whole number, number, text, list, map) kept in
/// one JSON file, plus an argument domain, `-key value` pairs from the command line that
/// override stored values for this run only and are never written.
///
/// Every value keeps its type across restarts: a stored false is not a missing key, and 7.0 stored
/// as a number comes back as a number, not a whole number. The converting readers (`boolValue`,
/// `integer`, `doubleValue`, `string`) read text and numbers alike; `value` gives the raw typed
/// value for code that must tell a value of the wrong type and fall back.
///
/// Each change is written at once, atomically, to a file only its owner can read. A file that
/// cannot be read as a JSON object (also one nested deeper than `maxJsonDepth`, one larger than
/// 32 MB, and anything at the path that is not a plain file, a link included) reads as empty and
/// is moved aside (`<file>.corrupt-<UTC time>`) before the first write, so it is never lost
/// silently.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    /// Keeps its values in `filePath`, or in `defaultFilePath()` when empty.
    explicit UserDefaults(const QString& filePath = {}, QObject* parent = nullptr);
    ~UserDefaults() override;

    /// The process-wide instance, on `defaultFilePath()`. Its location is fixed when first used:
    /// set the application and organisation names before.
    static UserDefaults& standard();
    /// `defaults.json` in the application's config location.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    /// Fills the argument domain from a command line (`argv[0]` is skipped): each `-key` whose key
    /// is one of `settings`, followed by a value; the last pair wins for a repeated key. Any other
    /// argument is left alone and takes no value with it (a to-do's text may begin with "-"), and
    /// "--" ends the search. Replaces the previous argument domain.
    void setArguments(const QStringList& argv, const QStringList& settings);

    // ---- readers (the argument domain first, then the stored values) ----

    /// True, false, or the value's truth: a number that is not zero; text "YES"/"true" (any
    /// case) or a number that is not zero. False when missing or of another type.
    bool boolValue(const QString& key) const;
    /// The whole number; a bool gives 0/1, a number is truncated toward zero (and clamped), text
    /// is read as a number. 0 when missing or unreadable.
    qint64 integer(const QString& key) const;
    /// As `integer`, without truncation.
    double doubleValue(const QString& key) const;
    /// Text, or a number's text; absent for other types and when missing.
    std::optional<QString> string(const QString& key) const;
    /// A list whose elements are all text; absent otherwise.
    std::optional<QStringList> stringArray(const QString& key) const;
    /// A map (nested values as by `value`); absent otherwise.
    std::optional<QVariantMap> dictionary(const QString& key) const;
    /// The raw value, absent when missing.
    std::optional<QVariant> object(const QString& key) const;
    /// The raw typed value: bool, qint64 (QMetaType::LongLong), double, QString, QVariantList or
    /// QVariantMap; an invalid QVariant when missing. Argument-domain values are QString.
    QVariant value(const QString& key) const;
    /// Whether the key has a value (a stored false counts; a missing key does not).
    bool contains(const QString& key) const;

    // ---- writers (the stored values; the argument domain still wins for this run) ----

    void set(const QString& key, bool value);
    /// Any whole number type (int, qint64, std::int64_t, ...) is kept as a 64-bit integer.
    // clang-format off
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void set(const QString& key, T value) { setInteger(key, qint64(value)); }
    // clang-format on
    /// A number that is not finite cannot be kept in the file; it is refused with a warning.
    void set(const QString& key, double value);
    void set(const QString& key, const QString& value);
    void set(const QString& key, const char* utf8) { set(key, QString::fromUtf8(utf8)); }
    void set(const QString& key, const QStringList& value);
    void set(const QString& key, const QVariantList& value);
    void set(const QString& key, const QVariantMap& value);
    /// Stores any value of the supported types (nested in lists and maps as well); an invalid
    /// QVariant removes the key. Returns false, storing nothing, for other types and for lists and
    /// maps nested so deeply that the file would no longer read back (`maxJsonDepth`).
    bool setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    /// Writes the stored values now and tells whether that worked. Every change is written as it
    /// is made; this is for callers that must know the file is current.
    bool sync();

Q_SIGNALS:
    /// Emitted for a write or removal that changed the stored value of `key` (the same value
    /// again emits nothing; 7 after 7.0 does), and for each key a new argument domain changes.
    void changed(const QString& key);

private:
    struct Store;

    void setInteger(const QString& key, qint64 value);
    void load();
    bool write();

    QString m_filePath;
    std::unique_ptr<Store> m_store;
};

} // namespace velto
