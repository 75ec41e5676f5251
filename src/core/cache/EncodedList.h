#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QMutex>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto {

/// A list of shared immutable records encoded as the bytes of its cache file (a compact JSON
/// array, the bytes `jsonBytes(encodeJson(list))` gives), keeping each record's encoding for the
/// next list: a record that list holds again — the same shared copy, wherever it moved — is not
/// encoded again, its bytes are copied. So after one edit of a large list only the edited record
/// is encoded; a list of new copies (a load that replaced every record) is encoded whole.
///
/// Made for the cache's writer thread: the lists are given in the order they are written, and one
/// encoding runs at a time. Holds the last list (its records stay alive, so an address names the
/// same record for as long as its bytes are kept) and its bytes.
template <typename T>
class EncodedList {
public:
    using List = std::vector<std::shared_ptr<const T>>;

    /// The file's bytes of `list` (a null list: none). A record that cannot be encoded throws what
    /// its codec threw, and nothing is kept then.
    std::optional<QByteArray> encode(const std::shared_ptr<const List>& list)
    {
        QMutexLocker lock(&m_mutex);
        if (!list)
            return std::nullopt;
        try {
            return encodeLocked(*list, list);
        } catch (...) {
            forget();
            throw;
        }
    }

    /// Drops what is kept (the next list is encoded whole).
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        forget();
    }

private:
    /// Records the walk may miss before the rest are looked up by address.
    static constexpr std::size_t walkMisses = 8;

    struct Span {
        qsizetype from = 0;
        qsizetype size = 0;
    };

    void forget()
    {
        m_last.reset();
        m_bytes = QByteArray();
        m_spans = {};
    }

    QByteArray encodeLocked(const List& records, const std::shared_ptr<const List>& keep)
    {
        const List* last = m_last.get();
        const std::size_t lastCount = last ? last->size() : 0;
        // Where each record of the last list lies, made only when the records do not come in the
        // same order: an edit changes a slot, a completion or removal takes one out, an addition
        // appends, and a walk along both lists finds the rest. A record the walk misses is encoded
        // anew (it is new, mostly); after a few misses the rest are looked up.
        std::unordered_map<const T*, std::size_t> lastPlace;
        const auto placeOf = [&](const T* record) -> std::optional<std::size_t> {
            if (lastPlace.empty() && lastCount > 0) {
                lastPlace.reserve(lastCount);
                for (std::size_t k = 0; k < lastCount; ++k)
                    lastPlace.emplace((*last)[k].get(), k);
            }
            const auto at = lastPlace.find(record);
            if (at == lastPlace.end())
                return std::nullopt;
            return at->second;
        };

        QByteArray bytes;
        bytes.reserve(m_bytes.size() + 64);
        std::vector<Span> spans;
        spans.reserve(records.size());
        bytes.append('[');
        std::size_t next = 0; // the last list's record expected next
        std::size_t misses = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i > 0)
                bytes.append(',');
            const T* record = records[i].get();
            std::optional<std::size_t> found;
            if (record && next < lastCount && (*last)[next].get() == record)
                found = next;
            else if (record && next + 1 < lastCount && (*last)[next + 1].get() == record)
                found = next + 1; // one record went from here
            else if (record && lastCount > 0 && ++misses > walkMisses)
                found = placeOf(record);
            const qsizetype from = bytes.size();
            if (found) {
                const Span kept = m_spans[*found];
                bytes.append(m_bytes.constData() + kept.from, kept.size);
                next = *found + 1;
            } else if (record) {
                bytes.append(jsonBytes(Codec<T>::encode(*record)));
            } else {
                bytes.append("null");
            }
            spans.push_back(Span{from, bytes.size() - from});
        }
        bytes.append(']');
        m_last = keep;
        m_bytes = bytes;
        m_spans = std::move(spans);
        return bytes;
    }

    QMutex m_mutex;
    std::shared_ptr<const List> m_last;
    QByteArray m_bytes;
    std::vector<Span> m_spans;
};

} // namespace velto
